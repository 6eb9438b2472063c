// The first user's two setup dialogs over his settings block in c.001: what he is told about (with the snooze
// time and the mini monitors' choices of this PC, kept in Marovane.ini), and what he is paged about and how. A
// block that cannot be read opens no dialog, so a busy server never has the user's choices replaced by defaults.
#pragma once

#include "monitor/program/monitor_state.h"

namespace mrv::monitor {

void run_notification_setup(MonitorState& monitor);
void run_pager_setup(MonitorState& monitor);

win::BOOL NOTIFICATIONDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL PAGERNOTIFICATIONDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::monitor
