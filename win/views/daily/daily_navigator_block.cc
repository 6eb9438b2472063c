/*
 * Turns date commands and messages into one date and brings the block's controls and the panes
 * into line with it. daily_date_message sorts what arrives; daily_date_command works on a copy of
 * the selected date, so a cancelled pick or a refused date changes nothing. Both reach
 * SET_DAILY_DATE through go_to. SHOW_DAILY_DATE runs after the change and compares the old date
 * with the session's to choose between moving the mark and filling the block anew.
 */
#include "win/views/daily/daily_navigator_block.h"

#include <optional>

#include "platform/win/win16.h"
#include "store/dates/dates.h"
#include "win/views/daily/daily_keys.h"
#include "win/views/daily/daily_view.h"
#include "win/views/item_text/item_drawing.h"
#include "win/views/month_grid/packed_date.h"
#include "win/views/navigator/navigator.h"

namespace mrv::views {
namespace {

constexpr int kBanner = 150, kTodayButton = 67;

bool same_month(const DosDate& a, const DosDate& b) { return a.month == b.month && a.year.get() == b.year.get(); }

// The navigator's view of the client, which the grids of the block draw with; none in a bare view.
NavigatorHost* block_host(const DailyViewState& s) {
  NavigatorHost* nav = navigator_host();
  // A navigator host of another session counts as none; callers then fall back to writing the
  // banner as plain text.
  return nav && nav->session == s.host->session ? nav : nullptr;
}

void show_banner(DailyViewState& s, const DosDate& date) {
  if (NavigatorHost* nav = block_host(s)) {
    SET_DATE_BANNER(*nav, s.window, date, kBanner, 3);
  } else if (s.host->format_date) {
    win::SetDlgItemText(s.window, kBanner, s.host->format_date(date, 0).c_str());
  }
}

// Only the selection moves: the old and the new day of the grid are drawn again at once.
void mark_day(DailyViewState& s, const DosDate& date) {
  show_banner(s, date);
  SHOW_DAILY_TODAY(s);
  if (win::HWND grid = win::GetDlgItem(s.window, kThisMonthGrid)) {
    win::SendMessage(grid, MSG_MONTH_GRID_SELECT, 0, 0);
    win::UpdateWindow(grid);
  }
}

void reload_all(DailyViewState& s) {
  // Raised before the load, so that the load already finds it set.
  s.first_place = true;
  LOAD_DAILY_PANES(s, 0xFF);
}

void go_to(DailyViewState& s, const DosDate& date, bool force) {
  // A copy, since the session's date may change in the next call. If it is still the same
  // afterwards, nothing has reloaded the panes, and a forced request does so here.
  const DosDate before = s.host->session->client.selected_date;
  SET_DAILY_DATE(s, date);
  if (force && s.host->session->client.selected_date == before) reload_all(s);
}

}  // namespace

void SHOW_DAILY_TODAY(DailyViewState& s) {
  if (s.window && s.host->today && s.host->format_date)
    win::SetDlgItemText(s.window, kTodayButton, FORMAT_VIEW_DATE(s.host->format_date, *s.host->today, true).c_str());
}

void SHOW_DAILY_NAVIGATOR(DailyViewState& s) {
  if (!s.window) return;
  const DosDate& date = s.host->session->client.selected_date;
  if (NavigatorHost* nav = block_host(s)) SHOW_NAVIGATOR_MONTHS(*nav, s.window, date);
  else show_banner(s, date);
  SHOW_DAILY_TODAY(s);
}

// `before` must be a copy taken ahead of the change; a reference to the session's own date would
// compare equal and the panes would keep the old day. From 6 to 20 March the mark moves, from 20
// March to 2 April the block is refilled.
void SHOW_DAILY_DATE(DailyViewState& s, const DosDate& before) {
  const DosDate& date = s.host->session->client.selected_date;
  if (s.window) {
    if (same_month(before, date)) mark_day(s, date);
    else SHOW_DAILY_NAVIGATOR(s);
  }
  if (date == before) return;
  reload_all(s);
  if (s.window) win::InvalidateRect(s.window, nullptr, win::FALSE);
}

bool daily_date_command(DailyViewState& s, int command) {
  Session& session = *s.host->session;
  NavigatorHost* nav = block_host(s);
  DosDate d = session.client.selected_date;
  switch (command) {
    case 512:
      // Posted rather than asked here, so that the command finishes first, with its move of the
      // focus to 59.
      if (s.window) win::PostMessage(s.window, MSG_TYPE_DATE, 0, 0);
      return true;
    case kBanner: {  // the date picker
      if (!s.host->services.pick_date) return true;
      const std::optional<DosDate> picked = s.host->services.pick_date(s.window, d);
      if (!picked) return true;
      d = *picked;
      break;
    }
    case kTodayButton:
    case kCmdToday:
      // Runs ahead of the copy below, so that a change it makes to today's date is taken up.
      if (nav && nav->read_today) nav->read_today();
      if (!s.host->today) return true;
      d = *s.host->today;
      break;
    case 153:
    case 154:
    case kCmdPreviousMonth:
    case kCmdNextMonth:
    case kCmdPreviousDay:
    case kCmdNextDay: {
      // Without a navigator host a temporary one holding just the session serves the step, which
      // changes d in place.
      NavigatorHost bare;
      bare.session = &session;
      NAVIGATION_DATE(nav ? *nav : bare, command, d);
      break;
    }
    default:
      return false;
  }
  // The one check for picked, stepped and today's dates, made before the session is touched. A
  // refused date still returns true, because the command itself was taken.
  if (!IS_VALID_DATE(session.range, d)) {
    win::MessageBeep(0);  // 29 February a year on, or a day outside the installed range
    return true;
  }
  go_to(s, d, false);
  return true;
}

bool daily_date_message(DailyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case MSG_SET_DATE:
      go_to(s, UNPACK_DATE(lParam), wParam != 0);
      return true;
    case MSG_TYPE_DATE:
      if (NavigatorHost* nav = block_host(s); nav && s.window) TYPE_NAVIGATOR_DATE(*nav, s.window);
      return true;
    case MSG_QUERY_PICK_AT_PRESS:  // a grid picks at the release, on the cell of the press
      if (win::WORD* answer = win::ParamPtr<win::WORD>(static_cast<win::DWORD>(wParam))) *answer = 0;
      return true;
    case win::WM_COMMAND: {
      int command = static_cast<int>(wParam);
      const bool grid = command == kThisMonthGrid || command == kNextMonthGrid;
      // A grid reports its command in the high word of lParam: 508 there acts like button 508.
      if (grid) command = win::HIWORD(static_cast<win::DWORD>(lParam));
      // A pick (1) has set the date already; a grid's other commands are the date commands or nothing.
      if (!daily_date_command(s, command) && !grid) return false;
      // The hidden button reads the keys, so the focus must go back to it after a click on a
      // button or grid.
      if (s.window) win::SetFocus(win::GetDlgItem(s.window, 59));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace mrv::views
