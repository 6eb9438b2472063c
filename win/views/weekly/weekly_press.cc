/*
 * Turns the weekly view's mouse messages into selections, drags, menus and posted commands. A
 * button press runs the hit test, which also selects the column and item under the pointer, then
 * fills s.drag and takes the capture. Mouse moves update the drag's times, date and cursor and
 * post 1540, whose handler places the feedback and scrolls the hours. The release acts on the
 * result and clears the drag; a nonzero s.drag.mode marks one as running. An item is moved by
 * storing it in pending_move and sending 1548, which leaves the result in last_move.
 */
#include "win/views/weekly/weekly_press.h"

#include <algorithm>
#include <stdexcept>

#include "platform/win/win16.h"
#include "store/base/guest_access.h"
#include "store/base/store_ui.h"
#include "store/base/texts.h"
#include "store/books/item_owner_name.h"
#include "store/dates/dates.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"
#include "win/views/daily/daily_popup_menu.h"
#include "win/views/daily/daily_press.h"
#include "win/views/frame_commands.h"
#include "win/views/geometry/slots.h"
#include "win/views/geometry/view_helpers.h"
#include "win/views/item_actions/drag_feedback.h"
#include "win/views/item_actions/item_actions.h"
#include "win/views/item_actions/item_move.h"
#include "win/views/view_commands.h"
#include "win/views/weekly/weekly_commands.h"
#include "win/views/weekly/weekly_view.h"

namespace mrv::views {
namespace {

constexpr win::UINT MSG_DRAG_FEEDBACK = 1540, MSG_COMMIT_MOVE = 1548;
constexpr int kMoveQuestionText = 619;
constexpr std::uint16_t kDeclined = 0x0020;

bool inside(const win::RECT& r, win::POINT p) { return win::PtInRect(&r, p) != 0; }

// One pixel is added on the left and the top. The columns stand 4 pixels apart, so 3 pixels
// between two of them belong to neither, and column_at gives -1 there.
win::RECT day_area(const WeeklyViewState& s, int c) {
  const win::RECT& r = s.placed.columns[c].day;
  return win::RECT{r.left - 1, r.top - 1, r.right, r.bottom};
}

win::RECT time_area(const WeeklyViewState& s) {
  const win::RECT& r = s.placed.time_column;
  return win::RECT{r.left - 1, r.top - 1, r.right, r.bottom};
}

// A column past the installed range is still found here; callers ask weekly_column_date whether it
// has a date.
int column_at(const WeeklyViewState& s, win::POINT p) {
  for (int c = 0; c < kWeekColumns; ++c)
    if (inside(day_area(s, c), p)) return c;
  return -1;
}

// Held to 1 to 4, because feedback divides by it.
int quarters(const WeeklyViewState& s) { return std::clamp(s.host->quarters_per_row, 1, 4); }

// The selected column can stand for any other, since the layout gives all day areas the same top
// and height.
int slot_at(const WeeklyViewState& s, int y) {
  return SLOT_AT_Y(s.view, y, day_area(s, std::clamp(s.selected_column, 0, kWeekColumns - 1)), s.first_hour,
                   quarters(s));
}

win::RECT control_rect(const WeeklyViewState& s, int id) { return shown_item_rect(s.window, id); }

DragTexts drag_texts(const WeeklyViewState& s) {
  return DragTexts{s.host->text, s.host->date_text, s.host->time_text};
}

// The first call of a drag swaps controls 602, 604 and 601 for 611 to 613 and fills all three;
// later calls rewrite only the times. A date that changes during the drag must be written to 612
// separately, as move does.
void show_texts(WeeklyViewState& s) {
  if (!s.window) return;
  const DragTexts t = drag_texts(s);
  if (!s.drag.texts_shown) {
    for (int id : {602, 604, 601}) win::ShowWindow(win::GetDlgItem(s.window, id), win::SW_HIDE);
    win::SetDlgItemText(s.window, 611, drag_owner_text(t, s.drag.owner_text).c_str());
    win::SetDlgItemText(s.window, 612, s.host->date_text ? s.host->date_text(s.drag.new_date).c_str() : "");
    for (int id : {611, 612, 613}) win::ShowWindow(win::GetDlgItem(s.window, id), win::SW_SHOWNA);
    s.drag.texts_shown = true;
  }
  win::SetDlgItemText(s.window, 613, drag_times_text(t, s.drag.start, s.drag.end).c_str());
}

// Does nothing unless show_texts made the swap, so it can be called whether or not the texts are
// up.
void hide_texts(WeeklyViewState& s) {
  if (!s.window || !s.drag.texts_shown) return;
  for (int id : {611, 612, 613}) win::ShowWindow(win::GetDlgItem(s.window, id), win::SW_HIDE);
  for (int id : {602, 604, 601}) win::ShowWindow(win::GetDlgItem(s.window, id), win::SW_SHOWNA);
  s.drag.texts_shown = false;
}

std::string owner_name(const WeeklyViewState& s, int user) {
  return s.host->user_name ? s.host->user_name(user) : std::to_string(user);
}

bool movable(const WeeklyViewState& s, const ItemRecord& item) {
  return item.owner == s.host->session->client.current_user && item.originator_offset == 0 &&
         !(item.flags & kItemNotice);
}

// The class cursor is saved only at the first change, so a second change cannot save a drag cursor
// in its place. The class word is shared by all windows of the class, which is why restore_cursor
// has to put it back.
void set_cursor(WeeklyViewState& s, win::HCURSOR cursor) {
  if (!cursor || cursor == s.drag.cursor) return;
  if (!s.drag.saved_class_cursor)
    s.drag.saved_class_cursor = win::HCURSOR(win::GetClassWord(s.window, win::GCW_HCURSOR));
  s.drag.cursor = cursor;
  win::SetCursor(cursor);
  win::SetClassWord(s.window, win::GCW_HCURSOR, static_cast<win::WORD>(cursor));
}

void restore_cursor(WeeklyViewState& s) {
  if (s.drag.saved_class_cursor) {
    win::SetClassWord(s.window, win::GCW_HCURSOR, static_cast<win::WORD>(s.drag.saved_class_cursor));
    win::SetCursor(s.drag.saved_class_cursor);
  }
  s.drag.saved_class_cursor = win::HCURSOR{};
  s.drag.cursor = win::HCURSOR{};
}

// With the capture, moves and the release reach the view even when the pointer has left it. The
// flag lets end_drag release only a capture taken here.
void start_capture(WeeklyViewState& s) {
  win::SetCapture(s.window);
  s.drag.captured = true;
}

// A return before mode is set starts no drag, so the moves and the release that follow are
// ignored.
void press(WeeklyViewState& s, win::POINT p) {
  Session& session = *s.host->session;
  const int hit = WEEKLY_HIT_TEST(s, p);
  s.drag.hit = hit;
  win::UpdateWindow(s.window);
  // A guest without the create right may press items only; one with the short-descriptions right
  // is refused everywhere.
  if (session.client.guest_access &&
      (!((hit & kWeeklyHitItem) || (session.client.guest_rights & kRightCreateModify)) ||
       (session.client.guest_rights & kRightShortDescriptions))) {
    SHOW_GUEST_DENIED(session);
    return;
  }
  const int c = column_at(s, p);
  if (c < 0 || !weekly_column_date(s, c)) return;
  WeeklyDrag& d = s.drag;
  // Kept because the drag can select other columns, while the item stays in this one's list;
  // release_item comes back here to pick it.
  d.start_column = s.selected_column;
  if (hit & kWeeklyHitItem) {
    const ItemRecord* item = PICK_WEEKLY_ITEM(s);
    if (!item) return;
    const WeeklyColumn& col = s.columns[s.selected_column];
    if (hit & kWeeklyHitTop) d.mode = kDragStart;
    else if (hit & kWeeklyHitBottom) d.mode = kDragEnd;
    else if (hit & kWeeklyHitMiddle) d.mode = kDragMove;
    else {
      // A body drag can change the date but not the times; with kDragFixed added it changes
      // neither.
      d.mode = kDragBody | (movable(s, *item) && !(item->flags & kItemNotice) ? 0 : kDragFixed);
      d.hit |= kWeeklyHitBody;
    }
    d.box = col.layout.box[col.selected];
    const win::RECT time = time_area(s);
    // The band marks the same height in the time column as the box does in the day.
    d.band = win::RECT{time.left, d.box.top, time.right, d.box.bottom};
    d.drawn_box = d.drawn_band = win::RECT{};
    d.start = make_hour_minute(item->start_hour, item->start_minute);
    d.end = GET_END_TIME(*item);
    // An item of no duration is dragged as one slot, a quarter of an hour.
    d.duration = std::max<int>(1, item->duration);
    d.has_guests = (item->flags & kItemHasGuests) || item->remote_list_offset != 0;
    d.new_date = item->date;
    d.owner_text = GET_ITEM_OWNER_NAME(*s.host->session, *item);
    show_texts(s);
    // The distance from the pointer back to the item's start, so the item does not jump to the
    // pointer. An item at 9:00 (slot 36) held at 9:30 (slot 38) gives -2; with the pointer at slot
    // 44 it then starts at 42, 10:30.
    d.grab = TIME_TO_SLOT(d.start) - slot_at(s, p.y);
    d.last = p;
    win::SendMessage(s.window, MSG_DRAG_FEEDBACK, 1, 0);
    start_capture(s);
    return;
  }
  d.mode = kDragMark;
  d.box = day_area(s, c);
  d.band = time_area(s);
  d.drawn_box = d.drawn_band = win::RECT{};
  // Capped so that a press at the very bottom still leaves one whole slot before the end of the
  // day.
  const int slot = std::min(slot_at(s, p.y), kEndOfDaySlot - 1);
  d.start = SLOT_TO_TIME(slot);
  d.end = SLOT_TO_TIME(slot + 1);
  d.duration = 1;
  d.start_y = p.y;
  d.last = p;
  d.has_guests = false;
  session.client.item_kind = kAppointments;
  // Posted, so it is handled after this press has set the date, the owner and the texts.
  win::PostMessage(s.window, MSG_DRAG_FEEDBACK, 1, 0);
  d.new_date = session.client.selected_date;
  d.owner_text = owner_name(s, session.client.current_user);
  show_texts(s);
  start_capture(s);
}

void move(WeeklyViewState& s, win::POINT p) {
  WeeklyDrag& d = s.drag;
  // A move message to the same place is dropped. This also covers the one caused when feedback
  // shifts the pointer, as it shifts d.last by the same amount.
  if (!d.mode || (p.x == d.last.x && p.y == d.last.y)) return;
  const int q = slot_at(s, p.y);
  int start = TIME_TO_SLOT(d.start), end = end_time_slot(d.end);
  if (d.mode != kDragMark) {
    if (d.mode & kDragFixed) {
      set_cursor(s, s.cursors.none);
    } else {
      const int c = column_at(s, p);
      const win::HCURSOR carried = d.has_guests ? s.cursors.group : s.cursors.single;
      if (c >= 0 && weekly_column_date(s, c)) {
        restore_cursor(s);
        if (c != s.selected_column) {
          // The column changes only when this message ends, so the new date and the box's sides
          // are taken from c here and not from the selected column.
          REQUEST_WEEKLY_COLUMN(s, c);
          d.new_date = *weekly_column_date(s, c);
          const win::RECT area = day_area(s, c);
          d.box.left = area.left;
          d.box.right = area.right;
          win::SetDlgItemText(s.window, 612, s.host->date_text ? s.host->date_text(d.new_date).c_str() : "");
        }
      } else if (inside(control_rect(s, 2810), p) || inside(control_rect(s, 519), p)) {
        set_cursor(s, carried);
      } else {
        set_cursor(s, s.cursors.none);
      }
    }
  }
  if (d.mode == kDragStart) {
    // A pointer at or past the end leaves the last accepted start, so the item keeps at least one
    // slot; the end is guarded against the start in the same way below.
    if (q < end) start = q;
  } else if (d.mode == kDragMove) {
    // The whole item is held inside the day: the clamp is on the start and the length stays as it
    // was at the press.
    start = std::clamp(q + d.grab, 0, kEndOfDaySlot - d.duration);
    end = start + d.duration;
  } else if (d.mode == kDragEnd || d.mode == kDragMark) {
    // The start of a mark stays where the button went down, so a range grows downwards only.
    if (q > start) end = q;
  }
  d.start = SLOT_TO_TIME(start);
  d.end = SLOT_TO_TIME(end);
  win::PostMessage(s.window, MSG_DRAG_FEEDBACK, 0, 0);
  d.last = p;
}

// 1540: the feedback's place from the times, the grid scrolled to keep them in sight (the pointer with it).
void feedback(WeeklyViewState& s) {
  WeeklyDrag& d = s.drag;
  if (!d.mode) return;
  const int qr = quarters(s);
  const int rows = std::max(1, s.shown_rows);
  // The highest first hour the scroll may reach: 18 rows of two quarters give (100 - 36) / 4 = 16,
  // and zero when the rows cover it all.
  const int limit = std::max(0, (100 - rows * qr) / 4);
  const int start = TIME_TO_SLOT(d.start), end = end_time_slot(d.end);
  int f = s.first_hour;
  auto end_hidden = [&] { return end > f * 4 + rows * qr && f < limit; };
  auto start_hidden = [&] { return start < f * 4 && f > 0; };
  // The loop that runs last wins when the range is taller than the grid: the end stays in sight
  // while an end is dragged or a range marked, otherwise the start does.
  if (d.mode == kDragEnd || d.mode == kDragMark) {
    while (start_hidden()) --f;
    while (end_hidden()) ++f;
  } else {
    while (end_hidden()) ++f;
    while (start_hidden()) --f;
  }
  // A column just asked for is not selected yet, so the request goes first.
  const win::RECT column = day_area(s, std::clamp(s.requested_column >= 0 ? s.requested_column : s.selected_column,
                                                  0, kWeekColumns - 1));
  const int h = s.view.cell_height;
  // With first hour 8, 20-pixel cells and two quarters a row, slot 36 lies (36 - 32) * 20 / 2 = 40
  // pixels below the top. Slots out of sight are held to the column's edges.
  auto y_of = [&](int slot) { return std::clamp(column.top + h * (slot - f * 4) / qr, column.top, column.bottom); };
  d.box.top = y_of(start);
  d.box.bottom = std::max(y_of(end), d.box.top + 1);
  d.band.top = d.box.top;
  d.band.bottom = d.box.bottom;
  win::InvalidateRect(s.window, &column, win::FALSE);
  const win::RECT time = time_area(s);
  win::InvalidateRect(s.window, &time, win::FALSE);
  if (f != s.first_hour) {
    // Worked out before the scroll changes first_hour. From hour 8 to 9 in the same grid it is
    // -40, so the pointer goes up with the rows and stays on its slot.
    const int dy = (s.first_hour - f) * 4 * h / qr;
    win::POINT cursor{};
    win::GetCursorPos(&cursor);
    win::SetCursorPos(cursor.x, cursor.y + dy);
    d.last.y += dy;
    SCROLL_WEEKLY_HOURS(s, 2, f);
    d.drawn_box = d.drawn_band = win::RECT{};
    win::UpdateWindow(s.window);
  }
  if (d.texts_shown) show_texts(s);
}

// With mode at zero, a 1540 still waiting in the queue finds no drag and draws nothing.
void end_drag(WeeklyViewState& s) {
  s.drag.mode = 0;
  if (s.drag.captured) win::ReleaseCapture();
  s.drag.captured = false;
  hide_texts(s);
  s.drag.drawn_box = s.drag.drawn_band = win::RECT{};
  s.repaint_mask = kAllColumns;
  win::InvalidateRect(s.window, nullptr, win::FALSE);
}

// Sent, not posted, so the columns are loaded again when this returns.
void reload_all(WeeklyViewState& s) {
  s.reload_mask = kAllColumns;
  win::SendMessage(s.window, MSG_WEEKLY_RELOAD, 0, 0);
}

// A range marked downwards: a new appointment there, or the menu when it meets one.
void release_mark(WeeklyViewState& s, win::POINT p) {
  Session& session = *s.host->session;
  WeeklyDrag& d = s.drag;
  // A plain click, or a drag upwards, creates nothing.
  if (p.y <= d.start_y) return;
  ItemRecord& preset = session.edit.item.record;
  // The record and the three guest sets below are cleared first, so nothing of the item edited
  // before gets into the new one.
  preset = ItemRecord{};
  preset.date = session.client.selected_date;
  // The hour is the high byte and the minute the low one: 0x091E is 9:30.
  preset.start_hour = static_cast<std::uint8_t>(d.start >> 8);
  preset.start_minute = static_cast<std::uint8_t>(d.start & 0xFF);
  preset.duration = static_cast<std::uint8_t>(std::max(1, end_time_slot(d.end) - TIME_TO_SLOT(d.start)));
  if (s.host->editor) s.host->editor->preset_entry = true;
  CLEAR_USER_SET(session.edit.loaded_guests);
  CLEAR_USER_SET(session.edit.item.guests);
  CLEAR_USER_SET(session.edit.info_guests);
  const WeeklyColumn& col = s.columns[s.selected_column];
  bool met = false;
  // Declined, deleted, notice and FYI items do not count as meeting the range.
  for (int i = 0; i < col.list.size() && !met; ++i) {
    const ItemRecord& a = col.list[i];
    met = overlaps_range(a, d.start, d.end) && !(a.flags & (kDeclined | kItemDeleted | kItemNotice)) &&
          !(a.flags2 & kItem2Fyi);
  }
  s.range_start = d.start;
  s.range_end = d.end;
  if (met && s.create_menu) {
    win::POINT at{p.x + 2, p.y + 2};
    win::ClientToScreen(s.window, &at);
    win::TrackPopupMenu(win::GetSubMenu(s.create_menu, 0), win::TPM_LEFTALIGN | win::TPM_RIGHTBUTTON, at.x, at.y, 0,
                        s.window, nullptr);
  } else {
    // Posted, so release has ended the drag before the command runs.
    win::PostMessage(s.window, win::WM_COMMAND, kViewCmdAdd, 0x10000);
  }
}

void release_item(WeeklyViewState& s, win::POINT p, win::WPARAM keys) {
  Session& session = *s.host->session;
  WeeklyDrag& d = s.drag;
  // Back to the column the drag began in, and the pending request dropped, so that the pick finds
  // the dragged item and the column does not change again at the end of the message.
  APPLY_WEEKLY_COLUMN(s, d.start_column);
  s.requested_column = -1;
  const ItemRecord* picked = PICK_WEEKLY_ITEM(s);
  if (!picked) return;
  // A copy, so the old values hold through the dialogs and messages below.
  const ItemRecord item = *picked;
  const bool fixed = (d.mode & kDragFixed) != 0;
  if (inside(control_rect(s, 2810), p)) {
    // A drop here is left to the command, for a fixed item too, and the dragged times are not
    // used.
    win::PostMessage(s.window, win::WM_COMMAND, kViewCmdDropped, 0);
    return;
  }
  if (inside(control_rect(s, 519), p)) {
    if (fixed || !s.host->services || !s.host->services->pick_date) return;
    const std::optional<DosDate> picked_date = s.host->services->pick_date(s.window, item.date);
    if (!picked_date) return;
    d.new_date = *picked_date;
  } else if (column_at(s, p) < 0) {
    return;  // dropped outside the days: nothing moves
  }
  const HourMinute start = make_hour_minute(item.start_hour, item.start_minute), end = GET_END_TIME(item);
  // A simple click on an item ends here, before any rights test or question.
  if (d.start == start && d.end == end && d.new_date == item.date) return;
  if (guest_lacks_right(session, kRightCreateModify)) {
    SHOW_GUEST_DENIED(session);
    return;
  }
  if (fixed) return;
  // Taken from the dragged times, since d.duration is still the length at the press. From 9:00 to
  // 10:30 it is 6.
  const int duration = std::max(1, end_time_slot(d.end) - TIME_TO_SLOT(d.start));
  if (d.has_guests) {
    const std::string line =
        move_question_line(drag_texts(s), item.date, start, end, d.new_date, d.start, d.end);
    const std::string title =
        s.host->text ? s.host->text(kMoveQuestionText) : std::string(text_by_number(kMoveQuestionText));
    if (session.ui.show_message(title, line, MessageKind::kQuestion) != kKeyOk) {
      // Any answer but OK keeps the item as stored, and the reload shows it at its old place.
      reload_all(s);
      return;
    }
  }
  ItemMove m;
  m.item = item;
  m.date = d.new_date;
  m.start = d.start;
  m.duration = duration;
  // Shift counts as it stands at the release, not at the press.
  m.copy = (keys & win::MK_SHIFT) != 0;
  // Cleared before the commit, so mouse or feedback messages handled meanwhile do not touch the
  // drag.
  d.mode = 0;
  s.pending_move = m;
  {
    WaitCursor wait(session.ui);
    // The handler reads pending_move and has finished when this returns, so the wait cursor lasts
    // for the whole commit.
    win::SendMessage(s.window, MSG_COMMIT_MOVE, keys, 0);
  }
  // The commit put the selected date back to the starting column, so this is true when the item
  // went to another day, and the view follows it.
  if (!(d.new_date == session.client.selected_date)) SET_WEEKLY_DATE(s, d.new_date);
  reload_all(s);
}

// The drag is ended here after either branch, so the early returns in release_item and
// release_mark need no cleanup of their own.
void release(WeeklyViewState& s, win::POINT p, win::WPARAM keys) {
  WeeklyDrag& d = s.drag;
  if (!d.mode) return;
  restore_cursor(s);
  if (d.mode == kDragMark) release_mark(s, p);
  else release_item(s, p, keys);
  end_drag(s);
}

// Windows sends one more button release after the double click; it finds no drag and does nothing.
void double_click(WeeklyViewState& s, win::POINT p) {
  Session& session = *s.host->session;
  const int hit = WEEKLY_HIT_TEST(s, p);
  if (hit & kWeeklyHitItem) {
    win::PostMessage(s.window, win::WM_COMMAND, kViewCmdModify, 0);
    return;
  }
  const int c = column_at(s, p);
  if (c < 0) return;
  if (!weekly_column_date(s, c)) {
    win::MessageBeep(0);
    return;
  }
  // Capped at the last slot of the day, since the new appointment is one slot long.
  const HourMinute start = SLOT_TO_TIME(std::min(SLOT_AT_Y(s.view, p.y, day_area(s, c), s.first_hour, quarters(s)),
                                                 kEndOfDaySlot - 1));
  ItemRecord& preset = session.edit.item.record;
  preset = ItemRecord{};
  preset.date = *weekly_column_date(s, c);
  preset.start_hour = static_cast<std::uint8_t>(start >> 8);
  preset.start_minute = static_cast<std::uint8_t>(start & 0xFF);
  preset.duration = 1;
  if (s.host->editor) s.host->editor->preset_entry = true;
  CLEAR_USER_SET(session.edit.loaded_guests);
  CLEAR_USER_SET(session.edit.item.guests);
  CLEAR_USER_SET(session.edit.info_guests);
  win::PostMessage(s.window, win::WM_COMMAND, kViewCmdAdd, 0x10000);
}

void right_button(WeeklyViewState& s, win::POINT p, bool shift) {
  Session& session = *s.host->session;
  if (s.list_open) return;
  const int hit = WEEKLY_HIT_TEST(s, p);
  const int c = column_at(s, p);
  if (shift) {
    // With Shift the column itself chooses the list: the second gives appointments, the third
    // tasks, the fifth e-notes, and the other two nothing.
    static constexpr int kKinds[kWeekColumns] = {0, kAppointments, kTasks, 0, kENotes};
    if (c < 0 || !kKinds[c]) return;
    session.client.item_kind = kKinds[c];
    win::PostMessage(win::GetParent(s.window), win::WM_COMMAND, kCmdListMode, 0);
    return;
  }
  // The time column counts as day too, so a click there opens the menu without an item.
  if (!(hit & kWeeklyHitDay)) return;
  DailyMenuQuery q;
  q.pane = 1;
  if (hit & kWeeklyHitItem) {
    if (const ItemRecord* item = PICK_WEEKLY_ITEM(s)) {
      const WeeklyColumn& col = s.columns[s.selected_column];
      q.on_item = true;
      // A selection beyond the laid-out items has no flags to read and gives class 0.
      q.icon_class = col.selected < kLayoutItems && (col.layout.flags[col.selected] & kBoxIcon)
                         ? col.layout.flags[col.selected] & kBoxIconClasses
                         : 0;
      WeeklyDrag& d = s.drag;
      d.start = make_hour_minute(item->start_hour, item->start_minute);
      d.end = GET_END_TIME(*item);
      d.new_date = item->date;
      d.owner_text = GET_ITEM_OWNER_NAME(session, *item);
      // The texts are borrowed without a drag: mode stays zero, and they are hidden again once the
      // menu has closed.
      show_texts(s);
    }
  }
  win::POINT at{p.x + 2, p.y + 2};
  win::ClientToScreen(s.window, &at);
  win::HMENU menu = BUILD_VIEW_MENU(
      DAILY_MENU_ENTRIES(q), [&s](int n) { return s.host->text ? s.host->text(n) : std::string(text_by_number(n)); },
      s.drawing);
  win::TrackPopupMenu(menu, win::TPM_LEFTALIGN | win::TPM_RIGHTBUTTON, at.x, at.y, 0, s.window, nullptr);
  win::DestroyMenu(menu);
  hide_texts(s);
}

}  // namespace

// More than a test: it selects the column under the pointer and the first shown item whose box
// holds it. Callers rely on this when they pick the item afterwards.
int WEEKLY_HIT_TEST(WeeklyViewState& s, win::POINT p) {
  int hit = 0;
  const int c = column_at(s, p);
  if (inside(time_area(s), p)) hit |= kWeeklyHitDay;
  if (c < 0) return hit;
  hit |= kWeeklyHitDay;
  if (!weekly_column_date(s, c)) return hit;  // a column past the installed range is never selected
  if (c != s.selected_column) APPLY_WEEKLY_COLUMN(s, c);
  WeeklyColumn& col = s.columns[c];
  for (int i = 0; i < col.list.size() && i < kLayoutItems; ++i) {
    if (col.layout.column[i] == kNotPlaced || !(col.layout.flags[i] & kBoxShown)) continue;
    const win::RECT& box = col.layout.box[i];
    if (!inside(box, p)) continue;
    win::SendMessage(s.window, MSG_SELECT_APPOINTMENT, 0, i);
    win::UpdateWindow(s.window);
    hit |= kWeeklyHitItem;
    // The bar is the left 7 pixels of a box at least one cell high. In a box 40 high, offsets 0 to
    // 4 are the top, 34 to 39 the bottom and those between the middle.
    if (box.bottom - box.top >= s.view.cell_height && p.x - box.left < 7 && (col.layout.flags[i] & kBoxMarkerBar)) {
      if (p.y - box.top <= 4) hit |= kWeeklyHitTop;
      else if (box.bottom - p.y <= 6) hit |= kWeeklyHitBottom;
      else hit |= kWeeklyHitMiddle;
    }
    break;
  }
  return hit;
}

MoveResult COMMIT_WEEKLY_MOVE(WeeklyViewState& s, const ItemMove& move) {
  const int column = s.selected_column;
  const MoveResult result = COMMIT_ITEM_MOVE(*s.host->session, move);
  s.host->session->edit.item.record = ItemRecord{};
  APPLY_WEEKLY_COLUMN(s, column);  // SelectedDate from the column again
  return result;
}

bool weekly_press_message(WeeklyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  const win::POINT p = win::MAKEPOINT(static_cast<win::DWORD>(lParam));
  switch (message) {
    case MSG_WEEKLY_HIT_TEST: {
      // The selection is made even when the result cannot be written; a bad pointer in wParam is
      // passed over and the message still counts as taken.
      const int hit = WEEKLY_HIT_TEST(s, p);
      try {
        if (int* out = win::ParamPtr<int>(static_cast<win::DWORD>(wParam))) *out = hit;
      } catch (const std::logic_error&) {
      }
      return true;
    }
    case win::WM_LBUTTONDOWN: press(s, p); return true;
    case win::WM_MOUSEMOVE: move(s, p); return true;
    case win::WM_LBUTTONUP: release(s, p, wParam); return true;
    case win::WM_LBUTTONDBLCLK: double_click(s, p); return true;
    case win::WM_RBUTTONDOWN: right_button(s, p, (wParam & win::MK_SHIFT) != 0); return true;
    case MSG_DRAG_FEEDBACK: feedback(s); return true;
    case MSG_SHOW_DRAG_TEXTS: show_texts(s); return true;
    case MSG_HIDE_DRAG_TEXTS: hide_texts(s); return true;
    case MSG_COMMIT_MOVE:
      if (s.pending_move) s.last_move = COMMIT_WEEKLY_MOVE(s, *s.pending_move);
      // Emptied after use, so a second 1548 does not repeat the move.
      s.pending_move.reset();
      return true;
  }
  return false;
}

}  // namespace mrv::views
