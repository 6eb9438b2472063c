/*
 * Turns keys, scroll bar messages and button commands into pane changes, scrolling and steps of
 * the date. Control 59 holds the focus; its replaced procedure posts keys to the view, where
 * daily_input_message acts on them. The handlers there change the view state and mark areas for
 * painting, and name the pane they want in a shared variable, so that the active pane changes at
 * most once, after the message's own work. A false result leaves the message to the caller.
 */
#include "win/views/daily/daily_keys.h"

#include <algorithm>

#include "platform/win/win16.h"
#include "store/books/day_index.h"
#include "store/dates/dates.h"
#include "win/views/daily/daily_navigator_block.h"

namespace mrv::views {
namespace {


constexpr win::UINT kNextPane = 1084, kPreviousPane = 1085, kLineDown = 1031, kLineUp = 1032, kDayBack = 1033,
                    kDayOn = 1034, kModify = 1045;

int kind_of(int pane) { return pane == kPaneTasks ? kTasks : pane == kPaneMessages ? kENotes : kAppointments; }

// Anything but tasks gives the messages, so callers have to deal with the appointments pane first.
DailyListPane& list_of(DailyViewState& s, int pane) { return pane == kPaneTasks ? s.tasks : s.messages; }

// Adds the pane's bit to the mask, so several calls before one paint add up. Without a window
// neither the area nor the mask is touched.
void invalidate(DailyViewState& s, int pane) {
  if (!s.window) return;
  const win::RECT& r =
      pane == kPaneAppointments ? s.appointments.rect : pane == kPaneTasks ? s.tasks.rect : s.messages.rect;
  win::InvalidateRect(s.window, &r, win::FALSE);
  s.repaint_mask |= pane;
}

// The session's item kind has to follow the active pane, so both are set together. The old and the
// new pane are both repainted, and the focus returns to control 59 so that keys go on arriving.
void change_pane(DailyViewState& s, int pane) {
  if (pane == s.active_pane) return;
  const int old = s.active_pane;
  s.active_pane = pane;
  s.host->session->client.item_kind = kind_of(pane);
  invalidate(s, old);
  invalidate(s, pane);
  if (s.window) {
    for (int id : {202, 302, 402}) win::InvalidateRect(win::GetDlgItem(s.window, id), nullptr, win::FALSE);
    win::SetFocus(win::GetDlgItem(s.window, 59));
  }
}

int step_pane(const DailyViewState& s, int pane, bool forward) {
  static constexpr int kOrder[3] = {kPaneAppointments, kPaneTasks, kPaneMessages};
  int i = pane == kPaneAppointments ? 0 : pane == kPaneTasks ? 1 : 2;
  for (int n = 0; n < 3; ++n) {
    // Adding 2 modulo 3 is one step back: from appointments (0) it gives messages (2). Hidden
    // lists are passed over, but appointments never are, so three steps always find a pane.
    i = (i + (forward ? 1 : 2)) % 3;
    const int next = kOrder[i];
    if (next == kPaneTasks && !s.placed.tasks.shown) continue;
    if (next == kPaneMessages && !s.placed.messages.shown) continue;
    return next;
  }
  return pane;
}

// Gives 0 while the cell height is not known; scroll_to raises that to one row.
int list_rows(const DailyViewState& s, const DailyListPane& p) {
  return s.view.cell_height > 0 ? (p.rect.bottom - p.rect.top) / s.view.cell_height : 0;
}

// 1526-1534: the grid's first hour or a list's selection, relative, absolute or absolute and forced.
void scroll_to(DailyViewState& s, int pane, int how, int value, int& requested) {
  if (pane == kPaneAppointments) {
    const int q = std::clamp(s.host->quarters_per_row, 1, 4);
    // 100 quarters are the day and one hour more, so the grid can scroll until a row past midnight
    // shows. With 10 hourly rows the limit is (100 - 40) / 4 = 15, which shows 15:00 to 25:00. A
    // grid taller than that gives 0, which keeps the clamp's bounds in order.
    const int limit = std::max(0, (100 - s.shown_rows * q) / 4);
    const int hour = std::clamp(how == 0 ? s.first_hour + value : value, 0, limit);
    if (hour != s.first_hour || how == 2) {
      s.first_hour = hour;
      invalidate(s, kPaneAppointments);
    }
    return;
  }
  // Set before the check for an empty list, so that a pane without items can still become the
  // active one.
  requested = pane;
  DailyListPane& p = list_of(s, pane);
  const int count = p.list.size();
  if (count == 0) return;
  const int index = std::clamp(how == 0 ? p.selected + value : value, 0, count - 1);
  const int rows = std::max(1, list_rows(s, p));
  // The list scrolls only as far as it must: with 5 rows from row 0, index 7 gives a first row of
  // 7 - 5 + 1 = 3, and the selection stands in the last row.
  if (index < p.first_row) p.first_row = index;
  if (index >= p.first_row + rows) p.first_row = index - rows + 1;
  if (index != p.selected || how == 2) {
    p.selected = index;
    invalidate(s, pane);
  }
}

void scroll_bar(DailyViewState& s, int pane, int code, int position, int& requested) {
  // scroll_to itself never asks for the appointments pane, so a use of its bar does so here. The
  // messages 1526 to 1528 go round this and scroll the grid without a change of pane.
  if (pane == kPaneAppointments) requested = kPaneAppointments;
  switch (code) {
    case win::SB_LINEUP: return scroll_to(s, pane, 0, -1, requested);
    case win::SB_LINEDOWN: return scroll_to(s, pane, 0, 1, requested);
    case win::SB_PAGEUP: return scroll_to(s, pane, 0, -6, requested);
    case win::SB_PAGEDOWN: return scroll_to(s, pane, 0, 6, requested);
    // The large steps lean on scroll_to's clamp to stop at the first or last position.
    case win::SB_TOP: return scroll_to(s, pane, 0, -999, requested);
    case win::SB_BOTTOM: return scroll_to(s, pane, 0, 999, requested);
    case win::SB_THUMBTRACK: return scroll_to(s, pane, 1, position, requested);
    case win::SB_THUMBPOSITION: return scroll_to(s, pane, 2, position, requested);
  }
}

// The bar's handle tells which pane is meant; a null or unknown handle means the active one.
int pane_of_bar(const DailyViewState& s, win::HWND bar) {
  if (s.window && bar) {
    if (bar == win::GetDlgItem(s.window, 201)) return kPaneAppointments;
    if (bar == win::GetDlgItem(s.window, 301)) return kPaneTasks;
    if (bar == win::GetDlgItem(s.window, 401)) return kPaneMessages;
  }
  return s.active_pane;
}

// The busy bar's arrows move it by two hours, never past 24:00, and bring the grid along.
void step_busy_bar(DailyViewState& s, bool later) {
  // A quarter is 7 pixels wide and an hour 28, so a bar of 336 pixels shows 12 hours.
  const int bar_hours = (s.placed.busy_bar.right - s.placed.busy_bar.left) / 7 / 4;
  const int q = std::clamp(s.host->quarters_per_row, 1, 4);
  int target;
  if (later) {
    s.bar_first_hour = std::max(0, std::min(s.bar_first_hour + 2, 24 - bar_hours));
    // Puts the hour after the bar's end in the grid's last row. With the bar at 10:00 for 12 hours
    // and 10 hourly rows, the target is 10 + 12 + 1 - 10 = 13, so the grid ends at 23:00. The
    // posted message sets this hour, and scroll_to clamps it.
    target = s.bar_first_hour + bar_hours + 1 - s.shown_rows * q / 4;
  } else {
    s.bar_first_hour = std::max(0, s.bar_first_hour - 2);
    target = s.bar_first_hour;
  }
  if (s.window) {
    for (int id : {602, 604, 601}) win::InvalidateRect(win::GetDlgItem(s.window, id), nullptr, win::FALSE);
    win::PostMessage(s.window, 1527, 0, target);
  }
}

}  // namespace

void subclass_daily_input(win::HWND view) {
  win::HWND button = win::GetDlgItem(view, 59);
  if (!button) return;
  win::SetWindowLong(button, win::GWL_WNDPROC, static_cast<win::LONG>(win::WNDPROC(DAILYINPUTPROC)));
}

win::LRESULT DAILYINPUTPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  // Without this answer the dialog's key handling would take Tab, Return and the arrows before the
  // button saw them.
  if (message == win::WM_GETDLGCODE) return win::DLGC_WANTALLKEYS;
  if (message == win::WM_KEYDOWN) {
    win::HWND view = win::GetParent(hwnd);
    win::UINT post = 0;
    switch (wParam) {
      case win::VK_TAB: post = kNextPane; break;
      case win::VK_RETURN: post = kModify; break;
      case win::VK_LEFT: post = kDayBack; break;
      case win::VK_UP: post = kLineUp; break;
      case win::VK_RIGHT: post = kDayOn; break;
      case win::VK_DOWN: post = kLineDown; break;
      case 'Y': post = 1556; break;
      case 'N': post = 1557; break;
    }
    // A translated key ends here. Any other is posted to the view and also goes on to the button's
    // own procedure.
    if (post) {
      win::PostMessage(view, post, wParam, lParam);
      return 0;
    }
    win::PostMessage(view, win::WM_KEYDOWN, wParam, lParam);
  }
  // The button's class keeps its own procedure; only this window's was replaced.
  return win::CallWindowProc(win::WNDPROC(win::GetClassLong(hwnd, win::GCL_WNDPROC)), hwnd, message, wParam, lParam);
}

void REQUEST_DAILY_PANE(DailyViewState& s, int pane) { change_pane(s, pane); }

void SET_DAILY_DATE(DailyViewState& s, const DosDate& date) {
  Session& session = *s.host->session;
  // Both checks come before the change, so a refused day only beeps and the selected date stays.
  // The old date is kept because SHOW_DAILY_DATE runs with the new one already set.
  if (!IS_VALID_DATE(session.range, date) || !book_day_of(session.range, date)) {
    win::MessageBeep(0);
    return;
  }
  const DosDate before = session.client.selected_date;
  session.client.selected_date = date;
  SHOW_DAILY_DATE(s, before);
}

bool daily_input_message(DailyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  int requested = 0;
  switch (message) {
    case kNextPane: requested = step_pane(s, s.active_pane, true); break;
    case kPreviousPane: requested = step_pane(s, s.active_pane, false); break;
    case kLineDown: scroll_bar(s, s.active_pane, win::SB_LINEDOWN, 0, requested); break;
    case kLineUp: scroll_bar(s, s.active_pane, win::SB_LINEUP, 0, requested); break;
    case kDayBack: daily_date_command(s, 510); break;
    case kDayOn: daily_date_command(s, 511); break;
    case win::WM_VSCROLL: {
      const int pane = pane_of_bar(s, win::HWND(win::HIWORD(lParam)));
      scroll_bar(s, pane, int(wParam), int(win::LOWORD(lParam)), requested);
      break;
    }
    // Keys without a case still count as handled, since the function returns true after this
    // switch.
    case win::WM_KEYDOWN:
      switch (wParam) {
        case win::VK_PRIOR: scroll_bar(s, s.active_pane, win::SB_PAGEUP, 0, requested); break;
        case win::VK_NEXT: scroll_bar(s, s.active_pane, win::SB_PAGEDOWN, 0, requested); break;
        case win::VK_END: scroll_bar(s, s.active_pane, win::SB_BOTTOM, 0, requested); break;
        case win::VK_HOME: daily_date_command(s, 509); break;
        case win::VK_UP: scroll_bar(s, s.active_pane, win::SB_LINEUP, 0, requested); break;
        case win::VK_DOWN: scroll_bar(s, s.active_pane, win::SB_LINEDOWN, 0, requested); break;
      }
      break;
    case win::WM_COMMAND:
      switch (wParam) {
        case 202: requested = kPaneAppointments; break;
        case 302: requested = kPaneTasks; break;
        case 402: requested = kPaneMessages; break;
        case 204: {  // rows of an hour, a half or a quarter hour
          // A reference into the host, so the choice is not bound to this view state. It goes from
          // 4 to 2 to 1 quarters and back to 4, and the full mask then replaces the single pane's
          // bit.
          int& q = s.host->quarters_per_row;
          q = q == 4 ? 2 : q == 2 ? 1 : 4;
          requested = kPaneAppointments;
          invalidate(s, kPaneAppointments);
          s.repaint_mask = 0xFF;
          break;
        }
        case 601:
        case 602: step_busy_bar(s, wParam == 601); break;
        case 2801:
        case 2802:  // the weekly and the monthly view
          if (s.window) win::PostMessage(win::GetParent(s.window), win::WM_COMMAND, wParam == 2801 ? 52 : 53, 0);
          break;
        default: return false;
      }
      // A click may have taken the focus to the button pressed, so it goes back to control 59.
      // Unknown commands have returned before this.
      if (s.window) win::SetFocus(win::GetDlgItem(s.window, 59));
      break;
    default:
      if (message >= 1526 && message <= 1534) {
        // Nine messages in threes, one group for each pane, and the remainder is the way of
        // scrolling: 1530 gives n = 4, which is the tasks pane with an absolute position.
        const int n = int(message) - 1526;
        const int pane = n < 3 ? kPaneAppointments : n < 6 ? kPaneTasks : kPaneMessages;
        scroll_to(s, pane, n % 3, int(lParam), requested);
        break;
      }
      return false;
  }
  if (requested) change_pane(s, requested);
  return true;
}

}  // namespace mrv::views
