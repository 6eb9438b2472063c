/*
 * Handles what reaches the monitor's window and passes the work on. MAINWNDPROC takes the shared
 * state from current_monitor and hands the monitor's own command ids to system_command, which
 * starts a client, opens a dialog or changes a setting. Opening the icon is turned into such a
 * command as well, posted back to the same window. The About box has a dialog procedure of its own
 * and a timer that closes it through the path of its OK button.
 */
#include "monitor/program/main_window.h"

#include <iostream>

#include "monitor/program/clients.h"
#include "monitor/program/mini_monitor.h"
#include "monitor/program/monitor_ini.h"
#include "monitor/program/start_up.h"
#include "monitor/program/monitor_menu.h"
#include "monitor/program/poll.h"
#include "monitor/program/setup_dialogs.h"
#include "platform/win/win16.h"
#include "monitor/readers/activity_readers.h"
#include "win/kit/texts/text_loader.h"

namespace mrv::monitor {

void centre_on_screen(win::HWND dlg) {
  win::RECT r;
  win::GetWindowRect(dlg, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  // Half of what is left over on each axis: a box of 200 by 100 on a screen of 640 by 480 goes to
  // 220, 190.
  win::MoveWindow(dlg, (win::GetSystemMetrics(win::SM_CXSCREEN) - width) / 2,
                  (win::GetSystemMetrics(win::SM_CYSCREEN) - height) / 2, width, height, win::TRUE);
}

void TIMERDELAY(win::HWND hwnd, win::UINT, win::UINT id, win::DWORD) {
  // Windows timers repeat, so it is stopped at its first tick; otherwise further IDOK commands
  // could be posted.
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
        // The user may close the box before the time is up, and the timer should not tick for a
        // dialog that is ending.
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

constexpr win::DWORD kHelpContext = 949;

// A command's user: lParam names him by his index + 1; 0 is the current user.
std::optional<std::size_t> named_user(const MonitorState& monitor, win::LPARAM lParam) {
  // With three users, 1 to 3 give the indexes 0 to 2, while 4 falls back to the current user. A
  // negative value becomes a huge index and falls back too.
  const auto index = static_cast<std::size_t>(lParam);
  if (index >= 1 && index <= monitor.users.size()) return index - 1;
  if (monitor.users.empty()) return std::nullopt;
  return monitor.current_user;
}

void toggle_mini_monitor(MonitorState& monitor) {
  if (monitor.users.empty()) return;
  MonitoredUser& user = monitor.users[monitor.current_user];
  if (!user.mini_monitor_allowed) {
    std::string message = kit::LOAD_TEXT(monitor.shell, 1105);
    // Text 1105 must contain "%s": without it find returns npos and replace throws
    // std::out_of_range.
    message.replace(message.find("%s"), 2, user.name);
    monitor_error_box(monitor, message);
    return;
  }
  if (user.mini_monitor_on) {
    close_mini_monitor(monitor, monitor.current_user);
    return;
  }
  // The flag and the check mark go on together here, and close_mini_monitor takes both back.
  user.mini_monitor_on = true;
  win::CheckMenuItem(monitor.system_menu, kCmdMiniMonitor, win::MF_BYCOMMAND | win::MF_CHECKED);
  open_mini_monitor(monitor, monitor.current_user);
}

void set_in_status(MonitorState& monitor, bool in) {
  if (monitor.users.empty()) return;
  MonitoredUser& user = monitor.users[monitor.current_user];
  set_status_bit(monitor.files, user.number, kUserIsIn, in);
  // Read back from the files, so the menu item and the icon show what is stored and not merely
  // what was asked for.
  user.in = get_status_bit(monitor.files, user.number, kUserIsIn);
  show_status_item(monitor);
  update_icon(monitor);
}

void accessory_start(MonitorState& monitor, int accessory) {
  // Has to come before the start, which builds the command line from the selector and then clears
  // it.
  monitor.accessory = accessory;
  start_windows_client(monitor, named_user(monitor, 0));
}

void system_command(MonitorState& monitor, win::UINT command, win::LPARAM lParam) {
  switch (command) {
    case kCmdAbout: show_about_box(monitor); return;
    case kCmdRunDos:
    case kCmdOpenDos: start_dos_client(monitor, named_user(monitor, 0)); return;
    // The commands ending in For take their user from lParam; the plain ones pass 0 and so mean
    // the current user.
    case kCmdRunDosFor: start_dos_client(monitor, named_user(monitor, lParam)); return;
    case kCmdRunWindows:
    case kCmdOpenWindows: start_windows_client(monitor, named_user(monitor, 0)); return;
    case kCmdRunWindowsFor: start_windows_client(monitor, named_user(monitor, lParam)); return;
    case kCmdMiniMonitor: toggle_mini_monitor(monitor); return;
    case kCmdNambox: accessory_start(monitor, kNamboxAccessory); return;
    case kCmdPinkpad: accessory_start(monitor, kPinkpadAccessory); return;
    case kCmdZapchat: accessory_start(monitor, kZapchatAccessory); return;
    case kCmdSetIn: set_in_status(monitor, true); return;
    case kCmdSetOut: set_in_status(monitor, false); return;
    case kCmdMiniRun: start_default_client(monitor, named_user(monitor, lParam)); return;
    case kCmdHelp: win::WinHelp(monitor.window, monitor.help_file.c_str(), win::HELP_CONTEXT, kHelpContext); return;
    case kCmdNotifyOn:
      monitor.files.notifications_on = true;
      // Switching notifications on also switches polling on, whereas switching them off below
      // leaves polling as it is.
      monitor.polling = true;
      update_icon(monitor);
      return;
    case kCmdNotifyOff:
      monitor.files.notifications_on = false;
      update_icon(monitor);
      return;
    case kCmdNotifySetup:
      // Notification and pager setup open only while the first user is the current one; otherwise
      // the command does nothing.
      if (monitor.current_user == 0) run_notification_setup(monitor);
      return;
    case kCmdPagerOn: monitor.pager_on = true; return;
    case kCmdPagerOff: monitor.pager_on = false; return;
    case kCmdPagerSetup:
      if (monitor.current_user == 0) run_pager_setup(monitor);
      return;
  }
  // The ids run in step with the user list: kCmdFirstUser + 2 selects index 2.
  if (command >= kCmdFirstUser && command <= kCmdLastUser) select_user(monitor, command - kCmdFirstUser);
}

}  // namespace

win::LRESULT MAINWNDPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  MonitorState* monitor = current_monitor();
  switch (message) {
    case win::WM_SYSCOMMAND:
      // Ids from 0xF000 up are Windows' own and go on to DefWindowProc. Windows uses the low four
      // bits itself, so they are masked for the test: 0xF012 counts as 0xF010. The monitor's ids
      // are passed on unmasked.
      if (monitor && (wParam & 0xFFF0) < 0xF000) {
        system_command(*monitor, static_cast<win::UINT>(wParam), lParam);
        return 0;
      }
      break;
    case win::WM_QUERYOPEN:
      // Returning 0 refuses to open the icon. The start is posted, so it runs after this query has
      // been answered.
      if (monitor)
        win::PostMessage(hwnd, win::WM_SYSCOMMAND, monitor->default_client == 'D' ? kCmdOpenDos : kCmdOpenWindows, 0);
      return 0;
    case win::WM_RBUTTONDBLCLK:
      // A double click with the right button dismisses a pending alert without starting a client.
      if (monitor) monitor->alert_pending = false;
      return 0;
    case win::WM_WININICHANGE:
      if (monitor) read_intl(*monitor);
      return 0;
    case MSG_NEW_ACTIVITY:
      if (monitor) client_reported(*monitor, static_cast<int>(wParam));
      return 0;
    case win::WM_DESTROY:
      win::KillTimer(hwnd, kPollTimer);
      win::PostQuitMessage(0);
      return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace mrv::monitor
