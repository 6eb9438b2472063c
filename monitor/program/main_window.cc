#include "monitor/program/main_window.h"

#include <iostream>

#include "monitor/program/monitor_ini.h"
#include "monitor/program/monitor_menu.h"
#include "monitor/program/poll.h"
#include "monitor/program/setup_dialogs.h"
#include "platform/win/win16.h"

namespace mrv::monitor {

void record_command(MonitorState& monitor, const std::string& what) {
  monitor.recorded.push_back(what);
  std::cerr << "mrvwin: not carried out yet: " << what << "\n";
}

void centre_on_screen(win::HWND dlg) {
  win::RECT r;
  win::GetWindowRect(dlg, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  win::MoveWindow(dlg, (win::GetSystemMetrics(win::SM_CXSCREEN) - width) / 2,
                  (win::GetSystemMetrics(win::SM_CYSCREEN) - height) / 2, width, height, win::TRUE);
}

void TIMERDELAY(win::HWND hwnd, win::UINT, win::UINT id, win::DWORD) {
  win::KillTimer(hwnd, id);
  win::PostMessage(hwnd, win::WM_COMMAND, win::IDOK, 0);
}

win::BOOL ABOUTDLGPROC(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM) {
  switch (message) {
    case win::WM_INITDIALOG:
      centre_on_screen(dlg);
      win::SetDlgItemText(dlg, 100, "Version 1.0");
      win::SetTimer(dlg, kAboutTimer, kAboutMilliseconds, TIMERDELAY);
      return win::TRUE;
    case win::WM_COMMAND:
      if (wParam == win::IDOK || wParam == win::IDCANCEL) {
        win::KillTimer(dlg, kAboutTimer);
        win::EndDialog(dlg, static_cast<int>(wParam));
        return win::TRUE;
      }
      break;
  }
  return win::FALSE;
}

void show_about_box(MonitorState& monitor) { win::DialogBox(monitor.instance, "ABOUTBOX", monitor.window, ABOUTDLGPROC); }

namespace {

void system_command(MonitorState& monitor, win::HWND hwnd, win::UINT command) {
  switch (command) {
    case kCmdAbout:
      show_about_box(monitor);
      return;
    case kCmdNotifyOn:
      monitor.files.notifications_on = true;
      monitor.polling = true;
      update_icon(monitor);
      return;
    case kCmdNotifyOff:
      monitor.files.notifications_on = false;
      update_icon(monitor);
      return;
    case kCmdNotifySetup:
      if (monitor.current_user == 0) run_notification_setup(monitor);
      return;
    case kCmdPagerOn:
      monitor.pager_on = true;
      return;
    case kCmdPagerOff:
      monitor.pager_on = false;
      return;
    case kCmdPagerSetup:
      if (monitor.current_user == 0) run_pager_setup(monitor);
      return;
  }
  if (command >= kCmdFirstUser && command <= kCmdLastUser) {
    select_user(monitor, command - kCmdFirstUser);
    return;
  }
  (void)hwnd;
  record_command(monitor, "command " + std::to_string(command));
}

}  // namespace

win::LRESULT MAINWNDPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  MonitorState* monitor = current_monitor();
  switch (message) {
    case win::WM_SYSCOMMAND:
      if (monitor && (wParam & 0xFFF0) < 0xF000) {
        system_command(*monitor, hwnd, static_cast<win::UINT>(wParam));
        return 0;
      }
      break;
    case win::WM_QUERYOPEN:
      if (monitor)
        win::PostMessage(hwnd, win::WM_SYSCOMMAND, monitor->default_client == 'D' ? kCmdOpenDos : kCmdOpenWindows, 0);
      return 0;
    case win::WM_RBUTTONDBLCLK:
      if (monitor) monitor->alert_pending = false;
      return 0;
    case win::WM_WININICHANGE:
      if (monitor) read_intl(*monitor);
      return 0;
    case MSG_NEW_ACTIVITY:
      if (monitor) record_command(*monitor, "client message " + std::to_string(wParam));
      return 0;
    case win::WM_DESTROY:
      win::KillTimer(hwnd, kPollTimer);
      win::PostQuitMessage(0);
      return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace mrv::monitor
