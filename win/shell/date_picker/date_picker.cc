/*
 * Runs a modal dialog whose working date is the session's selected_date, so the calendars and the
 * dialog procedure share one value. A Picking on the caller's stack reaches the procedure through
 * the dialog parameter and then a window property. Step commands compute a date and send it back
 * to the dialog as MSG_SET_DATE, where apply checks it, stores it and redraws; OK copies the
 * selection out. PICK_DATE chooses between this dialog and the yearly navigator and restores
 * selected_date at the end.
 */
#include "win/shell/date_picker/date_picker.h"

#include "platform/win/win16.h"
#include "store/base/kept_value.h"
#include "store/dates/dates.h"
#include "win/shell/frame/views.h"
#include "win/shell/start/client.h"
#include "win/views/month_grid/month_grid.h"
#include "win/views/month_grid/packed_date.h"
#include "win/views/year_navigator/year_navigator.h"

namespace mrv::shell {
namespace {

constexpr const char* kStateProperty = "MrvDatePicker";
constexpr int kTitle = 156, kOk = 1200, kThisMonth = 1000, kNextMonth = 2001;
constexpr win::COLORREF kLightYellow = win::RGB(255, 255, 128);

struct Picking {
  views::NavigatorHost* host = nullptr;
  DosDate* date = nullptr;
};

DosDate& selected(Picking& p) { return p.host->session->client.selected_date; }

void show(Picking& p, win::HWND hwnd) { views::SHOW_NAVIGATOR_MONTHS(*p.host, hwnd, selected(p)); }

// 1057: a valid date becomes the selection, another beeps.
void apply(Picking& p, win::HWND hwnd, const DosDate& d) {
  if (!IS_VALID_DATE(p.host->session->range, d)) {
    win::MessageBeep(0);
    return;
  }
  selected(p) = d;
  show(p, hwnd);
}

void step(Picking& p, win::HWND hwnd, int command) {
  if (command == 512) {
    views::TYPE_NAVIGATOR_DATE(*p.host, hwnd);
  } else {
    DosDate d = selected(p);
    // When NAVIGATION_DATE yields no date for the command, the selection and the focus stay as
    // they are.
    if (!views::NAVIGATION_DATE(*p.host, command, d)) return;
    if (IS_VALID_DATE(p.host->session->range, d)) win::SendMessage(hwnd, views::MSG_SET_DATE, 0, views::PACK_DATE(d));
    else win::MessageBeep(0);
  }
  win::SetFocus(win::GetDlgItem(hwnd, kThisMonth));
}

void draw_title(Picking& p, const win::DRAWITEMSTRUCT& di) {
  char text[100] = {};
  win::GetWindowText(di.hwndItem, text, sizeof text);
  const bool title = p.host->title_shown;
  win::HBRUSH brush = win::CreateSolidBrush(title ? win::RGB(128, 0, 0) : win::RGB(192, 192, 192));
  win::FillRect(di.hDC, &di.rcItem, brush);
  win::DeleteObject(brush);
  win::RECT r = di.rcItem;
  win::SetBkMode(di.hDC, win::TRANSPARENT);
  win::SetTextColor(di.hDC, title ? win::RGB(255, 255, 0) : win::RGB(0, 0, 128));
  win::DrawText(di.hDC, text, -1, &r, win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE | win::DT_NOPREFIX);
}

}  // namespace

win::BOOL GETMRVDATEDLG(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  // Stored before the lookup below, so WM_INITDIALOG itself finds it; messages that come earlier
  // find nothing and get the default handling.
  if (message == win::WM_INITDIALOG)
    win::SetPropObject(hwnd, kStateProperty, win::ParamPtr<Picking>(static_cast<win::DWORD>(lParam)));
  Picking* p = win::GetPropObject<Picking>(hwnd, kStateProperty);
  if (message == win::WM_NCDESTROY) win::RemovePropObject(hwnd, kStateProperty);
  if (!p) return win::FALSE;
  switch (message) {
    case win::WM_INITDIALOG:
      selected(*p) = *p->date;
      show(*p, hwnd);
      win::SetFocus(win::GetDlgItem(hwnd, kThisMonth));
      // FALSE keeps the focus set just above; TRUE would let the dialog manager place it.
      return win::FALSE;
    case win::WM_COMMAND: {
      int command = static_cast<int>(wParam);
      if (command == kThisMonth || command == kNextMonth) {  // the calendars' commands by their code
        // A 16-bit WM_COMMAND carries the notification code in the high word of lParam. Put in
        // place of the control id, it runs through the same branches as a button's command.
        command = win::HIWORD(static_cast<win::DWORD>(lParam));
        if (command == views::kCmdPicked) {  // a day clicked: the calendar has set the date
          show(*p, hwnd);
          return win::TRUE;
        }
      }
      // The procedure writes the caller's date here alone, so a cancelled dialog leaves it as it
      // was.
      if (command == win::IDOK || command == kOk) {
        *p->date = selected(*p);
        win::EndDialog(hwnd, 1);
      } else if (command == win::IDCANCEL) {
        win::EndDialog(hwnd, 0);
      } else {
        step(*p, hwnd, command);
      }
      return win::TRUE;
    }
    case views::MSG_SET_DATE:
      apply(*p, hwnd, views::UNPACK_DATE(lParam));
      return win::TRUE;
    case views::MSG_QUERY_PICK_AT_PRESS:  // a calendar picks at the release, on the cell of the press
      if (win::WORD* answer = win::ParamPtr<win::WORD>(static_cast<win::DWORD>(wParam))) *answer = 0;
      return win::TRUE;
    case win::WM_DRAWITEM:
      if (wParam != kTitle) return win::FALSE;
      draw_title(*p, *win::ParamPtr<const win::DRAWITEMSTRUCT>(static_cast<win::DWORD>(lParam)));
      return win::TRUE;
    case win::WM_CTLCOLOR: {
      const win::WORD kind = win::HIWORD(static_cast<win::DWORD>(lParam));
      if (kind == win::CTLCOLOR_STATIC) win::SetBkMode(win::HDC(wParam), win::TRANSPARENT);
      if (kind != win::CTLCOLOR_DLG && kind != win::CTLCOLOR_STATIC) return win::FALSE;
      win::SetBkColor(win::HDC(wParam), kLightYellow);
      // The answer to WM_CTLCOLOR is the handle of the background brush; the FALSE above leaves
      // other controls their default colours.
      return static_cast<win::BOOL>(static_cast<win::WORD>(win::GetStockObject(win::LTGRAY_BRUSH)));
    }
  }
  return win::FALSE;
}

int RUN_DATE_PICKER(views::NavigatorHost& host, win::HINSTANCE instance, win::HWND owner, DosDate& date) {
  Picking picking{&host, &date};
  win::ParamRef<Picking> param(&picking);
  const int result = win::DialogBoxParam(instance, "GetMrvDateDlg", owner, GETMRVDATEDLG, param);
  // DialogBoxParam gives -1 when the dialog cannot be created, and that counts as cancelled too.
  return result == 1 ? 1 : 0;
}

std::optional<DosDate> PICK_DATE(ClientShell& client, win::HWND owner, const DosDate& from, DosDate* end) {
  // A navigator host already in use is taken as it is; otherwise the client's own is filled first.
  views::NavigatorHost* host = views::navigator_host();
  if (!host) {
    fill_navigator_host(client);
    host = &client.navigator;
  }
  Session& session = client.shell.session;
  const KeptValue<DosDate> kept(session.client.selected_date);  // the caller decides what the pick changes
  DosDate date = from;
  client.stand_ins.ask("PICK_DATE");
  if (client.shell.display.navigator || end) {
    const DosDate end_before = end ? *end : DosDate{};
    views::RUN_YEAR_NAVIGATOR(*host, client.shell.instance, owner, &date, end);
    // The navigator's outcome is read from the dates: unchanged ones count as cancelled, while a
    // new end with the same start is still a pick.
    if (date == from && (!end || *end == end_before)) return std::nullopt;
    return date;
  }
  if (!RUN_DATE_PICKER(*host, client.shell.instance, owner, date)) return std::nullopt;
  return date;
}

}  // namespace mrv::shell
