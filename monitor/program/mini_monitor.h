// The mini appointment monitor of a monitored user: a small window on top of the others (by choice) listing
// up to nine of his remaining appointments of today with their times, the rows whose alarm time has come in
// white on dark blue, and for the first user a pending quick alarm as a "QuickAlarm" row. The first user's
// title is the time, today's date ("12Mar25") and his name, refreshed each minute; another user's is his name.
// Its place is kept per user in Marovane.ini; a monitor without a place of its own opens at the first user's,
// and the others without one move 22 pixels up and left to make room. A double-click starts the default
// client for the user; closing it turns his mini monitor off.
#pragma once

#include <cstddef>

#include "monitor/program/monitor_state.h"

namespace mrv::monitor {

inline constexpr int kFirstTimeField = 300, kFirstTextField = 310;
inline constexpr int kCascade = 22;

void open_mini_monitor(MonitorState& monitor, std::size_t user);
void close_mini_monitor(MonitorState& monitor, std::size_t user);
// Fills the rows again; for the first user, the title when the minute has changed.
void refresh_mini_monitor(MonitorState& monitor, std::size_t user);
// The open monitors on top of other windows, or back among them.
void place_mini_monitors_on_top(MonitorState& monitor);

// "12Mar25": the day, the month's abbreviation and the year's last two digits, without blanks.
std::string mini_monitor_date(const DosDate& date);

win::BOOL QUICKAPPTDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::monitor
