/*
 * Shows a user's day as rows of time and text in a small modeless dialog and marks the rows whose
 * alarm time has come. Opening loads the rows, creates the dialog and fills it; later refreshes
 * rewrite the fields, and the dialog procedure picks the colours from the same shown_rows. Dialog
 * and state refer to each other through a window property and mini_window, and both links are
 * undone when the window is destroyed. Moving or sizing a visible window records its place in
 * memory and in the ini file.
 */
#include "monitor/program/mini_monitor.h"

#include <algorithm>
#include <cstdio>

#include "monitor/program/main_window.h"
#include "monitor/program/monitor_ini.h"
#include "monitor/program/monitor_menu.h"
#include "monitor/program/poll.h"
#include "platform/win/win16.h"
#include "store/base/texts.h"

namespace mrv::monitor {
namespace {

constexpr const char* kUserProp = "MrvMiniUser";  // the user's index + 1
constexpr const char* kQuickAlarmRow = "QuickAlarm";
constexpr int kMonthAbbreviations = 1100;
constexpr win::COLORREF kPaleYellow = win::RGB(255, 255, 198);
constexpr win::COLORREF kDarkBlue = win::RGB(0, 0, 128);

// Minutes since midnight, the unit of the rows' times: 13:05 gives 785.
int now_minutes(const MonitorState& monitor) {
  const DosTime t = monitor.session.clock.now().time;
  return t.hour * 60 + t.minute;
}

std::optional<std::size_t> user_of(win::HWND dlg) {
  // GetProp returns 0 when the property is not set. That is why the index is stored plus 1: the
  // first user stays distinct from a dialog without a user.
  const win::WORD n = win::GetProp(dlg, kUserProp);
  return n ? std::optional<std::size_t>(n - 1) : std::nullopt;
}

// The rows shown: the user's, with the first user's pending quick alarm among them by its time.
std::array<MiniRow, kMiniRows> shown_rows(const MonitorState& monitor, std::size_t index) {
  const MonitoredUser& user = monitor.users[index];
  // Works on a copy, so the quick alarm is only shown and does not enter the user's own rows.
  std::array<MiniRow, kMiniRows> rows = user.rows;
  if (index != 0 || !(user.pending_alarms & kQuickAlarm) || !user.quick_alarm) return rows;
  MiniRow quick;
  quick.start = quick.alarm = quick.end = minutes_of(*user.quick_alarm);
  quick.text = kQuickAlarmRow;
  // Goes before the first row that is empty or starts no earlier: with rows at 9:00 and 11:00, an
  // alarm at 10:00 takes the second place. This relies on rows in time order with the empty ones
  // last.
  auto at = std::find_if(rows.begin(), rows.end(), [&](const MiniRow& r) { return r.empty() || quick.start <= r.start; });
  // When all rows are filled and start earlier, there is no place and the quick alarm is not
  // shown.
  if (at != rows.end()) {
    // Moves the rows from here on down by one; the last one drops out of the view.
    std::move_backward(at, rows.end() - 1, rows.end());
    *at = quick;
  }
  return rows;
}

std::string title_for(MonitorState& monitor, std::size_t index) {
  const MonitoredUser& user = monitor.users[index];
  // Only the first user's title carries the time and date, so only his needs renewing by the
  // minute.
  if (index != 0) return user.name;
  const DosDateTime now = monitor.session.clock.now();
  return format_clock_time(monitor.intl, now.time.hour * 60 + now.time.minute) + " " + mini_monitor_date(now.date) +
         " " + user.name;
}

void store_place(MonitorState& monitor, win::HWND dlg, std::size_t index) {
  // A minimised window would report the place of its icon, which must not replace the stored one.
  if (win::IsIconic(dlg) || index >= monitor.mini_positions.size()) return;
  win::RECT r;
  win::GetWindowRect(dlg, &r);
  monitor.mini_positions[index] = r;
  char value[64];
  // Stored as left, top, width and height: a window from 10, 20 to 210, 120 gives "10, 20, 200,
  // 100". The keys count users from 1.
  std::snprintf(value, sizeof value, "%d, %d, %d, %d", r.left, r.top, r.right - r.left, r.bottom - r.top);
  const std::string key = "MrvwinMiniMonitorLocation" + std::to_string(index + 1);
  win::WritePrivateProfileString(kMonitorSection, key.c_str(), value, kMonitorIni);
}

// A place of its own, else the first user's; the others without a place make room.
void place(MonitorState& monitor, win::HWND dlg, std::size_t index) {
  win::RECT own;
  win::GetWindowRect(dlg, &own);
  const int width = own.right - own.left, height = own.bottom - own.top;
  // A recorded place also brings back the size, and the other windows stay where they are.
  if (monitor.mini_positions[index]) {
    const win::RECT& r = *monitor.mini_positions[index];
    win::MoveWindow(dlg, r.left, r.top, r.right - r.left, r.bottom - r.top, win::TRUE);
    return;
  }
  for (std::size_t i = 0; i < monitor.users.size(); ++i) {
    const MonitoredUser& other = monitor.users[i];
    if (i == index || !other.mini_window || monitor.mini_positions[i]) continue;
    win::RECT r;
    win::GetWindowRect(other.mini_window, &r);
    // Shifted up and to the left by kCascade, but not past the screen's edge, so the new window
    // does not cover them exactly.
    win::SetWindowPos(other.mini_window, win::HWND{}, std::max(0, r.left - kCascade), std::max(0, r.top - kCascade), 0, 0,
                      win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  }
  const std::optional<win::RECT>& first = monitor.mini_positions[0];
  // Without a place of the first user, the window goes to the top right, 5 pixels from both edges:
  // on a screen 640 wide, a window of 200 starts at 435.
  const int x = first ? first->left : win::GetSystemMetrics(win::SM_CXSCREEN) - width - 5;
  const int y = first ? first->top : 5;
  win::MoveWindow(dlg, x, y, width, height, win::TRUE);
}

}  // namespace

std::string mini_monitor_date(const DosDate& date) {
  // Two digits with a leading zero: 2003 gives 3 and is written "03". The month's name is text
  // 1100 for January up to 1111 for December; a month outside 1 to 12 is left out.
  const int year = date.year % 100;
  std::string text = std::to_string(date.day);
  if (date.month >= 1 && date.month <= 12) text += text_by_number(kMonthAbbreviations + date.month - 1);
  return text + (year < 10 ? "0" : "") + std::to_string(year);
}

void open_mini_monitor(MonitorState& monitor, std::size_t index) {
  MonitoredUser& user = monitor.users[index];
  // A window that is already there is only refreshed and shown again, without loading the day
  // anew.
  if (!user.mini_window) {
    load_today(monitor, user);
    user.mini_window = win::CreateDialogParam(monitor.instance, "QUICKAPPT", monitor.window, QUICKAPPTDLG,
                                              static_cast<win::LPARAM>(index + 1));
    if (!user.mini_window) return;
    win::SetWindowText(user.mini_window, title_for(monitor, index).c_str());
    // No minute of the day equals -1, so the next refresh of the first user's window sets its
    // title again.
    monitor.mini_title_minute = -1;
  }
  refresh_mini_monitor(monitor, index);
  // Shown without activation, so the window the user is working in keeps the focus.
  win::ShowWindow(user.mini_window, win::SW_SHOWNOACTIVATE);
}

void close_mini_monitor(MonitorState& monitor, std::size_t index) {
  MonitoredUser& user = monitor.users[index];
  user.mini_monitor_on = false;
  if (index == monitor.current_user)
    win::CheckMenuItem(monitor.system_menu, kCmdMiniMonitor, win::MF_BYCOMMAND | win::MF_UNCHECKED);
  // DestroyWindow sends WM_DESTROY before it returns, and the dialog procedure clears mini_window
  // there. The assignment below also covers a handle whose window had already gone.
  if (user.mini_window && win::IsWindow(user.mini_window)) win::DestroyWindow(user.mini_window);
  user.mini_window = win::HWND{};
}

void refresh_mini_monitor(MonitorState& monitor, std::size_t index) {
  MonitoredUser& user = monitor.users[index];
  if (!user.mini_window || !win::IsWindow(user.mini_window)) return;
  const std::array<MiniRow, kMiniRows> rows = shown_rows(monitor, index);
  for (int i = 0; i < kMiniRows; ++i) {
    const MiniRow& row = rows[static_cast<std::size_t>(i)];
    const std::string time = row.empty() ? "" : format_clock_time(monitor.intl, row.start);
    const std::string text = row.empty() ? "" : "   " + row.text;
    win::SetDlgItemText(user.mini_window, kFirstTimeField + i, time.c_str());
    win::SetDlgItemText(user.mini_window, kFirstTextField + i, text.c_str());
  }
  // Repaints even when no text has changed, because a row can become due merely by the passing of
  // time.
  win::InvalidateRect(user.mini_window, nullptr, win::TRUE);
  const int minute = now_minutes(monitor);
  if (index == 0 && minute != monitor.mini_title_minute) {
    monitor.mini_title_minute = minute;
    win::SetWindowText(user.mini_window, title_for(monitor, 0).c_str());
  }
}

void place_mini_monitors_on_top(MonitorState& monitor) {
  // Topmost windows came with Windows 3.1, so nothing is done when windows_30 is set.
  if (monitor.windows_30) return;
  for (const MonitoredUser& user : monitor.users)
    if (user.mini_window)
      win::SetWindowPos(user.mini_window, monitor.mini_monitor_on_top ? win::HWND_TOPMOST : win::HWND_NOTOPMOST, 0, 0, 0, 0,
                        win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
}

win::BOOL QUICKAPPTDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  MonitorState* monitor = current_monitor();
  if (!monitor) return win::FALSE;
  switch (message) {
    case win::WM_INITDIALOG: {
      // Comes first, since user_of needs the property in every later message, including those that
      // placing the window sends.
      win::SetProp(dlg, kUserProp, static_cast<win::WORD>(lParam));
      const std::size_t index = static_cast<std::size_t>(lParam - 1);
      // Set while CreateDialogParam is still running, so the state knows the window before
      // open_mini_monitor gets the handle back.
      monitor->users[index].mini_window = dlg;
      if (monitor->mini_monitor_on_top && !monitor->windows_30)
        win::SetWindowPos(dlg, win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
      place(*monitor, dlg, index);
      return win::FALSE;
    }
    case win::WM_CTLCOLOR: {
      const win::HDC dc(static_cast<win::WORD>(wParam));
      const win::HWND control(static_cast<win::WORD>(lParam & 0xFFFF));
      const int id = win::GetDlgCtrlID(control);
      const std::optional<std::size_t> index = user_of(dlg);
      bool due = false;
      // Both id ranges lead to the same row number, so a row's time and text change colour
      // together. Other controls and the dialog itself stay pale yellow.
      if (index && ((id >= kFirstTimeField && id < kFirstTimeField + kMiniRows) ||
                    (id >= kFirstTextField && id < kFirstTextField + kMiniRows))) {
        const std::array<MiniRow, kMiniRows> rows = shown_rows(*monitor, *index);
        const MiniRow& row = rows[static_cast<std::size_t>(id >= kFirstTextField ? id - kFirstTextField : id - kFirstTimeField)];
        // Due from the alarm's own minute on: a row with alarm 540 turns dark at 9:00 and stays so
        // while it is shown.
        due = !row.empty() && row.alarm <= now_minutes(*monitor);
      }
      win::SetBkColor(dc, due ? kDarkBlue : kPaleYellow);
      win::SetTextColor(dc, due ? win::RGB(255, 255, 255) : win::RGB(0, 0, 0));
      // The result is the brush for the control's background; it has to match the colour set for
      // the text background, or the text would stand in a box of another colour.
      return static_cast<win::BOOL>(static_cast<win::WORD>(due ? monitor->dark_blue : monitor->pale_yellow));
    }
    case win::WM_MOVE:
    case win::WM_SIZE:
      // Placing during WM_INITDIALOG moves the window too, but before it is visible, so a default
      // place is not recorded as one the user chose.
      if (std::optional<std::size_t> index = user_of(dlg); index && win::IsWindowVisible(dlg)) store_place(*monitor, dlg, *index);
      break;
    case win::WM_LBUTTONDBLCLK:
      if (std::optional<std::size_t> index = user_of(dlg))
        win::PostMessage(monitor->window, win::WM_SYSCOMMAND, kCmdMiniRun, static_cast<win::LPARAM>(*index + 1));
      return win::TRUE;
    case win::WM_CLOSE:
      if (std::optional<std::size_t> index = user_of(dlg)) close_mini_monitor(*monitor, *index);
      return win::TRUE;
    case win::WM_COMMAND:
      if (wParam == win::IDOK || wParam == win::IDCANCEL) {
        if (std::optional<std::size_t> index = user_of(dlg)) close_mini_monitor(*monitor, *index);
        return win::TRUE;
      }
      break;
    case win::WM_DESTROY:
      // Clears the link only if it still points at this dialog, and only for an index within the
      // list, which may have become shorter.
      if (std::optional<std::size_t> index = user_of(dlg); index && *index < monitor->users.size() &&
                                                        monitor->users[*index].mini_window == dlg)
        monitor->users[*index].mini_window = win::HWND{};
      // Windows expects a window's properties to be removed before it is gone; from here on
      // user_of finds no user for this dialog.
      win::RemoveProp(dlg, kUserProp);
      break;
  }
  return win::FALSE;
}

}  // namespace mrv::monitor
