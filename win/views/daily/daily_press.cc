/*
 * Runs the left button's drags in the daily view, from press through move to release. A press
 * takes the hit test's result and sets drag.mode, which is nonzero while a drag runs: an item's
 * start, end, whole length or body, or a sweep over empty grid. Moves change range_start and
 * range_end in the view's actions; a feedback message then scrolls the grid and places the
 * inverted band. The release turns the range into a stored move or a preset new appointment.
 * Cleanup comes last, since the release code still reads the mode and the range.
 */
#include "win/views/daily/daily_press.h"

#include <algorithm>
#include <string>

#include "platform/win/core/codepage.h"
#include "platform/win/core/focus.h"
#include "platform/win/win16.h"
#include "store/base/guest_access.h"
#include "store/base/store_ui.h"
#include "store/base/text_format.h"
#include "store/books/day_index.h"
#include "store/books/item_owner_name.h"
#include "store/dates/dates.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"
#include "win/views/daily/daily_popup_menu.h"
#include "win/views/daily/daily_view.h"
#include "win/views/geometry/slots.h"
#include "win/views/geometry/view_helpers.h"
#include "win/views/item_actions/item_actions.h"
#include "win/views/month_grid/month_grid.h"
#include "win/views/month_grid/packed_date.h"
#include "win/views/view_commands.h"

namespace mrv::views {
namespace {

constexpr int kHitMarkerBar = 0x70;  // its top, middle and bottom
constexpr int kHitMarkerTop = 0x10, kHitMarkerBottom = 0x40;
// Owner, date and times of the drag. They take the place of the kBusyBar controls, so one set is
// hidden whenever the other is shown.
constexpr int kDragTexts[] = {611, 612, 613};
constexpr int kBusyBar[] = {602, 604, 601};
constexpr int kBanner = 150, kTrash = 2810;
constexpr int kMoveQuestionText = 619;
constexpr std::uint16_t kDeclined = 0x0020;

void show_controls(DailyViewState& s, const int (&ids)[3], bool shown) {
  for (int id : ids) win::ShowWindow(win::GetDlgItem(s.window, id), shown ? win::SW_SHOWNA : win::SW_HIDE);
}

std::string time_without_blanks(const DailyViewState& s, HourMinute t) {
  std::string text = daily_time_text(s, t);
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

bool refused_press(Session& session, int hit) {
  if (!session.client.guest_access) return false;
  const std::uint16_t rights = session.client.guest_rights;
  // A guest gets through only without kRightShortDescriptions, and then needs an item under the
  // pointer or the right to create. One without that right can thus still select an item;
  // release_item tests the right again before anything moves.
  if (((hit & kHitItem) || (rights & kRightCreateModify)) && !(rights & kRightShortDescriptions)) return false;
  SHOW_GUEST_DENIED(session);
  return true;
}

bool inside(const win::RECT& r, win::POINT p) { return win::PtInRect(&r, p) != 0; }

// Kept within 1 to 4 because the feedback code divides by it.
int quarters(const DailyViewState& s) { return std::clamp(s.host->quarters_per_row, 1, 4); }

int slot_at(const DailyViewState& s, int y) {
  return SLOT_AT_Y(s.view, y, s.appointments.rect, s.first_hour, quarters(s));
}

// A child's rectangle in the view's client area; empty when it is hidden.
win::RECT control_rect(const DailyViewState& s, int id) { return shown_item_rect(s.window, id); }

// The day area of a month grid: its six rows of days below the weekday letters.
win::RECT grid_days(const DailyViewState& s, int id) {
  win::RECT r = control_rect(s, id);
  // The control is seven equal bands with the letters in the first: of 70 pixels, 10 are letters
  // and 60 remain for the days.
  const int letters = (r.bottom - r.top) / 7;
  r.top += letters;
  return r;
}

// The day a drop on a month grid gives: its cell counted from the first of the month the grid shows, so a
// leading or trailing cell lies in the neighbouring month; nothing outside the six rows of seven days.
std::optional<DosDate> grid_drop_date(const DailyViewState& s, int id, win::POINT p) {
  const win::RECT r = grid_days(s, id);
  // With cells of 20 by 10 pixels, a point 45 right and 25 down is column 2, row 2. Division drops
  // the remainder, so a grid 143 wide has a strip at its right edge that gives column 7 and is
  // refused below. A hidden grid has no size and stops at the next line.
  const int cw = (r.right - r.left) / 7, ch = (r.bottom - r.top) / 6;
  if (cw <= 0 || ch <= 0 || p.x < r.left || p.y < r.top) return std::nullopt;
  const int column = (p.x - r.left) / cw, row = (p.y - r.top) / ch;
  if (row > 5 || column > 6) return std::nullopt;
  return grid_cell_date(grid_shown_month(id, s.host->session->client.selected_date), row + 1, column);
}

// The user's own item, with no remote originator and not a notice. Others get kDailyDragFixed:
// they can be carried to the trash but not to another day.
bool movable(const DailyViewState& s, const ItemRecord& item) {
  return item.owner == s.host->session->client.current_user && item.originator_offset == 0 &&
         !(item.flags & kItemNotice);
}

void set_cursor(DailyViewState& s, win::HCURSOR cursor) {
  DailyDrag& d = s.drag;
  if (!cursor || cursor == d.cursor) return;
  // Saved on the first change only; a later switch between drag cursors would otherwise store a
  // drag cursor as the one to restore.
  if (!d.saved_class_cursor) d.saved_class_cursor = win::HCURSOR(win::GetClassWord(s.window, win::GCW_HCURSOR));
  d.cursor = cursor;
  // The class cursor is changed too, because Windows puts it back when the mouse moves over the
  // window.
  win::SetClassWord(s.window, win::GCW_HCURSOR, static_cast<win::WORD>(cursor));
  win::ShowCursor(win::FALSE);
  win::SetCursor(cursor);
  win::ShowCursor(win::TRUE);
}

void restore_cursor(DailyViewState& s) {
  DailyDrag& d = s.drag;
  if (d.saved_class_cursor) {
    win::SetClassWord(s.window, win::GCW_HCURSOR, static_cast<win::WORD>(d.saved_class_cursor));
    win::SetCursor(d.saved_class_cursor);
  }
  // Both are cleared so the next drag saves the class cursor afresh, and a second call here does
  // nothing.
  d.saved_class_cursor = win::HCURSOR{};
  d.cursor = win::HCURSOR{};
}

void capture(DailyViewState& s) {
  // With the capture, moves and the release arrive even when the pointer is outside the window.
  win::SetCapture(s.window);
  s.drag.captured = true;
}

void start_item_drag(DailyViewState& s, const ItemRecord& item, win::POINT p) {
  DailyDrag& d = s.drag;
  DailyActionState& a = s.actions;
  const int i = s.appointments.selected;
  d.band = i >= 0 && i < kLayoutItems ? s.layout.box[i] : win::RECT{};
  d.drawn_band = win::RECT{};
  // The times are kept twice: the range follows the mouse, while item_start and item_end stay as
  // the times to return to when the pointer leaves the grid.
  a.range_start = d.item_start = make_hour_minute(item.start_hour, item.start_minute);
  a.range_end = d.item_end = GET_END_TIME(item);
  d.has_guests = (item.flags & kItemHasGuests) || item.remote_list_offset != 0;
  d.duration = std::max<int>(1, item.duration);
  a.range_date = item.date;
  a.owner_text = GET_ITEM_OWNER_NAME(*s.host->session, item);
  win::SendMessage(s.window, MSG_SHOW_DRAG_TEXTS, 0, 0);
  // The distance from the pressed slot to the item's start, in quarter hours. An item at 9:00
  // (slot 36) grabbed at slot 38 gives -2; with the pointer at slot 42 it then starts at slot 40,
  // 10:00.
  d.grab = TIME_TO_SLOT(d.item_start) - slot_at(s, p.y);
  d.last = p;
  win::PostMessage(s.window, MSG_DAILY_DRAG_FEEDBACK, 1, 0);
  capture(s);
}

void start_sweep(DailyViewState& s, win::POINT p) {
  Session& session = *s.host->session;
  DailyDrag& d = s.drag;
  DailyActionState& a = s.actions;
  d.mode = kDailyDragSweep;
  // Only the sides are known yet; the feedback message sets top and bottom from the range.
  d.band = win::RECT{s.appointments.rect.left, 0, s.appointments.rect.right, 0};
  d.drawn_band = win::RECT{};
  // The last slot of the day is the latest start, so the end one slot later still falls within the
  // day.
  const int slot = std::min(slot_at(s, p.y), kEndOfDaySlot - 1);
  a.range_start = SLOT_TO_TIME(slot);
  a.range_end = SLOT_TO_TIME(slot + 1);
  d.duration = 1;
  d.has_guests = false;
  d.press_y = p.y;
  d.last = p;
  session.client.item_kind = kAppointments;
  a.range_date = session.client.selected_date;
  a.owner_text = s.host->user_name ? s.host->user_name(session.client.current_user) : std::string();
  // Sent with 1 for the start of a drag: the grid may scroll, but the mouse pointer is left where
  // it is.
  win::SendMessage(s.window, MSG_DAILY_DRAG_FEEDBACK, 1, 0);
  win::UpdateWindow(s.window);
  win::SendMessage(s.window, MSG_SHOW_DRAG_TEXTS, 0, 0);
  capture(s);
}

void end_drag(DailyViewState& s, bool item_drag) {
  DailyDrag& d = s.drag;
  if (item_drag) {
    s.repaint_mask |= kPaneAppointments;
    win::InvalidateRect(s.window, &s.appointments.rect, win::FALSE);
  }
  // Cleared before the repaint, as the band is painted only while a mode is set; the old band
  // would otherwise be drawn again.
  d.mode = 0;
  d.drawn_band = win::RECT{};
  if (item_drag) win::UpdateWindow(s.window);
  // The capture is given up only if this drag took it and the window still holds it.
  if (d.captured && win::GetCapture() == s.window) win::ReleaseCapture();
  d.captured = false;
  win::SendMessage(s.window, MSG_HIDE_DRAG_TEXTS, 0, 0);
}

void reload_appointments(DailyViewState& s) {
  s.reload_mask |= kPaneAppointments;
  win::SendMessage(s.window, MSG_DAILY_RELOAD, 0, 0);
}

// A range marked downwards: a new appointment there at once, or the menu when it meets one.
void release_sweep(DailyViewState& s, win::POINT p) {
  Session& session = *s.host->session;
  DailyActionState& a = s.actions;
  // A plain click, or a release above the press, creates nothing and merely repaints.
  if (p.y > s.drag.press_y) {
    ItemRecord& preset = session.edit.item.record;
    preset = ItemRecord{};
    preset.date = session.client.selected_date;
    preset.start_hour = static_cast<std::uint8_t>(a.range_start >> 8);
    preset.start_minute = static_cast<std::uint8_t>(a.range_start & 0xFF);
    // Counted in quarter hours: 9:00 to 10:30 is slot 42 minus 36, a duration of 6.
    preset.duration = static_cast<std::uint8_t>(std::max(1, end_time_slot(a.range_end) - TIME_TO_SLOT(a.range_start)));
    s.host->editor.preset_entry = true;
    CLEAR_USER_SET(session.edit.loaded_guests);
    CLEAR_USER_SET(session.edit.item.guests);
    CLEAR_USER_SET(session.edit.info_guests);
    bool met = false;
    for (int i = 0; i < s.appointments.list.size() && !met; ++i) {
      const ItemRecord& item = s.appointments.list[i];
      // Items that are declined, deleted, notices or for information do not count as met, so a
      // range over them alone opens a new appointment directly.
      met = overlaps_range(item, a.range_start, a.range_end) &&
            !(item.flags & (kDeclined | kItemDeleted | kItemNotice)) && !(item.flags2 & kItem2Fyi);
    }
    win::HMENU menu = met ? daily_create_popup(s) : win::HMENU{};
    if (menu) {
      win::POINT at{p.x + 2, p.y + 2};
      win::ClientToScreen(s.window, &at);
      a.tracking = true;
      win::TrackPopupMenu(menu, win::TPM_LEFTALIGN | win::TPM_RIGHTBUTTON, at.x, at.y, 0, s.window, nullptr);
      a.tracking = false;
    } else {
      win::PostMessage(s.window, win::WM_COMMAND, kViewCmdAdd, 0x10000);
    }
  }
  // Posted, so it is handled after end_drag has cleared the mode.
  win::PostMessage(s.window, MSG_REPAINT_ACTIVE, 0, 0);
}

// Where an item drag ends: the trash, the banner (a picked date), a day of a grid; false when nothing moves.
bool drop_date(DailyViewState& s, win::POINT p, const ItemRecord& item, DosDate& date) {
  const bool fixed = (s.drag.mode & kDailyDragFixed) != 0;
  // Tested before the fixed flag, so an item that cannot be moved can still be dropped here. The
  // posted command takes over, and false ends the move.
  if (inside(control_rect(s, kTrash), p)) {
    win::PostMessage(s.window, win::WM_COMMAND, kViewCmdDropped, 0);
    return false;
  }
  // The default is the item's own day. For a drop inside the grid the times may differ; elsewhere
  // the mouse move has put the old times back, so the caller sees no change.
  date = item.date;
  if (!fixed && inside(control_rect(s, kBanner), p)) {
    // Without a date picker, or when the user cancels it, the item stays where it is.
    if (!s.host->services.pick_date) return false;
    const std::optional<DosDate> picked = s.host->services.pick_date(s.window, item.date);
    if (!picked) return false;
    date = *picked;
  }
  if (fixed) return false;
  for (int id : {kThisMonthGrid, kNextMonthGrid}) {
    if (!inside(grid_days(s, id), p)) continue;
    const std::optional<DosDate> cell = grid_drop_date(s, id, p);
    if (!cell) return false;
    date = *cell;
  }
  const InstalledRange& range = s.host->session->range;
  if (!IS_VALID_DATE(range, date) || !book_day_of(range, date)) {
    win::MessageBeep(0);  // a day outside the installed range holds nothing
    return false;
  }
  return true;
}

// The end of an item drag: the move confirmed, committed and shown on its day.
void release_item(DailyViewState& s, win::POINT p, win::WPARAM keys) {
  Session& session = *s.host->session;
  const DailyActionState& a = s.actions;
  const ItemRecord* picked = PICK_DAILY_ITEM(s);
  if (!picked) return;
  // Copied, so no pointer into the view is held while dialogs and sent messages run.
  const ItemRecord item = *picked;
  DosDate date{};
  if (!drop_date(s, p, item, date)) return;
  const HourMinute start = make_hour_minute(item.start_hour, item.start_minute), end = GET_END_TIME(item);
  // Comes before the rights test, so a guest who only clicks an item is not told that access is
  // denied.
  if (a.range_start == start && a.range_end == end && date == item.date) return;
  if (guest_lacks_right(session, kRightCreateModify)) {
    SHOW_GUEST_DENIED(session);
    return;
  }
  // Moving an item with guests needs a confirmation. An answer other than OK reloads the
  // appointments and leaves the item as it was.
  if (s.drag.has_guests) {
    DragTexts t;
    t.text = [&s](int n) { return daily_text(s, n); };
    t.date_text = [&session](const DosDate& d) { return FORMAT_DATE_TEXT(session.intl, d); };
    t.time_text = [&s](HourMinute h) { return daily_time_text(s, h); };
    const std::string line = move_question_line(t, item.date, start, end, date, a.range_start, a.range_end);
    if (session.ui.show_message(daily_text(s, kMoveQuestionText), line, MessageKind::kQuestion) != kKeyOk) {
      reload_appointments(s);
      return;
    }
  }
  ItemMove m;
  m.item = item;
  m.date = date;
  m.start = a.range_start;
  m.duration = std::max(1, end_time_slot(a.range_end) - TIME_TO_SLOT(a.range_start));
  // Shift held at the release asks for a copy instead of a move.
  m.copy = (keys & win::MK_SHIFT) != 0;
  // With the mode at 0 the update below paints no band, and feedback messages still in the queue
  // are ignored.
  s.drag.mode = 0;
  win::UpdateWindow(s.window);
  // The move is handed over here: MSG_DAILY_COMMIT_MOVE carries no data and does nothing without a
  // pending move.
  s.drag.pending = m;
  {
    WaitCursor wait(session.ui);
    win::SendMessage(s.window, MSG_DAILY_COMMIT_MOVE, keys, 0);
  }
  // The view turns to the target day first, so the reload after it fetches that day's
  // appointments.
  win::SendMessage(s.window, MSG_SET_DATE, 1, PACK_DATE(date));
  reload_appointments(s);
}

void commit(DailyViewState& s) {
  if (!s.drag.pending) return;
  s.drag.last_move = COMMIT_ITEM_MOVE(*s.host->session, *s.drag.pending);
  s.host->session->edit.item.record = ItemRecord{};
  // Emptied after use, so a repeated commit message cannot carry out the same move twice.
  s.drag.pending.reset();
}

}  // namespace

// Fills the range, date and owner that the drag texts read, without starting a drag: the mode
// stays untouched and no mouse capture is taken.
void MARK_DAILY_ITEM(DailyViewState& s, const ItemRecord& item) {
  s.actions.range_start = make_hour_minute(item.start_hour, item.start_minute);
  s.actions.range_end = GET_END_TIME(item);
  s.actions.range_date = item.date;
  s.actions.owner_text = GET_ITEM_OWNER_NAME(*s.host->session, item);
  if (s.window) win::SendMessage(s.window, MSG_SHOW_DRAG_TEXTS, 0, 0);
}

void DAILY_LEFT_PRESS(DailyViewState& s, win::POINT p) {
  if (!s.window) return;
  DailyDrag& d = s.drag;
  // Each way out below that starts no drag leaves the mode at 0, which the move and release code
  // take as no drag.
  d.mode = 0;
  // Read before the hit test, which can change the active pane. A press on the grid while another
  // pane is active therefore only activates it; sweeping needs a further press.
  const bool grid_was_active = s.active_pane == kPaneAppointments;
  s.actions.hit = DAILY_HIT_TEST(s, p);
  const int hit = s.actions.hit;
  if (refused_press(*s.host->session, hit)) return;
  if (hit & kHitItem) {
    const ItemRecord* item = PICK_DAILY_ITEM(s);
    if (!item) return;
    if (hit & kHitMarkerBar) {
      // The bar's top moves the start, its bottom the end, and its middle shifts the whole
      // appointment.
      d.mode = (hit & kHitMarkerTop) ? kDailyDragStart : (hit & kHitMarkerBottom) ? kDailyDragEnd : kDailyDragMove;
    } else {
      d.mode = kDailyDragBody | (movable(s, *item) ? 0 : kDailyDragFixed);
      s.actions.hit |= kHitBodyGrabbed;
    }
    start_item_drag(s, *item, p);
    return;
  }
  if ((hit & kHitPane) && grid_was_active && s.active_pane == kPaneAppointments && inside(s.appointments.rect, p))
    start_sweep(s, p);
}

void DAILY_MOUSE_MOVE(DailyViewState& s, win::POINT p) {
  DailyDrag& d = s.drag;
  DailyActionState& a = s.actions;
  // Windows can send a mouse move without any movement; such messages are dropped here.
  if (!d.mode || !s.window || (p.x == d.last.x && p.y == d.last.y)) return;
  const bool sweep = d.mode == kDailyDragSweep;
  // A sweep goes on outside the grid, with the slot still taken from the pointer's height. A
  // marker drag changes times only inside the grid, and a body drag never does, as it carries the
  // item to another day or the trash.
  if ((sweep || inside(s.appointments.rect, p)) && !(d.mode & kDailyDragBody) &&
      s.active_pane == kPaneAppointments) {
    const int q = slot_at(s, p.y);
    int start = TIME_TO_SLOT(a.range_start), end = end_time_slot(a.range_end);
    if (d.mode == kDailyDragStart) {
      // The start must stay before the end, which leaves at least one quarter hour.
      if (q < end) start = q;
    } else if (d.mode == kDailyDragMove) {
      start = std::clamp(q + d.grab, 0, kEndOfDaySlot - d.duration);  // the length kept at the day's ends
      end = start + d.duration;
    } else if (q > start) {
      // Serves both the end marker and the sweep. The range ends where the pointer's slot begins:
      // from slot 36 with the pointer in slot 39 it is 9:00 to 9:45. A pointer at or above the
      // start keeps the last end.
      end = q;
    }
    a.range_start = SLOT_TO_TIME(start);
    a.range_end = SLOT_TO_TIME(end);
    restore_cursor(s);
  } else {
    a.range_start = d.item_start;
    a.range_end = d.item_end;
    const bool carried = !(d.mode & kDailyDragFixed) &&
                         (inside(grid_days(s, kThisMonthGrid), p) || inside(grid_days(s, kNextMonthGrid), p) ||
                          inside(control_rect(s, kBanner), p));
    const bool target = carried || inside(control_rect(s, kTrash), p);
    // A place that takes no drop gets the "none" cursor; over a target it depends on whether the
    // item has guests.
    set_cursor(s, !target ? d.cursors.none : d.has_guests ? d.cursors.group : d.cursors.single);
  }
  d.last = p;
  win::PostMessage(s.window, MSG_DAILY_DRAG_FEEDBACK, 0, 0);
}

void DAILY_DRAG_FEEDBACK(DailyViewState& s, bool starting) {
  DailyDrag& d = s.drag;
  if (!d.mode || !s.window || s.active_pane != kPaneAppointments) return;
  const int qr = quarters(s);
  const int rows = std::max(1, s.shown_rows);
  // The latest first hour the scroll may reach. Ten rows of four quarters give (100 - 40) / 4 =
  // 15, which shows slots 60 to 100, one hour beyond midnight.
  const int limit = std::max(0, (100 - rows * qr) / 4);
  const int start = TIME_TO_SLOT(s.actions.range_start), end = end_time_slot(s.actions.range_end);
  int f = s.first_hour;
  auto end_hidden = [&] { return end > f * 4 + rows * qr && f < limit; };
  auto start_hidden = [&] { return start < f * 4 && f > 0; };
  // If the range is taller than the grid, the loop that runs last wins: the end stays visible
  // while the end is dragged, otherwise the start. With ten rows of one quarter from hour 8, slots
  // 32 to 42 show; a sweep to slot 46 moves the first hour to 9.
  if (d.mode == kDailyDragEnd || d.mode == kDailyDragSweep) {
    while (start_hidden()) --f;
    while (end_hidden()) ++f;
  } else {
    while (end_hidden()) ++f;
    while (start_hidden()) --f;
  }
  const win::RECT& pane = s.appointments.rect;
  const int h = s.view.cell_height;
  // With rows 20 pixels high, two quarters to a row, first hour 8 and the pane's top at 50, slot
  // 36 lies at 50 + 20 * 4 / 2 = 90. Slots out of view are held at the pane's edges.
  auto y_of = [&](int slot) { return std::clamp(pane.top + h * (slot - f * 4) / qr, pane.top, pane.bottom); };
  d.band.top = y_of(start);
  // At least one pixel high, even when both ends fall on the same edge.
  d.band.bottom = std::max(y_of(end), d.band.top + 1);
  win::InvalidateRect(s.window, &pane, win::FALSE);
  if (f != s.first_hour) {
    // The pointer moves with the scrolled content: from hour 8 to 9, with 20-pixel rows of two
    // quarters, it goes up 40 pixels. d.last shifts equally, so the mouse move this causes is not
    // taken for a new one.
    const int dy = (s.first_hour - f) * 4 * h / qr;
    if (!starting) {
      win::POINT cursor{};
      win::GetCursorPos(&cursor);
      win::SetCursorPos(cursor.x, cursor.y + dy);
      d.last.y += dy;
    }
    win::UpdateWindow(s.window);
    win::SendMessage(s.window, 1528, 0, f);
    // After the scroll the old band's place no longer holds, so the next paint starts from an
    // empty one.
    d.drawn_band = win::RECT{};
  }
  if (s.actions.drag_texts_shown) SHOW_DAILY_DRAG_TEXTS(s);
}

void PAINT_DAILY_DRAG_BAND(DailyViewState& s, win::HDC dc) {
  if (!s.drag.mode || s.active_pane != kPaneAppointments) return;
  // Works from the band last drawn to the one now wanted, which is why a new drag or a scroll must
  // empty drawn_band.
  INVERT_FEEDBACK_CHANGE(dc, s.drag.drawn_band, s.drag.band);
}

void DAILY_LEFT_RELEASE(DailyViewState& s, win::POINT p, win::WPARAM keys) {
  if (!s.window) return;
  DailyDrag& d = s.drag;
  // No drag is running, as after a refused press or one on a list's empty space; capture and texts
  // are still cleaned up.
  if (!d.mode) {
    if (win::GetCapture() == s.window) win::ReleaseCapture();
    win::SendMessage(s.window, MSG_HIDE_DRAG_TEXTS, 0, 0);
    return;
  }
  // Done first, because the release may open a menu, a date picker or a question, which should not
  // show a drag cursor.
  restore_cursor(s);
  if (d.mode == kDailyDragSweep) {
    release_sweep(s, p);
    end_drag(s, false);
    return;
  }
  release_item(s, p, keys);
  end_drag(s, true);
}

void SHOW_DAILY_DRAG_TEXTS(DailyViewState& s) {
  if (!s.window) return;
  // Controls, date and owner are set on the first call only; later calls during the drag refresh
  // just the times. A new date or owner therefore appears only after the texts have been hidden
  // once.
  if (!s.actions.drag_texts_shown) {
    s.actions.drag_texts_shown = true;
    show_controls(s, kBusyBar, false);
    show_controls(s, kDragTexts, true);
    const std::string date = FORMAT_DATE_TEXT(s.host->session->intl, s.actions.range_date);
    win::SetDlgItemText(s.window, 612, date.c_str());
    DragTexts t;
    t.text = [&s](int n) { return daily_text(s, n); };
    win::SetDlgItemText(s.window, 611, drag_owner_text(t, s.actions.owner_text).c_str());
  }
  // Tasks and messages have no time range to show, so a blank overwrites the previous text.
  const std::string times = s.active_pane == kPaneAppointments ? time_without_blanks(s, s.actions.range_start) + "-" +
                                                                     time_without_blanks(s, s.actions.range_end)
                                                               : std::string(" ");
  win::SetDlgItemText(s.window, 613, times.c_str());
}

void HIDE_DAILY_DRAG_TEXTS(DailyViewState& s) {
  if (!s.window) return;
  s.actions.drag_texts_shown = false;
  show_controls(s, kDragTexts, false);
  show_controls(s, kBusyBar, true);
}

bool daily_press_message(DailyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  // Meaningful for the three mouse messages only; the view's own messages ignore it.
  const win::POINT p = win::MAKEPOINT(static_cast<win::DWORD>(lParam));
  switch (message) {
    case win::WM_LBUTTONDOWN: DAILY_LEFT_PRESS(s, p); return true;
    case win::WM_MOUSEMOVE: DAILY_MOUSE_MOVE(s, p); return true;
    case win::WM_LBUTTONUP: DAILY_LEFT_RELEASE(s, p, wParam); return true;
    // wParam 1 marks the start of a drag, 0 a move within it.
    case MSG_DAILY_DRAG_FEEDBACK: DAILY_DRAG_FEEDBACK(s, wParam == 1); return true;
    case MSG_SHOW_DRAG_TEXTS: SHOW_DAILY_DRAG_TEXTS(s); return true;
    case MSG_HIDE_DRAG_TEXTS: HIDE_DAILY_DRAG_TEXTS(s); return true;
    case MSG_DAILY_COMMIT_MOVE: commit(s); return true;
    default: return false;
  }
}

}  // namespace mrv::views
