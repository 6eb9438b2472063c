/*
 * Tells the user the news: raise_alert marks it pending, makes the noise, runs the box and turns
 * its answer into a posted run command, a snooze or nothing. The dialog procedure is handed no
 * state; it finds the shared MonitorState through current_monitor(), so last_alert must be filled
 * before the box opens. The handle in alert_box is set at WM_INITDIALOG and cleared once DialogBox
 * returns.
 */
#include "monitor/program/alert.h"

#include "monitor/program/main_window.h"
#include "monitor/program/monitor_menu.h"
#include "platform/win/core/param_ref.h"
#include "platform/win/win16.h"
#include "win/kit/buttons/bitmap_button.h"

namespace mrv::monitor {
namespace {

constexpr int kBeeps = 4;
constexpr int kBottomMargin = 10;
constexpr win::COLORREF kAlertGrey = win::RGB(192, 192, 192);

struct AlertButton {
  int id;
  const char* up;
  const char* down;
};
constexpr AlertButton kButtons[] = {
    {kAlertRunButton, "RUNMRV1", "RUNMRV2"}, {win::IDOK, "OkCont1", "OkCont2"}, {kAlertSnoozeButton, "Snooze1", "Snooze2"}};

win::HBRUSH alert_brush() {
  // Made once and kept: Windows paints with the brush after WM_CTLCOLOR has returned it, so it
  // cannot be deleted there, and a new one per message would pile up.
  static win::HBRUSH brush;
  if (!brush) brush = win::CreateSolidBrush(kAlertGrey);
  return brush;
}

// The buttons at the bitmaps' size, with equal gaps along the bottom.
void lay_out_buttons(win::HWND dlg, MonitorState& monitor) {
  win::BITMAP size{};
  // The size of this one picture is used for the three buttons.
  win::HBITMAP picture = win::LoadBitmap(monitor.instance, "OkCont1");
  win::GetObject(picture, sizeof size, &size);
  win::DeleteObject(picture);
  win::RECT client;
  win::GetClientRect(dlg, &client);
  const int width = client.right - client.left, height = client.bottom - client.top;
  // Four gaps around three buttons: at a width of 400 and pictures 80 wide the gap is (400 - 240)
  // / 4 = 40, and the buttons start at 40, 160 and 280.
  const int gap = (width - 3 * size.bmWidth) / 4;
  const int y = height - kBottomMargin - size.bmHeight;
  int x = gap;
  for (const AlertButton& b : kButtons) {
    win::MoveWindow(win::GetDlgItem(dlg, b.id), x, y, size.bmWidth, size.bmHeight, win::TRUE);
    x += size.bmWidth + gap;
  }
}

void draw_button(MonitorState& monitor, const win::DRAWITEMSTRUCT& item) {
  for (const AlertButton& b : kButtons) {
    if (static_cast<int>(item.CtlID) != b.id) continue;
    const bool pressed = (item.itemState & win::ODS_SELECTED) != 0;
    win::HBITMAP picture = win::LoadBitmap(monitor.instance, pressed ? b.down : b.up);
    kit::DRAW_BITMAP_BUTTON(item.hDC, item.rcItem, 0, false, picture, false);
    // Drawn after the picture, which would otherwise cover it.
    if (item.itemState & win::ODS_FOCUS) win::DrawFocusRect(item.hDC, &item.rcItem);
    win::DeleteObject(picture);
  }
}

}  // namespace

int raise_alert(MonitorState& monitor, win::HWND parent, const std::string& line1, const std::string& line2,
                const std::string& user, const std::string& sound, bool repeat) {
  monitor.alert_pending = true;
  if (!repeat) monitor.last_alert = {line1, line2, user, sound};
  // A copy, because the box runs its own message loop and last_alert could be replaced before the
  // answer is handled.
  const LastAlert alert = monitor.last_alert;
  win::wake_screen();  // a screen saver goes, so the box can be seen; no input goes to another program
  if (monitor.sound_available && monitor.play_sound) {
    monitor.play_sound(alert.sound.c_str(), kPlaySoundMode);
  } else {
    for (int i = 0; i < kBeeps; ++i) win::MessageBeep(0);
  }
  // alert_pending stays set here, as it does after OK and Snooze; in this function only Run clears
  // it.
  if (!monitor.popups_allowed) return kAlertContinue;
  monitor.alert_box_open = true;
  monitor.close_countdown = kAlertClosePasses;
  int answer = win::DialogBox(monitor.instance, "ALERTBOX", parent, ALERTDLGPROC);
  monitor.alert_box_open = false;
  monitor.alert_box = win::HWND{};
  switch (answer) {
    case kAlertRun:
      monitor.alert_pending = false;
      // The command carries the user's position counted from 1. It is posted, so a later turn of
      // the message loop handles it; a name that is not in the list posts nothing.
      for (std::size_t i = 0; i < monitor.users.size(); ++i)
        if (monitor.users[i].name == alert.user)
          win::PostMessage(monitor.window, win::WM_SYSCOMMAND, monitor.default_client == 'D' ? kCmdRunDosFor : kCmdRunWindowsFor,
                           static_cast<win::LPARAM>(i + 1));
      return kAlertRun;
    case kAlertSnooze: {
      const DosTime now = monitor.session.clock.now().time;
      monitor.snoozing = true;
      monitor.last_alert_snoozed = true;
      // Minutes since midnight: 9:05 is 545.
      monitor.snooze_start = now.hour * 60 + now.minute;
      return kAlertSnooze;
    }
    // Also taken when DialogBox could not open the box and returned -1.
    default:
      return kAlertContinue;
  }
}

win::BOOL ALERTDLGPROC(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  MonitorState* monitor = current_monitor();
  switch (message) {
    case win::WM_INITDIALOG:
      monitor->alert_box = dlg;
      centre_on_screen(dlg);
      win::SetDlgItemText(dlg, 200, monitor->last_alert.line1.c_str());
      win::SetDlgItemText(dlg, 201, monitor->last_alert.line2.c_str());
      lay_out_buttons(dlg, *monitor);
      win::SetFocus(win::GetDlgItem(dlg, win::IDOK));
      // FALSE because the focus was set here; TRUE would have Windows choose the control.
      return win::FALSE;
    case win::WM_CTLCOLOR:
      win::SetBkColor(win::HDC(static_cast<win::WORD>(wParam)), kAlertGrey);
      win::SetTextColor(win::HDC(static_cast<win::WORD>(wParam)), win::RGB(0, 0, 0));
      return static_cast<win::BOOL>(static_cast<win::WORD>(alert_brush()));
    case win::WM_DRAWITEM:
      draw_button(*monitor, *win::ParamPtr<const win::DRAWITEMSTRUCT>(static_cast<win::DWORD>(lParam)));
      return win::TRUE;
    case win::WM_COMMAND:
      switch (wParam) {
        case win::IDOK:
        case win::IDCANCEL:
          win::EndDialog(dlg, kAlertContinue);
          return win::TRUE;
        case kAlertRunButton:
          win::EndDialog(dlg, kAlertRun);
          return win::TRUE;
        case kAlertSnoozeButton:
          win::EndDialog(dlg, kAlertSnooze);
          return win::TRUE;
      }
      break;
  }
  return win::FALSE;
}

}  // namespace mrv::monitor
