// The weekly view's keys, commands and timer. The hidden button 59 holds the focus and hands Tab, the arrows,
// Enter, Y and N to the view as its private messages. Going to a date makes it the first column; the arrows
// and Tab step the first date by a day, the horizontal bar by days or pages (five days when rolling, else
// seven) within the installed range, the vertical bar the first hour within the rows that fit. The commands
// open, delete and answer the selected item through the actions the daily view shares, open the day's item
// lists from the count buttons, cycle the rows of an hour and move the busy strip. The timer (id 2, 125 ms)
// blinks the new-activity button, plays the trash, refreshes the view after five idle minutes and every 75
// ticks reads the clock and the news.
#pragma once

#include "platform/win/core/types.h"
#include "store/dates/dos_date.h"

namespace mrv::views {

struct WeeklyViewState;
struct ItemActionView;

inline constexpr int kWeeklyTimer = 2;

// Subclasses button 59 with WEEKLYINPUTPROC, which passes what it leaves to the button class's procedure.
void subclass_weekly_input(win::HWND view);
win::LRESULT WEEKLYINPUTPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// MSG_SET_DATE: a valid date becomes SelectedDate and, when it changed, the first date (column 0); another beeps.
void SET_WEEKLY_DATE(WeeklyViewState& s, const DosDate& date);
// 1549: the first date moved by days, held to the installed range; everything reloaded.
void MOVE_WEEKLY_FIRST_DATE(WeeklyViewState& s, int days);
// 1526-1528: the grid's first hour by (1526) or to (1527, 1528 forced) a value, within the rows that fit.
void SCROLL_WEEKLY_HOURS(WeeklyViewState& s, int how, int value);
// The selected column asked for: it takes effect when the current message ends.
void REQUEST_WEEKLY_COLUMN(WeeklyViewState& s, int column);

// What the shared item actions need of this view.
ItemActionView weekly_action_view(WeeklyViewState& s);

// The keys, scroll messages, commands and private messages; false for one it does not take.
bool weekly_command_message(WeeklyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

void START_WEEKLY_TIMER(WeeklyViewState& s);
void STOP_WEEKLY_TIMER(WeeklyViewState& s);
// WM_TIMER, 1065, 1076, and the idle count's reset by every command (which it leaves to the others).
bool weekly_timer_message(WeeklyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::views
