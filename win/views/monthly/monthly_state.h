// The monthly view's state, which its window, its commands and its marking share: the month shown, the placed
// controls, the persons and their maps (month_maps.h), the zoom and the detail day, the marking and the kept
// guest sets, the scroll and the timer, and the drawing objects the view made. It lives as long as the view's
// window, which finds it from itself (a property).
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>

#include "platform/win/core/types.h"
#include "store/base/scratch_sets.h"
#include "store/books/day_list.h"
#include "win/views/geometry/day_layout.h"
#include "win/views/geometry/view_context.h"
#include "win/views/item_text/item_drawing.h"
#include "win/views/item_text/item_texts.h"
#include "win/views/monthly/month_maps.h"
#include "win/views/monthly/monthly_layout.h"
#include "win/views/monthly/monthly_view.h"

namespace mrv::views {

inline constexpr int kMonthlyRowHeight = 16;  // MonthlyCellHeight
inline constexpr int kMonthlyTimer = 2;
inline constexpr int kMonthlyPollTicks = 75;
inline constexpr win::UINT MSG_MONTHLY_FEEDBACK = 1540, MSG_MONTHLY_SCROLL_BY = 1526, MSG_MONTHLY_SCROLL_TRACK = 1527,
                           MSG_MONTHLY_SCROLL_TO = 1528;

struct MonthlyBrushes {
  win::HBRUSH background{}, navy{}, cyan{}, red{}, both{}, nonwork{}, dark{};
  win::HBITMAP both_bitmap{}, nonwork_bitmap{};
};

struct MonthlyFonts {
  win::HFONT label{}, time{}, small{}, month{}, day_number{}, list{}, weekday{};  // and the drawing's description font
};

struct MonthlyViewState {
  MonthlyViewHost* host = nullptr;
  win::HWND window{};
  DosDate month_start{};
  int days = 31;
  int column = 1;  // pixels per day column
  int first_hour = 7;
  int scroll_shown = 99;  // the position last given to the scroll bar
  bool thumb_tracking = false;
  int rows_shown = 0;
  bool owner_draw_held = true;  // from the creation or a resize until the next paint has run
  MonthlyLayout placed;
  win::RECT time_column{}, grid{}, numbers{}, weekdays{};
  win::RECT screen_grid{};  // the grid in screen co-ordinates: the conflict menu opens beside it
  MonthMaps maps;
  int zoom = 0;  // the zoomed person's index + 1
  // The marking.
  bool marking = false;
  int start_slot = 0, end_slot = 1;
  int start_y = 0, last_y = 0;
  int mark_day = 0;
  bool menu_up = false, menu_again = false, book_now = false;
  RangeTest conflicts;
  std::optional<ScratchSet> kept_guests, kept_info;
  // The zoomed person's day, shown as a time grid with his items.
  bool detail = false;
  DayList items;
  DayLayout layout;
  LineCache cache;
  int w0 = 0, w1 = 200;  // the working-hours slots that shade its rows: 0, 200 none; 200, 200 a day off
  ViewContext view;
  ItemTexts texts;
  ViewDrawing drawing{};
  bool drawing_made = false;
  MonthlyBrushes brushes;
  MonthlyFonts fonts;
  std::array<std::string, 7> weekday_names;
  std::map<std::string, win::HBITMAP> pictures;
  int ticks = 0;  // counts down from 75
  bool bubble_help = false;
  int button_levels = -1;  // the level last given to 3100, 3060 and 3030
};

inline Session& session_of(MonthlyViewState& s) { return *s.host->session; }
inline std::string text_of(MonthlyViewState& s, int n) { return s.host->text ? s.host->text(n) : std::string(); }
inline int quarters_per_row(const MonthlyViewState& s) { return s.host->quarters_per_row < 1 ? 1 : s.host->quarters_per_row; }
win::HWND main_window_of(const MonthlyViewState& s);

// 1525: the persons and the five maps of SelectedDate's month (monthly_view.cc).
void REBUILD_MONTHLY_MAPS(MonthlyViewState& s);
// The marked slots' feedback with the grid scrolled by whole hours so that they stay in sight (1540); the
// pointer kept on its slot (monthly_press.cc).
void MONTHLY_FEEDBACK(MonthlyViewState& s);
// The mouse: press, move, release, double click, the conflict menu's end; false for another message.
bool monthly_press_message(MonthlyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
// EditGuests and InfoGuests back from the sets kept while a booking was prepared (monthly_press.cc).
void RESTORE_MONTHLY_GUEST_SETS(MonthlyViewState& s);
// With bubble help, the day numbers, People and Resources at that level (1 while zoomed, else 0).
void SET_MONTHLY_BUTTON_LEVELS(MonthlyViewState& s, int level);
// People, Resources, the lists and the conflict menu's persons (monthly_press.cc).
void CHOOSE_MONTHLY_PERSONS(MonthlyViewState& s, int id);
void MONTHLY_LIST_SELECTED(MonthlyViewState& s, int id);
bool monthly_menu_command(MonthlyViewState& s, int id);

// The keys, commands, scroll messages, dates, the tool bar, the timer and the activity messages
// (monthly_commands.cc); false for a message it does not take.
bool monthly_command_message(MonthlyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::LRESULT MONTHLYINPUTPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
void START_MONTHLY_TIMER(MonthlyViewState& s);
void STOP_MONTHLY_TIMER(MonthlyViewState& s);
// MSG_RELOAD_USER: the current user alone is shown; a zoom ends (3060 posted); the activity refreshed.
void RELOAD_MONTHLY_USER(MonthlyViewState& s);
// 1526-1528: the first hour by or to a value, kept so that the rows end by 25:00.
void SCROLL_MONTHLY_HOURS(MonthlyViewState& s, win::UINT how, int value);

// The time column's labels from the first hour down `rows` rows of `quarters` quarter hours: the time on the
// hour (time_text, blanks in front dropped), the minutes (":15") between; none from 24:00 on.
std::vector<std::string> MONTHLY_TIME_LABELS(int first_hour, int quarters, int rows,
                                             const std::function<std::string(HourMinute)>& time_text);

}  // namespace mrv::views
