/*
 * Turns buttons, grid keys and typed dates into one selected date and shows it in the navigator
 * dialog or in the daily view. A command is worked out on a copy of the date, checked against the
 * session's range and sent to the window as MSG_SET_DATE; set_date checks it again, stores it and
 * either refreshes the current month or has both months redrawn. State is kept in the installed
 * NavigatorHost and its Session, so the host must be installed before the dialog is created:
 * CALENDARDLG does nothing without it.
 */
#include "win/views/navigator/navigator.h"

#include <string>

#include "platform/win/win16.h"
#include "store/base/text_format.h"
#include "store/dates/calendar.h"
#include "store/dates/date_entry.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "win/views/month_grid/packed_date.h"

namespace mrv::views {
namespace {

thread_local NavigatorHost* nav_host = nullptr;  // the program's (see the header)

constexpr int kWeekdayText = 160, kMonthText = 150, kTitleText = 156, kThisBanner = 162, kNextBanner = 250;
constexpr int kFirstCount = 164, kSecondCount = 165;
constexpr std::uint16_t kTitleShown = kMarkDayMark | kMarkSpecialDay | kMarkMultiDay;
constexpr win::COLORREF kNavy = win::RGB(0, 0, 128), kDarkRed = win::RGB(128, 0, 0),
                        kYellow = win::RGB(255, 255, 0), kLightYellow = win::RGB(255, 255, 198),
                        kLightGrey = win::RGB(192, 192, 192);

DosDate& selected(NavigatorHost& host) { return host.session->client.selected_date; }
bool user_open(const NavigatorHost& host) { return host.session->client.current_user != kNoUser; }
bool same_month(const DosDate& a, const DosDate& b) { return a.month == b.month && a.year.get() == b.year.get(); }
bool is_open(const win::HWND* w) { return w && *w; }
void beep() { win::MessageBeep(0); }

std::string text(NavigatorHost& host, int number) { return host.text ? host.text(number) : std::string(); }

std::string weekday_name(NavigatorHost& host, const DosDate& d) { return text(host, 371 + GET_WEEKDAY(d)); }

// The day's title in blanks, or the banner text; a title only while a user is open.
void show_day_title(NavigatorHost& host, win::HWND w, const DosDate& d) {
  std::string shown;
  host.title_shown = false;
  // The day is tested before the row is taken, since day 14 reads row 13 and day 0 would index
  // before the table.
  if (!host.skip_titles && user_open(host) && d.day >= 1 && d.day <= 31) {
    const MonthTitleRow& row = host.session->day_list.month_titles[static_cast<std::size_t>(d.day - 1)];
    if (row.flags.get() & kTitleShown) {
      std::string title;
      for (std::uint8_t ch : row.title) {
        if (!ch) break;
        title += static_cast<char>(ch);
      }
      shown = " " + title + " ";
      host.title_shown = true;
    }
  }
  if (!host.title_shown) shown = text(host, kBannerText);
  win::SetDlgItemText(w, kTitleText, shown.c_str());
  if (win::HWND c = win::GetDlgItem(w, kTitleText)) win::InvalidateRect(c, nullptr, win::TRUE);
}

void repaint_grid(win::HWND w, int id, win::UINT message) {
  win::HWND grid = win::GetDlgItem(w, id);
  if (!grid) return;
  win::SendMessage(grid, message, 0, 0);
  win::UpdateWindow(grid);
}

void draw_item(NavigatorHost& host, const win::DRAWITEMSTRUCT& di) {
  char buffer[100] = {};
  win::GetWindowText(di.hwndItem, buffer, sizeof buffer);
  win::RECT r = di.rcItem;
  win::COLORREF back = kLightYellow, fore = win::RGB(0, 0, 0);
  if (di.CtlID == kTitleText) {
    back = host.title_shown ? kDarkRed : kLightGrey;
    fore = host.title_shown ? kYellow : kNavy;
  }
  win::HBRUSH brush = win::CreateSolidBrush(back);
  win::FillRect(di.hDC, &r, brush);
  win::DeleteObject(brush);
  if (di.CtlID != kTitleText) win::FrameRect(di.hDC, &r, win::HBRUSH(win::GetStockObject(win::BLACK_BRUSH)));
  win::SetBkMode(di.hDC, win::TRANSPARENT);
  win::SetTextColor(di.hDC, fore);
  win::DrawText(di.hDC, buffer, -1, &r, win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE | win::DT_NOPREFIX);
}

void set_date(NavigatorHost& host, win::HWND hwnd, win::UINT message, win::LPARAM lParam) {
  DosDate d = UNPACK_DATE(lParam);
  if (!IS_VALID_DATE(host.session->range, d)) {
    beep();
    return;
  }
  // A copy taken before the assignment; a reference would compare the new month with itself.
  DosDate before = selected(host);
  selected(host) = d;
  if (same_month(before, d)) {
    SET_DATE_BANNER(host, hwnd, d, kMonthText, 1);
    show_day_title(host, hwnd, d);
    win::SetDlgItemText(hwnd, kWeekdayText, weekday_name(host, d).c_str());
    if (win::HWND grid = win::GetDlgItem(hwnd, kThisMonthGrid)) win::SendMessage(grid, MSG_MONTH_GRID_SELECT, 0, 0);
    if (host.update_item_counts) host.update_item_counts();
    if (win::HWND grid = win::GetDlgItem(hwnd, kThisMonthGrid)) win::UpdateWindow(grid);
  } else {
    SET_NAVIGATOR_DATE(host, d);
  }
  if (message == MSG_SET_DATE && is_open(host.list_view)) {
    win::SendMessage(*host.list_view, MSG_LIST_RELOAD_DATE, 0, PACK_DATE(d));
    win::UpdateWindow(*host.list_view);
  }
}

void run_command(NavigatorHost& host, win::HWND hwnd, int command) {
  if (command == 512) {
    // Posted rather than sent, so this command handler returns before the date prompt opens.
    win::PostMessage(hwnd, MSG_TYPE_DATE, 0, 0);
    return;
  }
  DosDate d = selected(host);
  // These ids leave the date as it is but still send it, which refreshes the display and reloads
  // an open list: 120 on 5 May 2028 sends 5 May 2028.
  const bool reshown = (command >= 100 && command <= 141) || (command >= 200 && command <= 241);
  if (!NAVIGATION_DATE(host, command, d) && !reshown) return;
  if (IS_VALID_DATE(host.session->range, d)) {
    win::SendMessage(hwnd, MSG_SET_DATE, 0, PACK_DATE(d));
  } else {
    beep();
  }
}

}  // namespace

void set_navigator_host(NavigatorHost* host) {
  nav_host = host;
  if (host) {
    // The grids get pointers, not copies, so they follow later changes; the host's session and
    // today must be set before this call and stay alive while installed.
    host->grids.selected_date = &host->session->client.selected_date;
    host->grids.today = host->today;
    host->grids.titles = &host->session->day_list.month_titles;
    if (host->text) {
      std::string letters = host->text(294);
      if (!letters.empty()) host->grids.letters = letters;
    }
  }
  set_month_grid_data(host ? &host->grids : nullptr);
}
NavigatorHost* navigator_host() { return nav_host; }

// Works on the caller's d without a range check, so the result may be a date that does not exist;
// run_command tests it with IS_VALID_DATE before sending it.
bool NAVIGATION_DATE(NavigatorHost& host, int command, DosDate& d) {
  switch (command) {
    case 153:
    case 154:
      // Day and month stay as they are: 29 February 2028 plus a year gives 29 February 2029, which
      // run_command refuses with a beep.
      d.year = static_cast<std::uint16_t>(d.year.get() + (command == 153 ? 1 : -1));
      return true;
    case kCmdPreviousMonth:
    case kCmdNextMonth: {
      int month = d.month + (command == kCmdNextMonth ? 1 : -1);
      int year = d.year.get();
      // A month outside 1 to 12 wraps and carries into the year: December 2028 forward is 13, so
      // January 2029; January 2028 back is 0, so December 2027.
      if (month < 1) month = 12, --year;
      if (month > 12) month = 1, ++year;
      DosDate first{};
      first.day = 1;
      first.month = static_cast<std::uint8_t>(month);
      first.year = static_cast<std::uint16_t>(year);
      // The length is asked for the 1st of the target month, then the old day is cut to it: 31
      // January 2028 forward becomes 29 February.
      int days = GET_DAYS_IN_MONTH(first);
      first.day = static_cast<std::uint8_t>(d.day > days ? days : d.day);
      d = first;
      return true;
    }
    case kCmdToday:
      // Refreshed before it is read. With no today pointer d stays unchanged and true is still
      // returned, so the current date is shown again.
      if (host.read_today) host.read_today();
      if (host.today) d = *host.today;
      return true;
    case kCmdPreviousDay: SUBTRACT_DAYS(d, 1); return true;
    case kCmdNextDay: ADD_DAYS(d, 1); return true;
    default: return false;
  }
}

void TYPE_NAVIGATOR_DATE(NavigatorHost& host, win::HWND window) {
  if (!host.ask_date) return;
  std::optional<std::string> answer = host.ask_date(window, FORMAT_DATE_TEXT(host.session->intl, selected(host)));
  if (!answer) return;
  DosDate d = selected(host);
  if (PARSE_DATE_TEXT(*host.session, *answer, d) && IS_VALID_DATE(host.session->range, d)) {
    win::SendMessage(window, MSG_SET_DATE, 0, PACK_DATE(d));
  } else {
    beep();
  }
}

// Counts days from the first Sunday in blocks of seven. In 2028 that Sunday is 2 January, so 1
// March is 59 days on, and 59 / 7 + 1 gives week 9. The negative case is tested apart because -1 /
// 7 truncates to 0 and would put 1 January in week 1.
int week_of_year(const DosDate& date) {
  DosDate first{};
  first.day = 1;
  first.month = 1;
  first.year = date.year;
  while (GET_WEEKDAY(first) != 0) ADD_DAYS(first, 1);
  int days = GET_DAY_NUMBER(date) - GET_DAY_NUMBER(first);
  return days < 0 ? 0 : days / 7 + 1;
}

void SET_DATE_BANNER(NavigatorHost& host, win::HWND window, const DosDate& date, int id, int flags) {
  bool is_navigator = window == host.navigator_window;
  bool editor = is_open(host.item_editor);
  // The short form is used for the navigator beside an open list, for another window while the
  // editor is open, and whenever flag 2 is missing. Flag 1 is not tested here, so 1 gives the same
  // result as 0.
  bool month_only = (is_open(host.list_view) && is_navigator) || (editor && !is_navigator) || !(flags & 2);
  std::string shown = host.format_date ? host.format_date(date, month_only ? 6 : 0) : std::string();
  if ((flags & 2) && host.day_of_year && !editor) {
    DosDate jan1{};
    jan1.day = 1;
    jan1.month = 1;
    jan1.year = date.year;
    int day_of_year = GET_DAY_NUMBER(date) - GET_DAY_NUMBER(jan1) + 1;
    shown += text(host, 1031) + " " + std::to_string(day_of_year) + " " + text(host, 351) +
             std::to_string(week_of_year(date));
  }
  win::SetDlgItemText(window, id, shown.c_str());
}

void SHOW_NAVIGATOR_MONTHS(NavigatorHost& host, win::HWND window, const DosDate& date) {
  Session& session = *host.session;
  host.titles_date.day = date.day;
  // Titles are loaded again only for another month or on force_titles. The month in titles_date
  // changes only with a load, so after a call that loaded nothing a later one can still see the
  // difference.
  if (!host.skip_titles && user_open(host) &&
      (host.force_titles || !same_month(host.titles_date, date))) {
    if (host.load_titles) host.load_titles(session.client.current_user, date);
    host.titles_date = date;
    host.force_titles = false;
  }
  // The counts are updated with the kind set to appointments; the earlier kind is put back before
  // returning.
  int kind = session.client.item_kind;
  session.client.item_kind = kAppointments;
  SET_DATE_BANNER(host, window, date, kThisBanner, 0);
  SET_DATE_BANNER(host, window, date, kMonthText, window == host.navigator_window ? 1 : 3);
  repaint_grid(window, kThisMonthGrid, MSG_MONTH_GRID_UPDATE);
  DosDate next = date;
  // Day 1 exists in every month, so stepping on from 31 January cannot meet a missing day.
  next.day = 1;
  GO_NEXT_MONTH(next);
  SET_DATE_BANNER(host, window, next, kNextBanner, 0);
  repaint_grid(window, kNextMonthGrid, MSG_MONTH_GRID_UPDATE);
  show_day_title(host, window, date);
  // Reads the stored selection and not the date argument, so the date must be stored first, as
  // set_date does.
  win::SetDlgItemText(window, kWeekdayText, weekday_name(host, selected(host)).c_str());
  if (host.update_item_counts) host.update_item_counts();
  session.client.item_kind = kind;
  // Both flags last for one call.
  host.skip_titles = false;
  host.force_titles = false;
}

// Draws the date but does not store it. The navigator comes first, the daily view is used when
// there is none, and with neither open nothing happens.
void SET_NAVIGATOR_DATE(NavigatorHost& host, const DosDate& date) {
  if (host.navigator_window) {
    SHOW_NAVIGATOR_MONTHS(host, host.navigator_window, date);
  } else if (is_open(host.daily_view)) {
    SHOW_NAVIGATOR_MONTHS(host, *host.daily_view, date);
  }
}

win::BOOL CALENDARDLG(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  NavigatorHost* host = nav_host;
  if (!host || !host->session) return win::FALSE;
  switch (message) {
    case win::WM_INITDIALOG:
      // Set before the first drawing, because CreateDialog has not returned yet and
      // SET_NAVIGATOR_DATE looks for the window here.
      host->navigator_window = hwnd;
      SET_NAVIGATOR_DATE(*host, selected(*host));
      if (host->show_user_title) host->show_user_title();
      return win::TRUE;
    case win::WM_PAINT:
      if (host->paint_splash) host->paint_splash(hwnd);
      return win::FALSE;
    case win::WM_CTLCOLOR: {
      win::WORD kind = win::HIWORD(static_cast<win::DWORD>(lParam));
      if (kind == win::CTLCOLOR_STATIC) win::SetBkMode(win::HDC(wParam), win::TRANSPARENT);
      if (kind == win::CTLCOLOR_DLG || kind == win::CTLCOLOR_STATIC) {
        win::SetBkColor(win::HDC(wParam), win::RGB(255, 255, 128));
        return static_cast<win::BOOL>(static_cast<win::WORD>(win::GetStockObject(win::LTGRAY_BRUSH)));
      }
      return win::FALSE;
    }
    case win::WM_DRAWITEM:
      draw_item(*host, *win::ParamPtr<const win::DRAWITEMSTRUCT>(static_cast<win::DWORD>(lParam)));
      return win::TRUE;
    case win::WM_COMMAND: {
      int command = wParam;
      // The grids' keys come as their id with the command in the high word; a pick has set the date already.
      if (command == kThisMonthGrid || command == kNextMonthGrid) {
        command = win::HIWORD(static_cast<win::DWORD>(lParam));
        if (command == kCmdPicked) return win::TRUE;
      }
      run_command(*host, hwnd, command);
      return win::TRUE;
    }
    case MSG_SET_DATE:
    case MSG_SET_DATE_QUIET:
      set_date(*host, hwnd, message, lParam);
      return win::TRUE;
    case MSG_TYPE_DATE:
      TYPE_NAVIGATOR_DATE(*host, hwnd);
      return win::TRUE;
    case MSG_QUERY_PICK_AT_PRESS:
      if (win::WORD* answer = win::ParamPtr<win::WORD>(wParam)) *answer = 0;
      return win::TRUE;
    case win::WM_DESTROY:
      // The test keeps a dialog that is closing from clearing the handle of another one. Once it
      // is cleared, SET_NAVIGATOR_DATE falls back to the daily view.
      if (host->navigator_window == hwnd) host->navigator_window = win::HWND{};
      return win::FALSE;
    default:
      return win::FALSE;
  }
}

win::HWND open_month_navigator(NavigatorHost& host, win::HINSTANCE instance, win::HWND parent, int x, int y) {
  // Must come before CreateDialog, which sends WM_INITDIALOG while it runs and needs the host
  // there.
  set_navigator_host(&host);
  win::HWND nav = win::CreateDialog(instance, "CalendarDlg", parent, CALENDARDLG);
  if (!nav) return nav;
  win::SetWindowPos(nav, win::HWND{}, x, y, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  win::ShowWindow(nav, win::SW_SHOWNORMAL);
  return nav;
}

}  // namespace mrv::views
