// The life of the list view: creation, the reload steps A to D by message, the new-items walk, the timer's
// clock, day change and news. The scroll position is the selected item's index after every reload.
#include <algorithm>
#include <string>

#include "platform/win/win16.h"
#include "store/books/book_reader.h"
#include "store/books/book_writer.h"
#include "store/books/overlaps.h"
#include "store/dates/day_number.h"
#include "store/users/access_tests.h"
#include "store/users/activity_queue.h"
#include "win/views/list/list_view.h"
#include "win/views/month_grid/month_grid.h"
#include "win/views/month_grid/packed_date.h"
#include "win/views/navigator/navigator.h"

namespace mrv::views {
namespace {

Session& session_of(ListViewState& s) { return *s.host->session; }

win::HWND navigator_window() {
  NavigatorHost* nav = navigator_host();
  return nav ? nav->navigator_window : win::HWND{};
}

bool new_items_mode(const Session& session) { return session.client.item_kind & kNewItemsBit; }

std::string text_of(ListViewState& s, int n) { return s.host->text ? s.host->text(n) : std::string(); }

void close_view_item_window(ListViewState& s) {
  win::HWND* w = s.host->view_item_window;
  if (w && *w && win::IsWindow(*w)) win::SendMessage(*w, win::WM_CLOSE, 0, 0);
}

void item_counts(ListViewState& s) {
  if (s.host->update_item_counts) s.host->update_item_counts(s.window);
}

// The current day list for SelectedDate, or empty when the user may not see the kind.
void load_day_list(ListViewState& s) {
  Session& session = session_of(s);
  if (IS_KIND_WRITABLE(session)) {
    READ_DAY(session, session.client.selected_date);
  } else {
    session.day_list.current.reset();
  }
  session.day_list.last_date = session.client.selected_date;
  session.day_list.stale = false;
}

// The kind's activity list emptied only while it still names no live item: a notice posted since the list was
// loaded is kept and shown by the next load.
bool clear_exhausted_kind(ListViewState& s) {
  Session& session = session_of(s);
  const int user = session.client.current_user;
  // A guest without the right gets true with nothing cleared, so the caller still moves on to the
  // next kind.
  if (guest_lacks_right(session, kRightRsvp)) return true;
  // The second read goes into a scratch list and leaves the displayed day list alone; one live
  // item in it is enough to keep the activity list and return false.
  DayList again;
  LOAD_ACTIVITY_ITEMS(session, again, user, kMaxDayItems);
  if (!again.empty()) return false;
  CLEAR_ACTIVITY_KIND(session, user, session.client.item_kind);
  return true;
}

void new_items_exhausted(ListViewState& s) {
  Session& session = session_of(s);
  // Each round asks the host for another kind, leaves new-items mode, or, when
  // clear_exhausted_kind returns false, stays on the kind so that the load below picks up the late
  // notice. The guard ends the walk after 4 rounds even if every load comes back empty.
  for (int guard = 0; guard < 4 && new_items_mode(session) && session.day_list.current.empty(); ++guard) {
    if (clear_exhausted_kind(s)) {
      const bool next = s.host->next_round_kind && s.host->next_round_kind();
      if (!next) {
        // Without a host callback the bit is cleared here, otherwise the loop condition would stay
        // true on an empty list.
        if (s.host->leave_new_items) s.host->leave_new_items();
        else session.client.item_kind &= ~kNewItemsBit;
      }
    }
    close_view_item_window(s);
    item_counts(s);
    load_day_list(s);
  }
}

void fill_rows(ListViewState& s, bool keep_selection) {
  Session& session = session_of(s);
  DayList& list = session.day_list.current;
  ItemRows& rows = session.rings.items;
  rows.set_count(s.geometry.rows);
  s.item_count = list.size();
  // Row n gets list item n, so after a refill the selected row is also the item's index and
  // scroll_pos can be copied from it. Rows past the end of the list are emptied, or they would
  // keep items of the previous list.
  for (int row = 0; row < s.geometry.rows; ++row) {
    if (row < list.size()) SHOW_ITEM_IN_ROW(s, &list[row], row);
    else rows.CLEAR_ITEM_ROW(row);
  }
  // At least 1, even for an empty or one-item list, because Windows hides a scroll bar whose
  // minimum equals its maximum. 14 items give 13.
  s.scroll_max = std::max(1, s.item_count - 1);
  // Tested after the rows are filled: a kept selection whose row is now empty falls back to row 0.
  if (!keep_selection || !list_item_of_row(s, s.selected_row)) s.selected_row = 0;
  s.scroll_pos = s.selected_row;
  if (s.window) {
    win::SetScrollRange(s.window, win::SB_VERT, 0, s.scroll_max, win::FALSE);
    win::SetScrollPos(s.window, win::SB_VERT, s.scroll_pos, win::TRUE);
  }
}

void show_clock(ListViewState& s, const DosDateTime& now) {
  // Minutes since midnight, 8:05 being 485, so repeated ticks within a minute leave the control
  // untouched.
  const int shown = now.time.hour * 60 + now.time.minute;
  if (shown == s.clock_shown) return;
  s.clock_shown = shown;
  std::string label = text_of(s, 306);
  label.erase(0, label.find_first_not_of(' '));
  const HourMinute t = make_hour_minute(now.time.hour, now.time.minute);
  label += " " + (s.host->time_text ? s.host->time_text(t) : std::string());
  win::SetDlgItemText(s.window, 58, label.c_str());
  if (win::HWND clock = win::GetDlgItem(s.window, 58)) win::UpdateWindow(clock);
}

}  // namespace

void LIST_CREATE_STEPS(ListViewState& s) {
  ListViewHost& h = *s.host;
  Session& session = *h.session;
  if (NavigatorHost* nav = navigator_host(); nav && nav->navigator_window)
    SET_DATE_BANNER(*nav, nav->navigator_window, session.client.selected_date, 150, 0);
  if (!(h.notifier_running && h.notifier_running())) {
    win::SetTimer(s.window, kListTimer, kListTimerPeriod, nullptr);
    // Posted so that the first tick is handled once the message loop runs, instead of a full timer
    // period later.
    win::PostMessage(s.window, win::WM_TIMER, kListTimer, 0);
  }
  item_counts(s);
  win::HWND parent = win::GetParent(s.window);
  win::RECT client{};
  win::GetClientRect(parent, &client);
  int top = 0;
  if (win::HWND nav = navigator_window()) {
    win::RECT r{};
    win::GetWindowRect(nav, &r);
    // The navigator's lower edge is converted from screen to parent client coordinates, so the
    // list starts right under it; without a navigator top stays 0.
    win::POINT bottom{r.left, r.bottom};
    win::ScreenToClient(parent, &bottom);
    top = bottom.y;
  }
  win::SetWindowPos(s.window, win::HWND{}, 0, top, client.right, std::max(0, int(client.bottom) - top),
                    win::SWP_NOZORDER | win::SWP_NOACTIVATE | win::SWP_NOREDRAW);
  win::HWND focus = win::GetDlgItem(s.window, kListFocusButton);
  win::ShowWindow(focus, win::SW_HIDE);
  subclass_list_focus_button(s);
  s.scroll_pos = 0;
  win::SetScrollPos(s.window, win::SB_VERT, 0, win::FALSE);
  if (h.show_user_title) h.show_user_title();
  if (win::HWND nav = navigator_window()) win::InvalidateRect(nav, nullptr, win::FALSE);
  LIST_STEP_B(s, false);
  LIST_STEP_C(s);
  LIST_STEP_D(s, true);
}

void LIST_STEP_A(ListViewState& s) {
  Session& session = session_of(s);
  if (s.host->update_tool_buttons) s.host->update_tool_buttons();
  if (new_items_mode(session) && s.host->leave_new_items) s.host->leave_new_items();
  // Cleared whether or not the host has a callback, since the steps that follow load by item_kind
  // and must see a plain kind.
  session.client.item_kind &= ~kNewItemsBit;
  if (s.host->report_activity) s.host->report_activity(0, 0, MSG_LIST_RELOAD_USER);
  if (s.host->select_kind_buttons) s.host->select_kind_buttons();
}

void LIST_STEP_B(ListViewState& s, bool reset_selection) {
  const DosDate today = s.host->today ? *s.host->today : session_of(s).client.selected_date;
  std::string label = text_of(s, 350) + " " + (s.host->date_text ? s.host->date_text(today) : std::string());
  win::SetDlgItemText(s.window, 67, label.c_str());
  if (!reset_selection) return;
  // The old row is invalidated before selected_row changes, because its highlight has to be
  // painted away.
  INVALIDATE_LIST_ROW(s, s.selected_row);
  s.selected_row = 0;
  s.scroll_pos = 0;
  win::SetScrollPos(s.window, win::SB_VERT, 0, win::TRUE);
  INVALIDATE_LIST_ROW(s, 0);
}

void LIST_STEP_C(ListViewState& s) {
  WaitCursor wait(session_of(s).ui);
  load_day_list(s);
  item_counts(s);
}

void LIST_STEP_D(ListViewState& s, bool keep_selection) {
  Session& session = session_of(s);
  if (s.host->update_tool_buttons) s.host->update_tool_buttons();
  // The walk may replace both the day list and item_kind, so overlaps, rows and the kind below are
  // worked out only after it.
  new_items_exhausted(s);
  MARK_OVERLAPS(session.day_list.current, session.client.item_kind);
  fill_rows(s, keep_selection);
  const int kind = session.client.item_kind;
  if ((kind & kNewItemsBit) && kind != (kENotes | kNewItemsBit))
    if (ItemRecord* item = list_selected_item(s); item && navigator_window())
      win::SendMessage(navigator_window(), MSG_SET_DATE_QUIET, 0, PACK_DATE(item->date));
  win::SetFocus(win::GetDlgItem(s.window, kListFocusButton));
  win::InvalidateRect(s.window, nullptr, win::FALSE);
}

void MARK_NEW_ITEMS_SEEN(ListViewState& s) {
  Session& session = session_of(s);
  if (!new_items_mode(session)) return;
  const int user = session.client.current_user;
  // A guest without the answer right changes nothing in the owner's files: the marks change in memory only.
  const bool may_write = !guest_lacks_right(session, kRightRsvp);
  session.day_list.current.for_each([&](ItemRecord& item) {
    if (item.flags2 & kItem2EntryForm) return;
    const bool own = item.owner.get() == user && item.originator_offset.get() == 0;
    // An item of another owner or with a remote originator is touched only while it carries one of
    // these flags; the user's own items go on in either case.
    if (!own && !(item.flags & (kItemTransient | kItemDone | kItemAccepted))) return;
    item.flags = item.flags & ~(kItemTransient | kItemDone);
    if (!may_write) return;
    REMOVE_ACTIVITY(session, user, item.description_offset.get(), item.owner.get());
    // The bit is dropped before the header is written so that the stored copy loses it too; items
    // without the bit cause no header write.
    if (item.flags2 & kItem2OriginatorOnly) {
      item.flags2 = item.flags2 & ~kItem2OriginatorOnly;
      REWRITE_ITEM_HEADER(session, item.owner.get(), item, false);
    }
  });
}

void LIST_ACTIVITY_STEPS(ListViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  ListViewHost& h = *s.host;
  Session& session = *h.session;
  if (h.upgrade_marker && h.upgrade_marker()) {
    win::SendMessage(win::GetParent(s.window), win::WM_DESTROY, 0, 0);
    // Returns at once: the parent has just been sent WM_DESTROY, so the view must not be used
    // further.
    return;
  }
  const DosDateTime now = session.clock.now();
  // The date is compared on each tick that gets here; without a navigator window the check is
  // skipped and today stays as it was.
  if (h.today && navigator_window() && !(now.date == *h.today)) {
    if (h.read_today) h.read_today();
    win::PostMessage(navigator_window(), win::WM_COMMAND, 509, 0);
  }
  show_clock(s, now);
  if (new_items_mode(session)) return;
  std::uint16_t word = 0, extra = 0;
  // The message's own words are used only when the logged-on user views their own lists; for
  // another user's lists the pending kinds are looked up instead. With no current user both words
  // stay 0.
  const bool own_word = message == MSG_LIST_NEW_ACTIVITY && !session.client.guest_access &&
                        session.client.current_user == session.client.logon_user;
  if (own_word) {
    word = static_cast<std::uint16_t>(wParam);
    extra = win::LOWORD(static_cast<win::DWORD>(lParam));
  } else if (session.client.current_user >= 1) {
    int lists = 0;
    word = GET_PENDING_KINDS(session, session.client.current_user, lists);
    extra = static_cast<std::uint16_t>(lists);
  }
  if (h.report_activity) h.report_activity(word, extra, message);
}

void LIST_TIMER_STEPS(ListViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  Session& session = session_of(s);
  // While the editor is open or under guest access a tick only checks the marker and moves the
  // clock: no day change and no activity report.
  if (s.editor_open || session.client.guest_access) {
    ListViewHost& h = *s.host;
    if (h.upgrade_marker && h.upgrade_marker()) {
      win::SendMessage(win::GetParent(s.window), win::WM_DESTROY, 0, 0);
      return;
    }
    show_clock(s, session.clock.now());
    return;
  }
  LIST_ACTIVITY_STEPS(s, message, wParam, lParam);
}

bool list_reload_message(ListViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case MSG_LIST_INIT: win::InvalidateRect(s.window, nullptr, win::FALSE); return true;
    case MSG_LIST_RELOAD_USER:
      LIST_STEP_A(s);
      LIST_STEP_B(s, true);
      LIST_STEP_C(s);
      LIST_STEP_D(s, false);
      return true;
    case MSG_LIST_DATE_CHANGED:
    case MSG_LIST_NEW_ROUND:
      LIST_STEP_B(s, true);
      LIST_STEP_C(s);
      LIST_STEP_D(s, false);
      return true;
    case MSG_REFRESH_LIST:
      LIST_STEP_C(s);
      LIST_STEP_D(s, true);
      return true;
    // Only step D: the day list is kept and dealt out again over the new number of rows.
    case MSG_RELAYOUT: LIST_STEP_D(s, true); return true;
    case MSG_MARK_NEW_SEEN: MARK_NEW_ITEMS_SEEN(s); return true;
    case win::WM_TIMER:
    case MSG_LIST_NEW_ACTIVITY:
      LIST_TIMER_STEPS(s, message, wParam, lParam);
      // A dialog procedure's return value only says that the message was handled; the result for
      // the sender goes through DWL_MSGRESULT.
      win::SetWindowLong(s.window, win::DWL_MSGRESULT, 1);
      return true;
    case MSG_LIST_REFRESH_ACTIVITY:
      // Unlike the timer, this goes straight to the activity steps, also with the editor open or
      // under guest access.
      LIST_ACTIVITY_STEPS(s, message, wParam, lParam);
      win::SetWindowLong(s.window, win::DWL_MSGRESULT, 1);
      return true;
  }
  return false;
}

}  // namespace mrv::views
