// The daily view's keyboard and scrolling: the hidden button 59 holds the focus and hands Tab, Enter, the arrows,
// Y and N to the view as its private messages; the scroll bars (or the keys, for the active pane) move the grid's
// first hour or the selection of the task and message lists, always within the rows that fit; Left and Right
// step the date by a day, with a beep at the ends of the installed range, Home goes to today. A message that
// asks for another pane changes the active pane when it ends.
#pragma once

#include "platform/win/core/types.h"
#include "win/views/daily/daily_view.h"
#include "win/views/month_grid/month_grid.h"

namespace mrv::views {

// Subclasses button 59 with DAILYINPUTPROC, which passes what it leaves to the button class's procedure.
void subclass_daily_input(win::HWND view);
win::LRESULT DAILYINPUTPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// The view's keys, scroll messages and date commands; false for a message this part does not take.
bool daily_input_message(DailyViewState& state, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// Makes the pane the active one (its header and the old one's repainted, ItemKind its kind).
void REQUEST_DAILY_PANE(DailyViewState& state, int pane);

// Shows the date (an invalid one or one outside the installed range beeps and keeps the old).
void SET_DAILY_DATE(DailyViewState& state, const DosDate& date);

}  // namespace mrv::views
