// The monitor's window, which only ever shows as its icon: the system-menu commands, the icon that never opens
// (opening it asks for the default client), the intl settings re-read when they change, and the end of the
// loop when the window goes. The clients start for the current user, for a user an alert or a mini monitor
// names (lParam: his index + 1), or with an accessory; message 1065 comes from the windowed client the monitor
// started. The About box closes itself after 2 seconds.
#pragma once

#include "monitor/program/monitor_state.h"

namespace mrv::monitor {

inline constexpr win::UINT MSG_NEW_ACTIVITY = 1065;
inline constexpr win::UINT kAboutMilliseconds = 2000;

win::LRESULT MAINWNDPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL ABOUTDLGPROC(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
// Timer 3 of a dialog: the dialog is closed as by its OK button.
void TIMERDELAY(win::HWND hwnd, win::UINT message, win::UINT id, win::DWORD time);

void show_about_box(MonitorState& monitor);
// A box of the monitor, whose window is only an icon, stands in the middle of the screen.
void centre_on_screen(win::HWND dlg);

}  // namespace mrv::monitor
