// The monthly view's mouse: a day number opens that day (the daily view, or the zoomed person's detail day), a
// drag down a day's column marks a range and its release books it, after the conflict menu when someone shown
// is busy; People and Resources choose the persons and end a zoom, the lists zoom on one.
#include <algorithm>

#include "platform/win/win16.h"
#include "store/base/bitmap.h"
#include "store/base/scratch_sets.h"
#include "store/dates/dates.h"
#include "store/directory/name_walk.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"
#include "store/users/system_activity.h"
#include "win/views/frame_commands.h"
#include "win/views/geometry/slots.h"
#include "win/views/item_actions/drag_feedback.h"
#include "win/views/item_actions/item_actions.h"
#include "win/views/monthly/monthly_controls.h"
#include "win/views/monthly/monthly_state.h"
#include "win/views/view_commands.h"

namespace mrv::views {

using namespace win;

namespace {

constexpr UINT MSG_MONTHLY_MENU_DONE = 1548;
constexpr int kTextConflicts = 593, kTextMakeAppointment = 594, kTextCancel = 595, kTextTime = 306;
constexpr int kCmdMakeAppointment = 2600, kCmdCancelBooking = 2601, kCmdFirstPerson = 6000;
constexpr UINT kAddItem = 1038, kOpenPreset = 1;
constexpr std::uint16_t kPickerFlags = 0x0C00;

int slot_at(MonthlyViewState& s, int y) { return SLOT_AT_Y(s.view, y, s.time_column, s.first_hour, quarters_per_row(s)); }

// Right and bottom edges are outside, so a point on the border of two adjoining areas belongs to
// one of them only.
bool in(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The date, the originator and the marked times under the grid while a range is marked.
void show_feedback(MonthlyViewState& s) {
  Session& session = session_of(s);
  // The three marking texts lie over the legend and the zoom label, so both are hidden first.
  ShowWindow(GetDlgItem(s.window, kMonthlyLegend), SW_HIDE);
  ShowWindow(GetDlgItem(s.window, kMonthlyZoomLabel), SW_HIDE);
  for (int id : {kMonthlyFeedbackOwner, kMonthlyFeedbackDate, kMonthlyFeedbackTime}) ShowWindow(GetDlgItem(s.window, id), SW_SHOWNA);
  DragTexts texts;
  texts.text = s.host->text;
  texts.date_text = s.host->date_text;
  texts.time_text = s.host->time_text;
  const std::string owner = drag_owner_text(texts, GET_NUMBER_NAME(session, session.client.current_user));
  SetDlgItemText(s.window, kMonthlyFeedbackOwner, owner.c_str());
  SetDlgItemText(s.window, kMonthlyFeedbackDate, s.host->date_text ? s.host->date_text(session.client.selected_date).c_str() : "");
  const std::string times = drag_times_text(texts, SLOT_TO_TIME(s.start_slot), SLOT_TO_TIME(s.end_slot));
  SetDlgItemText(s.window, kMonthlyFeedbackTime, (text_of(s, kTextTime) + times).c_str());
}

void hide_feedback(MonthlyViewState& s) {
  for (int id : {kMonthlyFeedbackOwner, kMonthlyFeedbackDate, kMonthlyFeedbackTime}) ShowWindow(GetDlgItem(s.window, id), SW_HIDE);
}

// A press on a day number acts at once; a press in the grid only starts a marking, which drag_to
// extends and release finishes. Presses elsewhere are ignored.
void press(MonthlyViewState& s, POINT p) {
  Session& session = session_of(s);
  if (in(s.numbers, p)) {
    // A day number: that day in the daily view (a column past the month's end is a day of the next month).
    DosDate date = s.month_start;
    // Columns count from 0 here: 40 pixels in with 18-pixel columns is 40 / 18 = 2 steps, the 3rd.
    STEP_DATE_FORWARD(date, (p.x - s.numbers.left) / s.column);
    if (!IS_VALID_DATE(session.range, date)) {
      MessageBeep(0);
      return;
    }
    session.client.selected_date = date;
    if (s.zoom > 0) {
      s.detail = true;
      REBUILD_MONTHLY_MAPS(s);
    } else if (HWND main = main_window_of(s)) {
      // Posted, so the command runs after this press has returned and finds selected_date already
      // set.
      PostMessage(main, WM_COMMAND, kCmdDailyMode, 0);
    }
    return;
  }
  if (!in(s.grid, p)) return;
  // The detail grid shows a single day, so the horizontal position counts only in the month grid,
  // where days start at 1.
  const int day = s.detail ? session.client.selected_date.day : (p.x - s.grid.left) / s.column + 1;
  DosDate date = s.month_start;
  ADD_DAYS(date, day - 1);
  if (day > s.days || !IS_VALID_DATE(session.range, date)) {
    MessageBeep(0);
    return;
  }
  session.client.selected_date = date;
  session.client.item_kind = kAppointments;
  s.marking = true;
  s.mark_day = day;
  // A press below the last slot is held to that slot, so the one-slot range set next still ends
  // within the day.
  s.start_slot = std::min(slot_at(s, p.y), kSlotsPerDay - 1);
  s.end_slot = s.start_slot + 1;
  s.start_y = s.last_y = p.y;
  // Capture keeps the moves and the button release coming here when the pointer leaves the window;
  // release() gives it back.
  SetCapture(s.window);
  PostMessage(s.window, MSG_MONTHLY_FEEDBACK, 0, 0);
  show_feedback(s);
}

// The end follows the pointer below the start; above it the range keeps what it had.
void drag_to(MonthlyViewState& s, POINT p) {
  // Only vertical movement matters, as the day was fixed by the press. This also drops the mouse
  // move caused by MONTHLY_FEEDBACK placing the pointer, since that has already adjusted last_y.
  if (p.y == s.last_y) return;
  const int q = slot_at(s, p.y);
  // The end slot is exclusive: start 36 with the pointer on slot 40 marks 36 to 39, four quarter
  // hours.
  if (q > s.start_slot) s.end_slot = q;
  s.last_y = p.y;
  PostMessage(s.window, MSG_MONTHLY_FEEDBACK, 0, 0);
  show_feedback(s);
}

// Books the marked range through the editor on the preset date, time and guests.
void book(MonthlyViewState& s) {
  Session& session = session_of(s);
  // A refusal books nothing, but both callers still go on to finish_booking, so the guest sets are
  // restored either way.
  if (guest_lacks_right(session, kRightCreateModify)) {
    if (s.host->guest_denied) s.host->guest_denied();
    return;
  }
  if (s.host->editor) s.host->editor->new_item_mode = true;
  if (s.host->services && s.host->services->edit_item)
    s.host->services->edit_item(s.window, kApptTemplate, MAKELONG(kAddItem, kOpenPreset), nullptr);
}

// Common end of a booking, a refusal and a cancelled menu. It puts the guest sets back as soon as
// book() returns, so the editor must be done with them by then.
void finish_booking(MonthlyViewState& s) {
  RESTORE_MONTHLY_GUEST_SETS(s);
  s.zoom = 0;
  PostMessage(s.window, MSG_REFRESH_VIEW, 0, 0);
}

void open_conflict_menu(MonthlyViewState& s) {
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING | MF_GRAYED, 0, text_of(s, kTextConflicts).c_str());
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  // A forbidden conflict leaves the entry visible but grey and without a command number, so only
  // cancelling or looking at a person remains.
  AppendMenu(menu, MF_STRING | (s.conflicts.forbidden ? MF_GRAYED : 0u), s.conflicts.forbidden ? 0 : kCmdMakeAppointment,
             text_of(s, kTextMakeAppointment).c_str());
  AppendMenu(menu, MF_STRING, kCmdCancelBooking, text_of(s, kTextCancel).c_str());
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  for (int i : s.conflicts.busy)
    AppendMenu(menu, MF_STRING, static_cast<UINT>(kCmdFirstPerson + i), s.maps.persons[static_cast<std::size_t>(i)].name.c_str());
  s.menu_up = true;
  // Cleared before the menu runs, so that closing it without a choice counts as a cancel in
  // menu_done.
  s.menu_again = s.book_now = false;
  TrackPopupMenu(menu, 0, s.screen_grid.right + 16, s.screen_grid.top, 0, s.window, nullptr);
  DestroyMenu(menu);
  // The chosen entry arrives as a WM_COMMAND of its own. Posting this message after the menu has
  // closed lets monthly_menu_command set its flags before menu_done reads them.
  PostMessage(s.window, MSG_MONTHLY_MENU_DONE, 0, 0);
}

void release(MonthlyViewState& s, POINT p) {
  Session& session = session_of(s);
  ReleaseCapture();
  s.marking = false;
  hide_feedback(s);
  InvalidateRect(s.window, nullptr, FALSE);
  SetFocus(GetDlgItem(s.window, kMonthlyFocus));
  // A plain click or a drag that ends at or above its start books nothing; it returns before the
  // guest sets are saved, so there is nothing to restore.
  if (p.y <= s.start_y) {
    PostMessage(s.window, MSG_REFRESH_VIEW, 0, 0);
    return;
  }
  ItemRecord& r = session.edit.item.record;
  r.date = r.second_date = session.client.selected_date;
  const HourMinute start = SLOT_TO_TIME(s.start_slot);
  // The hour is in the high byte and the minute in the low one: 0x091E is 9:30.
  r.start_hour = static_cast<std::uint8_t>(start >> 8);
  r.start_minute = static_cast<std::uint8_t>(start & 0xFF);
  // Duration is in quarter hours: slots 36 to 40 give 4.
  r.duration = static_cast<std::uint16_t>(std::max(1, s.end_slot - s.start_slot));
  if (s.host->editor) s.host->editor->preset_entry = true;
  // The guest sets are copied before a zoom replaces them below; RESTORE_MONTHLY_GUEST_SETS brings
  // the copies back.
  s.kept_guests.emplace(ALLOC_SCRATCH_SET(session));
  s.kept_info.emplace(ALLOC_SCRATCH_SET(session));
  **s.kept_guests = session.edit.item.guests;
  **s.kept_info = session.edit.info_guests;
  SET_MONTHLY_BUTTON_LEVELS(s, 0);
  if (s.zoom > 0) {
    // zoom is the index in persons plus 1, with 0 for no zoom. While zoomed, the booking is for
    // the current user and that person alone; number 0 and the user's own number add nobody.
    const MonthPerson& zoomed = s.maps.persons[static_cast<std::size_t>(s.zoom - 1)];
    CLEAR_USER_SET(session.edit.item.guests);
    CLEAR_USER_SET(session.edit.info_guests);
    TEST_AND_SET_BIT(session.edit.item.guests, session.client.current_user);
    if (zoomed.number != 0 && zoomed.number != session.client.current_user) TEST_AND_SET_BIT(session.edit.item.guests, zoomed.number);
  }
  s.conflicts = test_marked_range(s.maps, s.zoom, s.mark_day, s.start_slot, s.end_slot - s.start_slot);
  // With no conflict the booking is completed here. Otherwise the saved sets and the zoom stay in
  // force until menu_done.
  if (!s.conflicts.taken) {
    book(s);
    finish_booking(s);
    return;
  }
  open_conflict_menu(s);
}

void menu_done(MonthlyViewState& s) {
  // Choosing a busy person only shows that person's day, so the window is painted first and the
  // same conflicts are offered again. menu_up stays set meanwhile, which keeps the person buttons
  // and lists inactive.
  if (s.menu_again) {
    UpdateWindow(s.window);
    open_conflict_menu(s);
    return;
  }
  s.menu_up = false;
  if (s.book_now) book(s);
  finish_booking(s);
}

POINT point_of(LPARAM lParam) {
  // The casts to short keep the sign: while captured, a pointer left of or above the window gives
  // negative values, such as 0xFFFB for -5.
  return POINT{static_cast<short>(LOWORD(static_cast<DWORD>(lParam))), static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))};
}

}  // namespace

// Does nothing when no sets are kept, and drops the copies after use, so a second call cannot
// overwrite later changes.
void RESTORE_MONTHLY_GUEST_SETS(MonthlyViewState& s) {
  Session& session = session_of(s);
  if (s.kept_guests) session.edit.item.guests = **s.kept_guests;
  if (s.kept_info) session.edit.info_guests = **s.kept_info;
  s.kept_guests.reset();
  s.kept_info.reset();
}

// Scrolls by whole hours until the marked range is in view, then repaints the time column and the
// grid. The end is fitted last, so it wins over the start when the range is taller than the grid.
void MONTHLY_FEEDBACK(MonthlyViewState& s) {
  if (!s.marking) return;
  const int q = quarters_per_row(s);
  const int visible = s.rows_shown * q;
  int f = s.first_hour;
  while (f > 0 && s.start_slot < f * 4) --f;
  // With 40 slots visible from hour 8, slots 32 to 71 show; an end slot of 73 moves f to 9, as 36
  // + 40 = 76 covers it.
  const int last = std::max(0, (100 - visible) / 4);
  while (f < last && s.end_slot > f * 4 + visible) ++f;
  if (f != s.first_hour) {
    // The pointer stays on its slot as the grid moves under it by whole hours.
    POINT at{};
    GetCursorPos(&at);
    // One hour is 4 / q rows: going from hour 8 to 9 with two quarters a row moves the pointer up
    // two rows.
    const int dy = kMonthlyRowHeight * ((s.first_hour - f) * 4 / q);
    s.last_y += dy;
    // Sent, not posted, so the grid has scrolled before the pointer is moved.
    SendMessage(s.window, MSG_MONTHLY_SCROLL_TO, 0, f);
    SetCursorPos(at.x, at.y + dy);
    UpdateWindow(s.window);
  }
  InvalidateRect(s.window, &s.time_column, FALSE);
  InvalidateRect(s.window, &s.grid, FALSE);
}

void CHOOSE_MONTHLY_PERSONS(MonthlyViewState& s, int id) {
  if (s.menu_up) return;
  // While zoomed, the button only returns to everyone; it takes another press to open the picker.
  if (s.zoom > 0) {
    s.zoom = 0;
    s.detail = false;
    SendDlgItemMessage(s.window, kMonthlyPeopleList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendDlgItemMessage(s.window, kMonthlyResourceList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    InvalidateRect(s.window, nullptr, TRUE);
    return;
  }
  std::uint16_t* flags = id == kMonthlyPeople ? s.host->guest_picker_flags : s.host->member_picker_flags;
  // The picker's flags are replaced only for the time of the call and put back afterwards; a host
  // without them passes null.
  const std::uint16_t kept = flags ? *flags : 0;
  if (flags) *flags = kPickerFlags;
  if (id == kMonthlyPeople && s.host->select_guests) s.host->select_guests(s.window);
  if (id == kMonthlyResources && s.host->select_members) s.host->select_members(s.window);
  if (flags) *flags = kept;
  SetFocus(GetDlgItem(s.window, kMonthlyFocus));
  PostMessage(s.window, MSG_MONTHLY_REBUILD, 0, 0);
}

void MONTHLY_LIST_SELECTED(MonthlyViewState& s, int id) {
  if (s.menu_up) return;
  HWND list = GetDlgItem(s.window, id);
  const LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0);
  if (at < 0) return;
  // The item data is the zoom number, index plus 1, so it does not depend on the order of the
  // list.
  s.zoom = static_cast<int>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  // Clearing the other list leaves one selected person across both.
  SendDlgItemMessage(s.window, id == kMonthlyPeopleList ? kMonthlyResourceList : kMonthlyPeopleList, LB_SETCURSEL,
                     static_cast<WPARAM>(-1), 0);
  // The detail day needs new maps for the person chosen; the month view only needs repainting.
  if (s.detail) REBUILD_MONTHLY_MAPS(s);
  else InvalidateRect(s.window, nullptr, TRUE);
}

bool monthly_menu_command(MonthlyViewState& s, int id) {
  switch (id) {
    case kCmdMakeAppointment: s.book_now = true; return true;
    // Nothing to set: book_now is still false, so menu_done just finishes.
    case kCmdCancelBooking: return true;
    default:
      if (id >= kCmdFirstPerson && id < kCmdFirstPerson + static_cast<int>(s.maps.persons.size())) {
        // Command 6002 stands for persons[2] and gives zoom 3.
        s.zoom = id - kCmdFirstPerson + 1;
        s.detail = true;
        s.menu_again = true;
        REBUILD_MONTHLY_MAPS(s);
        return true;
      }
      return false;
  }
}

// Returns true when the message belongs to the mouse handling, even if it had no effect, as with a
// move while nothing is being marked.
bool monthly_press_message(MonthlyViewState& s, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: press(s, point_of(lParam)); return true;
    case WM_MOUSEMOVE:
      if (s.marking) drag_to(s, point_of(lParam));
      return true;
    case WM_LBUTTONUP:
      if (s.marking) release(s, point_of(lParam));
      return true;
    case WM_LBUTTONDBLCLK:
      if (in(s.grid, point_of(lParam))) PostMessage(s.window, WM_COMMAND, kViewCmdAdd, 0);
      return true;
    case MSG_MONTHLY_FEEDBACK: MONTHLY_FEEDBACK(s); return true;
    case MSG_MONTHLY_MENU_DONE: menu_done(s); return true;
    default: return false;
  }
}

}  // namespace mrv::views
