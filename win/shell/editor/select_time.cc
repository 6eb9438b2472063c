/*
 * Runs a modal dialog in which a start and an end time for the item being edited are picked in
 * quarter hours, by mouse on a strip that shows twelve hours, by typing or by step controls. Each
 * kind of input changes the start or end in one shared state object, has the two kept apart and
 * the text fields updated, then scrolls and repaints the strip. Quarters in which the guests are
 * busy are computed once at opening and drawn as red blocks. The edited record is read when the
 * dialog opens and written back only on OK.
 */
#include "win/shell/editor/select_time.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/win/win16.h"
#include "store/base/bitmap.h"
#include "store/schedule/free_time.h"
#include "store/schedule/group_busy.h"
#include "store/schedule/guest_sets.h"
#include "win/shell/editor/editor_support.h"
#include "win/shell/start/client.h"

namespace mrv::shell {

using namespace win;

namespace {

constexpr const char* kSelectTimeProperty = "MrvSelectTime";
constexpr UINT MSG_SELECT_TIME_PLACE = 1026;
// These values match the drag modes 1 to 3, so a mode can be passed on directly as a hint.
constexpr int kHintStart = 1, kHintEnd = 2, kHintBoth = 3;
constexpr COLORREF kDialogGrey = RGB(192, 192, 192), kBusyRed = RGB(255, 0, 0);

// Lives on the stack of the function that runs the dialog and is reached through a window property
// while the dialog is open. The end is exclusive: start 36 and end 38 mean 9:00 to 9:30.
struct SelectTime {
  ClientShell* client = nullptr;
  HWND dlg{};
  bool has_selection = false;
  bool existing_item = false;
  int start = 0, end = 2;  // quarter hours of the day: start 0..95, end 1..96
  int first_hour = 7;
  // Client x of the strip's left edge; start_x and end_x are client positions too and are derived
  // again by each call of place.
  int strip_left = 0;
  int start_x = 0, end_x = 0;
  bool end_shown = true;
  int mode = 0;  // 0 none, 1 the start, 2 the end, 3 both
  int offset_start = 0, offset_end = 0;
  SlotMap busy{};
  // -1 matches no time, so the first update writes both fields.
  int shown_start = -1, shown_end = -1;  // the times last written into the fields
  int position_start = 50, position_end = 50;
  HBITMAP scale{}, left_arrow{}, right_arrow{}, line{};
};

SelectTime* state_of(HWND dlg) { return GetPropObject<SelectTime>(dlg, kSelectTimeProperty); }
Session& session_of(SelectTime& t) { return t.client->shell.session; }

// Quarter 37 gives hour 9 and 1 * 15 minutes, so 9:15.
HourMinute time_of(int quarters) { return make_hour_minute(quarters / 4, quarters % 4 * 15); }
// The hour sits in the high byte and the minute in the low byte. Minutes round down to the
// quarter: 9:50 gives 36 + 3 = 39, which is 9:45.
int quarters_of(HourMinute t) { return (t >> 8) * 4 + (t & 0xFF) / 15; }

std::string field_text(HWND dlg, int id) {
  // Holds 16 characters and the terminator; longer input is cut off.
  char text[17] = {};
  GetDlgItemText(dlg, id, text, sizeof text);
  return text;
}

// UPDATE_SELECTION_FIELDS: the rule, then each field whose time changed (or is asked for: 4 start, 8 end).
void UPDATE_SELECTION_FIELDS(SelectTime& t, int flags) {
  // This comes first because it may push the other end as well. Comparing both times with the
  // shown ones afterwards then refreshes that field too.
  keep_selection_apart(t.start, t.end, flags);
  if (t.start != t.shown_start || (flags & 4)) {
    SetDlgItemText(t.dlg, kSelStartField, t.client->peers.format_time_short(time_of(t.start)).c_str());
    t.shown_start = t.start;
  }
  if (t.end != t.shown_end || (flags & 8)) {
    SetDlgItemText(t.dlg, kSelEndField, t.client->peers.format_time_short(time_of(t.end)).c_str());
    t.shown_end = t.end;
  }
}

// Message 1026: the arrows' places, the strip scrolled so that the moved end shows.
void place(SelectTime& t, int hint) {
  // The end is exclusive, so 20:00 (80) belongs to hour 19; without the - 1 an end on a full hour
  // would scroll one hour too far.
  const int start_hour = t.start / 4, end_hour = (t.end - 1) / 4;
  if (hint == kHintEnd || hint == kHintBoth) {
    if (end_hour >= t.first_hour + 12) t.first_hour = end_hour - 11;
    // Tested after the end, so the start wins when the range is longer than the window. For 6:00
    // to 20:00 with first hour 7, the end asks for 8, then the start sets 6.
    if (hint == kHintBoth && start_hour < t.first_hour) t.first_hour = start_hour;
  } else if (start_hour < t.first_hour) {
    t.first_hour = start_hour;
  }
  // At 12 the window reaches midnight, so it can't scroll further.
  t.first_hour = std::clamp(t.first_hour, 0, 12);
  // With first hour 7, a start of 36 lies 36 - 28 = 8 quarter widths into the strip.
  t.start_x = t.strip_left + 1 + (t.start - t.first_hour * 4) * kQuarterWidth;
  const int end_into = t.end - t.first_hour * 4;
  t.end_shown = end_into < 50;
  t.end_x = t.end_shown ? t.strip_left + 1 + end_into * kQuarterWidth : t.strip_left + kStripWidth;
}

RECT strip_rect(const SelectTime& t) { return RECT{t.strip_left, kStripTop, t.strip_left + kStripWidth, kStripTop + kStripHeight}; }

void repaint_strip(SelectTime& t) {
  const RECT r = strip_rect(t);
  // No erase is asked for, since paint fills the whole background itself.
  InvalidateRect(t.dlg, &r, FALSE);
}

void blit(HDC dc, HBITMAP bitmap, int x, int y, int w, int h, int source_x) {
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(dc, x, y, w, h, memory, source_x, 0, SRCCOPY);
  // The bitmap must leave the memory DC before the DC goes, because the same bitmaps are used for
  // later paints and deleted in finish.
  SelectObject(memory, old);
  DeleteDC(memory);
}

void paint(SelectTime& t) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(t.dlg, &ps);
  RECT client{};
  GetClientRect(t.dlg, &client);
  HBRUSH grey = CreateSolidBrush(kDialogGrey);
  FillRect(dc, &client, grey);
  DeleteObject(grey);
  SetBkMode(dc, TRANSPARENT);
  // The label controls are hidden and serve only as placeholders: their screen rectangles are
  // turned into client coordinates and the text is drawn there.
  for (auto [id, text] : {std::pair{kSelStartLabel, "Start Time:"}, std::pair{kSelEndLabel, "End Time:"}}) {
    RECT place{};
    GetWindowRect(GetDlgItem(t.dlg, id), &place);
    POINT a{place.left, place.top}, b{place.right, place.bottom};
    ScreenToClient(t.dlg, &a);
    ScreenToClient(t.dlg, &b);
    RECT r{a.x, a.y, b.x, b.y};
    HGDIOBJ font = SelectObject(dc, HFONT(SendMessage(t.dlg, WM_GETFONT, 0, 0)));
    DrawText(dc, text, -1, &r, DT_SINGLELINE | DT_LEFT | DT_NOPREFIX);
    SelectObject(dc, font);
  }
  // Scrolling only changes which part of the wide scale bitmap is copied.
  blit(dc, t.scale, t.strip_left, kStripTop, kStripWidth, kStripHeight, t.first_hour * kHourWidth + kScaleOffset);
  const int arrows_y = kStripTop + kArrowsBelow;
  if (t.has_selection) {
    const int right = t.strip_left + kStripWidth;
    const bool start_on = t.start_x >= t.strip_left && t.start_x < right;
    if (start_on) blit(dc, t.left_arrow, t.start_x, arrows_y, kQuarterWidth, 20, 0);
    // The line joins the two arrows and is clipped to the strip, so a selection running past an
    // edge is drawn up to that edge. The last piece is narrowed to what is left.
    const int line_from = std::max(t.start_x + kQuarterWidth, t.strip_left);
    const int line_to = std::min(t.end_shown ? t.end_x : right, right);
    for (int x = line_from; x < line_to; x += kQuarterWidth)
      blit(dc, t.line, x, arrows_y, std::min(kQuarterWidth, line_to - x), 20, 0);
    if (t.end_shown && t.end_x < right) blit(dc, t.right_arrow, t.end_x, arrows_y, kQuarterWidth, 20, 0);
  }
  HBRUSH red = CreateSolidBrush(kBusyRed);
  for (int q = 0; q < 48; ++q) {
    const int slot = t.first_hour * 4 + q;
    if (slot >= kSlotsPerDay || !TEST_BIT(t.busy.bits, slot)) continue;
    const int x = t.strip_left + q * kQuarterWidth;
    RECT block{x, kStripTop + kBlocksBelow, x + kQuarterWidth, kStripTop + kBlocksBelow + kBlocksHeight};
    FillRect(dc, &block, red);
  }
  DeleteObject(red);
  EndPaint(t.dlg, &ps);
}

void moved(SelectTime& t, int hint) {
  place(t, hint);
  repaint_strip(t);
}

// Decides what the press grabs and keeps it in mode until the button is released. The order of the
// tests matters: inside the range moves the whole of it, the first visible hour takes the start,
// the last one takes the end, and anywhere else the nearer end is taken, the start on a tie. The
// edge hours keep an end within reach when it is scrolled out of view.
void button_down(SelectTime& t, int x) {
  if (!t.has_selection) {
    t.mode = 1;
  } else if (x > t.start_x + 4 && x < t.end_x) {
    t.mode = 3;
  } else if (x < t.strip_left + kHourWidth) {
    t.mode = 1;
  } else if (x > t.strip_left + 44 * kQuarterWidth) {
    t.mode = 2;
  } else {
    t.mode = std::abs(x - t.start_x) <= std::abs(x - t.end_x) ? 1 : 2;
  }
  if (t.mode == 1) {
    t.start = X_TO_TIME(x, t.strip_left, t.first_hour, false);
    if (!t.has_selection) {
      // A first press makes a half-hour selection: a press on 9:00 (36) sets the end to 38, which
      // is 9:30.
      t.end = t.start + 2;
      t.has_selection = true;
    }
    UPDATE_SELECTION_FIELDS(t, 1);
  } else if (t.mode == 2) {
    t.end = X_TO_TIME(x, t.strip_left, t.first_hour, true);
    UPDATE_SELECTION_FIELDS(t, 2);
  } else {
    // Remembers where in the range it was grabbed, so that it doesn't jump to the pointer on the
    // first move.
    t.offset_start = x - t.start_x;
    t.offset_end = t.end_x - x;
  }
  // With the capture, moves outside the strip still arrive, and dragging past an edge scrolls the
  // hours.
  SetCapture(t.dlg);
  moved(t, t.mode);
}

void mouse_move(SelectTime& t, int x) {
  const int start = t.start, end = t.end;
  if (t.mode == 3) {
    // The range keeps its length while it moves.
    const int length = t.end - t.start;
    // The upper limit leaves room for the length: a range of 8 quarters can start at 88 at the
    // latest, so it stops at midnight instead of shrinking.
    t.start = std::clamp(X_TO_TIME(x - t.offset_start, t.strip_left, t.first_hour, false), 0, kSlotsPerDay - length);
    t.end = t.start + length;
    UPDATE_SELECTION_FIELDS(t, 1);
  } else if (t.mode == 1) {
    t.start = X_TO_TIME(x, t.strip_left, t.first_hour, false);
    UPDATE_SELECTION_FIELDS(t, 1);
  } else if (t.mode == 2) {
    t.end = X_TO_TIME(x, t.strip_left, t.first_hour, true);
    UPDATE_SELECTION_FIELDS(t, 2);
  }
  // Repaints only when a quarter boundary was crossed, not for each pixel of movement.
  if (t.start != start || t.end != end) moved(t, t.mode == 1 ? kHintStart : t.mode == 2 ? kHintEnd : kHintBoth);
}

// Takes over a typed time when its field loses the focus. Text that can't be parsed, or an hour
// above 24, beeps and puts the current time back.
void read_field(SelectTime& t, int id) {
  const bool start = id == kSelStartField;
  const std::optional<std::uint16_t> typed = t.client->peers.parse_time_text(field_text(t.dlg, id));
  if (!typed || (*typed >> 8) > 24) {
    MessageBeep(0);
    UPDATE_SELECTION_FIELDS(t, start ? 4 : 8);
    return;
  }
  // Hour 24 is let through so that 24:00 (96) can be an end; 24:30 gives 98 and is cut to 96. A
  // start is limited to 95 below.
  const int q = std::min(quarters_of(static_cast<HourMinute>(*typed)), kSlotsPerDay);
  if (start) t.start = std::min(q, kSlotsPerDay - 1);
  else t.end = std::max(q, 1);
  t.has_selection = true;
  // Bits 4 and 8 force the rewrite: 9:07 typed over 9:00 is still quarter 36, and without them the
  // typed text would stay.
  UPDATE_SELECTION_FIELDS(t, start ? 1 | 4 : 2 | 8);
  moved(t, start ? kHintStart : kHintEnd);
}

// Only the direction of the step control's move counts, not its position. The last position is
// kept for each control, and one move shifts the time by one quarter.
void step(SelectTime& t, int id, int position) {
  const bool start = id == kSelStepStart;
  int& last = start ? t.position_start : t.position_end;
  const bool up = STEP_DIRECTION(last, position, 0, 100) != 0;
  last = position;
  if (start) t.start = std::clamp(t.start + (up ? 1 : -1), 0, kSlotsPerDay - 1);
  else t.end = std::clamp(t.end + (up ? 1 : -1), 1, kSlotsPerDay);
  t.has_selection = true;
  UPDATE_SELECTION_FIELDS(t, start ? 1 : 2);
  moved(t, start ? kHintStart : kHintEnd);
}

void finish(SelectTime& t, bool ok) {
  if (ok) {
    ItemRecord& r = session_of(t).edit.item.record;
    r.start_hour = static_cast<std::uint8_t>(t.start / 4);
    r.start_minute = static_cast<std::uint8_t>(t.start % 4 * 15);
    // The duration is stored in quarters: 36 to 40 is written as 9, 0 and 4.
    r.duration = static_cast<std::uint16_t>(t.end - t.start);
  }
  for (HBITMAP b : {t.scale, t.left_arrow, t.right_arrow, t.line})
    if (b) DeleteObject(b);
  // Removed before the dialog ends; the dialog procedure returns FALSE for messages that find no
  // state.
  RemovePropObject(t.dlg, kSelectTimeProperty);
  EndDialog(t.dlg, 0);
}

// The strip's pictures have a fixed size: a dialog whose units came out smaller grows around them, its controls
// moved below the strip.
void fit_strip(SelectTime& t) {
  RECT client{};
  GetClientRect(t.dlg, &client);
  // The highest child must be known before anything moves, hence two passes over the children. All
  // of them shift by the same amount and keep their layout.
  int top = client.bottom;
  for (HWND c = GetWindow(t.dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(c, &r);
    POINT p{r.left, r.top};
    ScreenToClient(t.dlg, &p);
    top = std::min(top, static_cast<int>(p.y));
  }
  const int dx = std::max(0, kStripWidth + 2 * kStripTop - static_cast<int>(client.right));
  const int dy = std::max(0, kStripTop + kStripHeight + 8 - top);
  if (dx == 0 && dy == 0) return;
  for (HWND c = GetWindow(t.dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(c, &r);
    POINT p{r.left, r.top};
    ScreenToClient(t.dlg, &p);
    MoveWindow(c, p.x + dx / 2, p.y + dy, r.right - r.left, r.bottom - r.top, FALSE);
  }
  RECT w{};
  GetWindowRect(t.dlg, &w);
  // Adding the differences to the outer size leaves the frame as it is and enlarges the client
  // area by exactly dx and dy.
  MoveWindow(t.dlg, w.left, w.top, w.right - w.left + dx, w.bottom - w.top + dy, TRUE);
}

void open(SelectTime& t) {
  Session& s = session_of(t);
  for (int id : {kSelStartLabel, kSelEndLabel}) ShowWindow(GetDlgItem(t.dlg, id), SW_HIDE);
  // Must come before strip_left is computed, as it may widen the client area.
  fit_strip(t);
  RECT client{};
  GetClientRect(t.dlg, &client);
  t.strip_left = (client.right - kStripWidth) / 2;
  const HINSTANCE instance = t.client->shell.instance;
  t.scale = LoadBitmap(instance, "SELTIMEBMP");
  t.left_arrow = LoadBitmap(instance, "SELLEFTARROW");
  t.right_arrow = LoadBitmap(instance, "SELRIGHTARROW");
  t.line = LoadBitmap(instance, "SELLINE");
  const int first = s.directory.settings.default_top_hour;
  // A default hour of 0 counts as not set and gives 7.
  t.first_hour = std::clamp(first == 0 ? 7 : first, 0, 12);
  const ItemRecord& r = s.edit.item.record;
  t.start = std::min(r.start_hour * 4 + r.start_minute / 15, kSlotsPerDay - 1);
  // A duration of 0 still yields one quarter. An item at 14:30 lasting 4 quarters becomes 58 to
  // 62.
  t.end = std::clamp(t.start + static_cast<int>(r.duration), t.start + 1, kSlotsPerDay);
  if (t.has_selection) UPDATE_SELECTION_FIELDS(t, 4 | 8);
  place(t, kHintStart);
  for (int id : {kSelStepStart, kSelStepEnd}) SET_UPDOWN_RANGE(t.dlg, id, MAKELONG(0, 100));
  // The same 50 as the initial position_start and position_end, so that the first step is compared
  // with the right position.
  for (int id : {kSelStepStart, kSelStepEnd}) SendDlgItemMessage(t.dlg, id, TWM_SETPOS, 50, 0);
  t.busy = BUILD_GUESTS_BUSY_MAP(s, r.date, t.existing_item);
}

}  // namespace

// Gathers the guests and the info guests with their groups expanded, plus the remote guests, and
// asks for a single day, so the first map is the result.
SlotMap BUILD_GUESTS_BUSY_MAP(Session& session, const DosDate& date, bool existing_item) {
  BusySet set;
  const int owner = session.client.current_user;
  set.guests = EXPAND_GROUPS(session, owner, session.edit.item.guests);
  set.info = EXPAND_GROUPS(session, owner, session.edit.info_guests);
  set.remote = edited_remote_guests(session);
  if (existing_item) set.own_item = &session.edit.item.record;
  return set_busy_maps(session, set, date, 1).front();
}

int X_TO_TIME(int x, int strip_left, int first_hour, bool end) {
  const int offset = x - strip_left;
  // Division in C++ rounds toward zero, so negative offsets are adjusted to round down. One pixel
  // left of the strip gives -1, the quarter before the first visible one, which is what lets a
  // drag scroll left.
  int slot = (offset < 0 ? (offset - (kQuarterWidth - 1)) / kQuarterWidth : offset / kQuarterWidth) + first_hour * 4;
  // An end lies behind the quarter under the pointer: with first hour 7, the left edge means 28
  // (7:00) as a start and 29 (7:15) as an end.
  if (end) ++slot;
  return end ? std::clamp(slot, 1, kSlotsPerDay) : std::clamp(slot, 0, kSlotsPerDay - 1);
}

// The side just changed wins and the other gives way by one quarter: 40 and 40 become 40 and 41
// with bit 1, or 39 and 40 with bit 2. With neither bit nothing is changed.
void keep_selection_apart(int& start, int& end, int flags) {
  if (start < end) return;
  if (flags & 1) {
    start = std::min(start, kSlotsPerDay - 1);
    end = start + 1;
  } else if (flags & 2) {
    end = std::max(end, 1);
    start = end - 1;
  }
}

BOOL SELECTTIMEDLG(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SelectTime* t = ParamPtr<SelectTime>(static_cast<DWORD>(lParam));
    if (!t) return TRUE;
    t->dlg = dlg;
    SetPropObject(dlg, kSelectTimeProperty, t);
    open(*t);
    return TRUE;
  }
  SelectTime* t = state_of(dlg);
  if (!t) return FALSE;
  // Signed, because captured moves left of the client area have negative coordinates.
  const int x = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
  switch (message) {
    case WM_PAINT: paint(*t); return TRUE;
    case WM_ERASEBKGND: return TRUE;
    case WM_LBUTTONDOWN: {
      const int y = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
      const RECT r = strip_rect(*t);
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) button_down(*t, x);
      return TRUE;
    }
    case WM_MOUSEMOVE:
      if (t->mode != 0) mouse_move(*t, x);
      return TRUE;
    case WM_LBUTTONUP:
      // A mode of 0 means the press didn't begin on the strip, so no capture was taken.
      if (t->mode != 0) ReleaseCapture();
      t->mode = 0;
      return TRUE;
    case MSG_SELECT_TIME_PLACE: moved(*t, static_cast<int>(wParam)); return TRUE;
    case WM_COMMAND: {
      const int id = static_cast<int>(wParam);
      // The high word is the notification code for the fields, but the new position for the step
      // controls.
      const int note = HIWORD(static_cast<DWORD>(lParam));
      if (id == IDOK || id == IDCANCEL) finish(*t, id == IDOK);
      else if ((id == kSelStartField || id == kSelEndField) && note == EN_KILLFOCUS) read_field(*t, id);
      else if (id == kSelStepStart || id == kSelStepEnd) step(*t, id, note);
      return TRUE;
    }
    case WM_CLOSE: finish(*t, false); return TRUE;
    default: return FALSE;
  }
}

// The state can live on this stack because the dialog is modal. The result is 0 for both OK and
// Cancel; the chosen time is found in the session's edited record.
int RUN_SELECT_TIME_DLG(ClientShell& client, HWND owner, bool has_selection, bool existing_item) {
  SelectTime t;
  t.client = &client;
  t.has_selection = has_selection;
  t.existing_item = existing_item;
  ParamRef<SelectTime> ref(&t);
  DialogBoxParam(client.shell.instance, "SELECTTIMEDLG", owner, SELECTTIMEDLG, ref);
  return 0;
}

}  // namespace mrv::shell
