// The daily view's navigator block and its dates: the selected month and the next as two month grids with their
// month names and month buttons, the date banner above them and today's date on the status line. Every change
// of date goes through MSG_SET_DATE: a date of the month shown only moves the grid's mark and rewrites the
// banner, another month fills the block anew, and the panes reload when the date changed or a reload is asked
// for. The date commands (today, a day, a month with the day cut to the new month's length, a year, a typed
// date, a day picked on a grid) each check their date first and beep at one the book cannot hold.
#pragma once

#include "platform/win/core/types.h"
#include "store/dates/dos_date.h"

namespace mrv::views {

struct DailyViewState;

// The controls that move as one block when the view is laid out.
inline constexpr int kNavigatorBlock[] = {507, 162, 508, 1000, 2001, 250, 1600, 1601};

// Today's date on 67.
void SHOW_DAILY_TODAY(DailyViewState& s);
// Fills both grids, their month names and the banner for SelectedDate, and today's date on 67.
void SHOW_DAILY_NAVIGATOR(DailyViewState& s);
// After SelectedDate changed from `before`: the block re-marked or filled anew; the panes reloaded for a new date.
void SHOW_DAILY_DATE(DailyViewState& s, const DosDate& before);
// A date command (67, 153, 154, 507-512, 150) on a copy of SelectedDate; false for another command.
bool daily_date_command(DailyViewState& s, int command);
// MSG_SET_DATE, 1072, the grids' question at a press (1081) and the date commands of the buttons and grids.
bool daily_date_message(DailyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::views
