/*
 * Turns the weekly view's commands, keys, scroll messages and timer ticks into changes of
 * WeeklyViewState and into messages to the view or the main window. weekly_command_message
 * translates keys and scroll codes and hands WM_COMMAND to command, which leaves the numbers it
 * does not know to header_command. Changes are gathered in reload_mask and repaint_mask, one bit
 * per column, and these must be set before the message or invalidation that acts on them. Work on
 * the selected item goes through an ItemActionView built for each command. The timer side drives
 * the blinking button, the trash animation, the idle refresh and the activity poll.
 */
#include "win/views/weekly/weekly_commands.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/win/win16.h"
#include "store/books/book_reader.h"
#include "store/books/day_index.h"
#include "store/dates/dates.h"
#include "store/users/access_tests.h"
#include "store/users/activity_queue.h"
#include "win/kit/shell.h"
#include "win/views/frame_commands.h"
#include "win/views/geometry/view_helpers.h"
#include "win/views/item_actions/item_actions.h"
#include "win/views/item_text/item_menu.h"
#include "win/views/month_grid/month_grid.h"
#include "win/views/month_grid/packed_date.h"
#include "win/views/navigator/navigator.h"
#include "win/views/view_commands.h"
#include "win/views/weekly/weekly_view.h"

namespace mrv::views {
namespace {

// These are window messages, a separate number space from the WM_COMMAND ids: 1045 here is the
// Enter key, while 1045 as a command is kReviewSkip.
constexpr win::UINT kTabKey = 1084, kLineDown = 1031, kLineUp = 1032, kDayBack = 1033, kDayOn = 1034,
                    kEnterKey = 1045, kAcceptKey = 1556, kDeclineKey = 1557;
constexpr win::UINT kNewActivity = 1065, kTypeDate = 1072, kCopyItem = 1073, kScrollBy = 1526,
                    kScrollTrack = 1527, kScrollTo = 1528, kMoveDays = 1549, kThumbTrack = 1550,
                    kThumbTo = 1551;
constexpr int kClock = 58, kNewActivityButton = 2809, kTrashButton = 2810;
// Counted in timer ticks of 125 ms: 2400 ticks are 300 seconds and 75 are a little over 9 seconds.
constexpr int kIdleTicks = 2400, kPollTicks = 75;

win::HWND main_window(const WeeklyViewState& s) { return s.window ? win::GetParent(s.window) : win::HWND{}; }

void post(WeeklyViewState& s, win::UINT message, win::WPARAM wParam = 0, win::LPARAM lParam = 0) {
  if (s.window) win::PostMessage(s.window, message, wParam, lParam);
}

// The bits are added to those already waiting. The message is sent, not posted, so it has been
// handled when this returns; without a window the bits simply stay set.
void reload(WeeklyViewState& s, int mask) {
  s.reload_mask |= mask;
  if (s.window) win::SendMessage(s.window, MSG_WEEKLY_RELOAD, 0, 0);
}

void reload_selected(WeeklyViewState& s) {
  reload(s, 1 << std::clamp(s.selected_column, 0, kWeekColumns - 1));
  APPLY_WEEKLY_COLUMN(s, s.selected_column);  // the strip anew
}

void invalidate_columns(WeeklyViewState& s) {
  s.repaint_mask = kAllColumns;
  if (s.window) win::InvalidateRect(s.window, nullptr, win::FALSE);
}

// Returns the shared navigator host, or the caller's bare one holding just the session. The caller
// must keep the bare host alive for as long as it uses the reference.
NavigatorHost& navigation(WeeklyViewState& s, NavigatorHost& bare) {
  if (NavigatorHost* nav = navigator_host()) return *nav;
  bare.session = s.host->session;
  return bare;
}

// Today is read afresh before it is used; the other commands step from the selected date. A result
// outside the book's range beeps and leaves the view where it is.
void go_to_command(WeeklyViewState& s, int command) {
  Session& session = *s.host->session;
  DosDate d = session.client.selected_date;
  if (command == kCmdToday) {
    if (s.host->read_today) s.host->read_today();
    if (!s.host->today) return;
    d = *s.host->today;
  } else {
    NavigatorHost bare;
    NAVIGATION_DATE(navigation(s, bare), command, d);
  }
  if (!IS_VALID_DATE(session.range, d) || !book_day_of(session.range, d)) {
    win::MessageBeep(0);
    return;
  }
  SET_WEEKLY_DATE(s, d);
}

void type_date(WeeklyViewState& s) {
  NavigatorHost bare;
  NavigatorHost& nav = navigation(s, bare);
  if (s.window) TYPE_NAVIGATOR_DATE(nav, s.window);
}

void pick_date(WeeklyViewState& s) {
  DailyServices* sv = s.host->services;
  const DosDate from = s.host->session->client.selected_date;
  if (!sv || !sv->pick_date) return;
  const std::optional<DosDate> picked = sv->pick_date(s.window, from);
  // Posted only for a date that differs from the starting one, so cancelling or choosing the same
  // day does not reload the week.
  if (picked && !(*picked == from) && s.window) win::PostMessage(s.window, MSG_SET_DATE, 0, PACK_DATE(*picked));
}

void other_user(WeeklyViewState& s) {
  if (s.host->services && s.host->services->pick_user_to_view) s.host->services->pick_user_to_view();
  if (!s.window) return;
  // The user's reload is sent and so finishes before the posted refresh is handled.
  win::SendMessage(s.window, MSG_RELOAD_USER, 0, 0);
  win::PostMessage(s.window, MSG_REFRESH_VIEW, 0, 0);
}

// With send set, the main window has finished the command when the call returns, so the refresh
// follows it. The date is saved first and put back after printing reports, which keeps the view on
// its day if the command moved it.
void to_main_window(WeeklyViewState& s, int command, bool send) {
  Session& session = *s.host->session;
  const DosDate date = session.client.selected_date;
  if (win::HWND main = main_window(s)) {
    if (send) win::SendMessage(main, win::WM_COMMAND, static_cast<win::WPARAM>(command), 0);
    else win::PostMessage(main, win::WM_COMMAND, static_cast<win::WPARAM>(command), 0);
  }
  if (command == kCmdPrintReports) session.client.selected_date = date;
  if (send) post(s, MSG_REFRESH_VIEW);
}

// One hour of the strip is 28 pixels wide, so a strip of 280 pixels shows 10 hours.
int strip_hours(const WeeklyViewState& s) { return (s.placed.strip.right - s.placed.strip.left) / 28; }

// Moves the strip by two hours and then the grid to match. With 10 hours shown, the first hour
// cannot pass 14, so the strip ends at 24.
void step_strip(WeeklyViewState& s, bool right) {
  const int hours = std::max(1, strip_hours(s));
  const int before = s.strip_first_hour;
  if (right) s.strip_first_hour = std::min(s.strip_first_hour + 2, std::max(0, 24 - hours));
  else s.strip_first_hour = std::max(0, s.strip_first_hour - 2);
  if (s.window) REPAINT_DLG_CONTROL(s.window, 604, false);
  // A step left at the start of the day changes nothing and ends here; a step right at the far end
  // still brings the grid into line.
  if (s.strip_first_hour == before && !right) return;
  if (right) {
    const int last = s.strip_first_hour + hours;  // the grid's last row the hour after the strip's end
    const int q = std::clamp(s.host->quarters_per_row, 1, 4);
    // For example, a strip starting at 10 with 10 hours gives last = 20. With 20 rows of 2
    // quarters the grid covers 10 hours, so it starts at 20 - 10 + 1 = 11 and its last row lies in
    // hour 20.
    SCROLL_WEEKLY_HOURS(s, 2, last - (s.shown_rows * q) / 4 + 1);
  } else {
    SCROLL_WEEKLY_HOURS(s, 2, s.strip_first_hour);
  }
  for (int id : {601, 602})
    if (s.window) REPAINT_DLG_CONTROL(s.window, id, false);
}

void strip_clicked(WeeklyViewState& s) {
  win::POINT p{};
  // The command carries no position, so the cursor is asked for it. A click 60 pixels from the
  // strip's left edge is 60 / 28 = 2 hours after its first hour.
  win::GetCursorPos(&p);
  if (s.window) win::ScreenToClient(s.window, &p);
  SCROLL_WEEKLY_HOURS(s, 2, s.strip_first_hour + (p.x - s.placed.strip.left) / 28);
}

// The day's list of a count button: the column's appointments, or its tasks or e-notes read now.
void item_list(WeeklyViewState& s, int column, int kind) {
  if (!s.window) return;
  Session& session = *s.host->session;
  REQUEST_WEEKLY_COLUMN(s, column);
  win::SendMessage(s.window, MSG_WEEKLY_SELECT_COLUMN, static_cast<win::WPARAM>(column), 0);
  WeeklyColumn& col = s.columns[column];
  std::vector<ItemRecord> items;
  LineCache* cache = &col.cache;
  // Remembered for choose_listed, which gets only the entry's number and must know which list it
  // belongs to.
  s.list_kind = kind;
  if (kind == kAppointments) {
    for (int i = 0; i < col.list.size(); ++i) items.push_back(col.list[i]);
  } else {
    session.client.item_kind = kind;
    s.kind_list.reset();
    const std::optional<DosDate> date = weekly_column_date(s, column);
    // A refused guest, or a column without a date, leaves the list empty after its reset, and the
    // menu is built from no items.
    const bool refused = guest_lacks_right(session, kind == kTasks ? kRightTasks : kRightENotes);
    if (date && !refused) {
      // The look-ahead switch is set for this one load, and the whole flag word is put back
      // straight afterwards.
      const std::uint16_t intl = session.intl.intl_flags;
      session.intl.intl_flags |= kIntlLookAheadOff;
      LOAD_ITEM_LIST(session, s.kind_list, session.client.current_user, *date, 96, kind);
      session.intl.intl_flags = intl;
    }
    for (int i = 0; i < s.kind_list.size(); ++i) items.push_back(s.kind_list[i]);
    // The cached lines belong to the previous list's items and would not match the new ones.
    s.list_cache.clear();
    cache = &s.list_cache;
  }
  ItemMenuTexts texts;
  texts.time_text = [&s](HourMinute t) { return s.host->time_text ? s.host->time_text(t) : std::string(); };
  texts.date_text = [&s](const DosDate& d) { return s.host->date_text ? s.host->date_text(d) : std::string(); };
  texts.text = [&s](int n) { return s.host->text ? s.host->text(n) : std::string(); };
  const int mode = kind == kAppointments ? kMenuAppointments : kind == kTasks ? 2 : 4;
  win::HMENU menu = BUILD_ITEM_LIST_MENU(s.texts, s.drawing, texts, std::span<const ItemRecord>(items), *cache,
                                         mode, kind);
  const win::RECT first = s.placed.columns[0].day;
  // Appointments open at the top of the first column, tasks and e-notes at its bottom.
  win::POINT at = kind == kAppointments ? win::POINT{first.left + 2, first.top + 2}
                                        : win::POINT{first.left + 2, first.bottom - 2};
  win::ClientToScreen(s.window, &at);
  // TrackPopupMenu runs its own message loop, so the view keeps getting messages while the flag is
  // set.
  s.list_open = true;
  win::TrackPopupMenu(menu, win::TPM_LEFTALIGN | win::TPM_RIGHTBUTTON, at.x, at.y, 0, s.window, nullptr);
  s.list_open = false;
  win::DestroyMenu(menu);
  // However the list ends, the view goes on with appointments (a chosen entry has taken its item already).
  session.client.item_kind = kAppointments;
  win::PostMessage(s.window, MSG_REPAINT_ACTIVE, 0, 0);
}

// Entry i of a list: the list's i-th item is the one edited.
void choose_listed(WeeklyViewState& s, int index) {
  Session& session = *s.host->session;
  WeeklyColumn& col = s.columns[std::clamp(s.selected_column, 0, kWeekColumns - 1)];
  const bool appointments = s.list_kind == kAppointments;
  if (appointments && index < col.list.size()) {
    // The entry becomes the column's selection first, because the action picks its item through
    // PICK_WEEKLY_ITEM.
    col.selected = index;
    ItemActionView v = weekly_action_view(s);
    v.pick = [&s] { return PICK_WEEKLY_ITEM(s); };
    OPEN_VIEW_ITEM(v, kViewCmdEdit, 0);
    return;
  }
  if (index < s.kind_list.size()) {
    // item_list has set the session's kind back to appointments, so the pick must set the listed
    // kind again before the item is opened. The pointer leads into kind_list, which must not be
    // reloaded while this action runs; afterwards the kind returns to appointments.
    const int kind = s.list_kind;
    ItemActionView v = weekly_action_view(s);
    ItemRecord* listed = &s.kind_list[index];
    v.pick = [&s, listed, kind] {
      s.host->session->client.item_kind = kind;
      return listed;
    };
    OPEN_VIEW_ITEM(v, kViewCmdEdit, 0);
    session.client.item_kind = kAppointments;
  }
}

// Each group of five ids belongs to the five columns, so 2413 means column 2. Returns false only
// for a number outside the groups; a column without a date beeps and still counts as handled.
bool header_command(WeeklyViewState& s, int id) {
  int column = -1;
  if (id >= 2401 && id <= 2405) column = id - 2401;
  else if (id >= 2411 && id <= 2415) column = id - 2411;
  if (column >= 0) {
    if (!weekly_column_date(s, column)) {
      win::MessageBeep(0);
      return true;
    }
    // A click on the heading of the column already selected opens that day in the daily view; on
    // another column it only asks for the selection.
    if (column == s.selected_column) {
      s.host->session->client.item_kind = kAppointments;
      if (win::HWND main = main_window(s)) win::PostMessage(main, win::WM_COMMAND, kCmdDailyMode, 0);
    } else {
      REQUEST_WEEKLY_COLUMN(s, column);
    }
    return true;
  }
  if ((id >= 2701 && id <= 2705) || (id >= 2711 && id <= 2715)) {
    column = id >= 2711 ? id - 2711 : id - 2701;
    if (weekly_column_date(s, column)) REQUEST_WEEKLY_COLUMN(s, column);
    else win::MessageBeep(0);
    return true;
  }
  auto list = [&](int base, int kind) {
    column = id - base;
    if (!weekly_column_date(s, column)) {
      win::MessageBeep(0);
      return;
    }
    item_list(s, column, kind);
  };
  // The comma expression runs the list and then returns true, whether or not the list beeped.
  if (id >= 2421 && id <= 2425) return list(2421, kAppointments), true;
  if (id >= 2721 && id <= 2725) return list(2721, kTasks), true;
  if (id >= 2731 && id <= 2735) return list(2731, kENotes), true;
  return false;
}

// Returns whether the number was handled; the caller moves the focus only then.
bool command(WeeklyViewState& s, int id, win::LPARAM lParam) {
  Session& session = *s.host->session;
  ItemActionView v = weekly_action_view(s);
  switch (id) {
    case 67:
    case kCmdToday: go_to_command(s, kCmdToday); break;
    case 153:
    case 154:
    case kCmdPreviousMonth:
    case kCmdNextMonth:
    case kCmdPreviousDay:
    case kCmdNextDay: go_to_command(s, id); break;
    case 512: post(s, kTypeDate); break;
    case 204: {
      // A reference to the host's own setting, so the choice outlasts this command. It cycles from
      // 4 quarters a row to 2, to 1 and back to 4: an hour, half an hour, a quarter.
      int& q = s.host->quarters_per_row;
      q = q == 4 ? 2 : q == 2 ? 1 : 4;
      invalidate_columns(s);
      break;
    }
    case 503:
      // One button with two uses: on the user's own book it picks another user, on someone else's
      // it asks the main window to go back.
      if (session.client.current_user == session.client.logon_user) other_user(s);
      else if (win::HWND main = main_window(s)) win::PostMessage(main, win::WM_COMMAND, kCmdRestoreUser, 0);
      break;
    case 519: pick_date(s); break;
    case 601: step_strip(s, true); break;
    case 602: step_strip(s, false); break;
    case 604: strip_clicked(s); break;
    case kViewCmdModify: case kViewCmdOpen: case kViewCmdAttachNote: case kViewCmdForward: case kViewCmdEdit:
    case kViewCmdAdd:
      OPEN_VIEW_ITEM(v, id, lParam);
      s.drag.mode = 0;
      break;
    case kViewCmdGuestList: VIEW_GUEST_LIST(v); break;
    case kViewCmdDelete: DELETE_VIEW_ITEM(v, true); break;
    case kViewCmdDropped: DELETE_VIEW_ITEM(v, false); break;
    case kViewCmdAddInRange:
      // The three guest sets are emptied before the add is posted, so guests of an earlier item do
      // not carry over into the new one.
      CLEAR_USER_SET(session.edit.loaded_guests);
      CLEAR_USER_SET(session.edit.item.guests);
      CLEAR_USER_SET(session.edit.info_guests);
      post(s, win::WM_COMMAND, kViewCmdAdd, 0x10000);
      break;
    case kViewCmdDeleteInRange: RANGE_DELETE_VIEW_ITEMS(v); break;
    case kViewCmdYes:
    case kViewCmdNo: ANSWER_VIEW_ITEM(v, id == kViewCmdYes); break;
    case kViewCmdHelp:
      if (win::HWND main = main_window(s)) win::PostMessage(main, MSG_SHOW_HELP_STATUS, 1, 971);
      break;
    case kViewCmdParticipate: VIEW_PARTICIPATE(v); break;
    case 2800:
    case 2802:
      if (win::HWND main = main_window(s))
        win::PostMessage(main, win::WM_COMMAND, id == 2800 ? kCmdDailyMode : kCmdMonthlyMode, 0);
      break;
    case 2803: to_main_window(s, kCmdNambox, true); break;
    case 2804: to_main_window(s, kCmdPinkpad, true); break;
    case 2805: to_main_window(s, kCmdZapchat, true); break;
    case 2806:
      if (VIEW_IN_OUT(v)) reload(s, 1);
      break;
    case 2807: other_user(s); break;
    case 2808: to_main_window(s, kCmdPrintReports, true); break;
    case 2809:
      // Works only while new activity is signalled. The pending view is set before the posts, and
      // the daily mode is posted ahead of the new-activity command so that it is handled first.
      if (s.host->new_activity_blink && s.host->new_activity_blink())
        if (win::HWND main = main_window(s)) {
          if (s.host->services && s.host->services->set_pending_view) s.host->services->set_pending_view(3);
          win::PostMessage(main, win::WM_COMMAND, kCmdDailyMode, 0);
          win::PostMessage(main, win::WM_COMMAND, kCmdNewActivity, 0);
        }
      break;
    case kViewCmdPrintItem:
      // Paints what is still waiting before the printing takes over.
      if (s.window) win::UpdateWindow(s.window);
      if (const ItemRecord* item = PICK_WEEKLY_ITEM(s); item && s.host->services && s.host->services->print_item)
        s.host->services->print_item(s.window, *item);
      post(s, MSG_REFRESH_VIEW);
      break;
    default:
      if (id >= kItemMenuFirst && id < kItemMenuFirst + 100) {
        choose_listed(s, id - kItemMenuFirst);
        break;
      }
      return header_command(s, id);
  }
  return true;
}

// A line is one hour and a page six. The ±999 lie far outside the day and are cut to its ends by
// SCROLL_WEEKLY_HOURS. Dragging the thumb repaints only when the hour changes, but letting go
// always repaints.
void vertical_scroll(WeeklyViewState& s, int code, int position) {
  switch (code) {
    case win::SB_LINEUP: SCROLL_WEEKLY_HOURS(s, 0, -1); break;
    case win::SB_LINEDOWN: SCROLL_WEEKLY_HOURS(s, 0, 1); break;
    case win::SB_PAGEUP: SCROLL_WEEKLY_HOURS(s, 0, -6); break;
    case win::SB_PAGEDOWN: SCROLL_WEEKLY_HOURS(s, 0, 6); break;
    case win::SB_TOP: SCROLL_WEEKLY_HOURS(s, 0, -999); break;
    case win::SB_BOTTOM: SCROLL_WEEKLY_HOURS(s, 0, 999); break;
    case win::SB_THUMBTRACK:
      s.vertical_tracking = true;
      SCROLL_WEEKLY_HOURS(s, 1, position);
      break;
    case win::SB_THUMBPOSITION:
      s.vertical_tracking = false;
      SCROLL_WEEKLY_HOURS(s, 2, position);
      break;
  }
}

// The thumb's position is a day index in the book's range: with the first date at index 40,
// position 45 moves 5 days on.
void move_by_thumb(WeeklyViewState& s, int position, bool always) {
  const int days = position - GET_DAY_INDEX(s.host->session->range, s.first_date);
  if (days == 0 && !always) return;
  MOVE_WEEKLY_FIRST_DATE(s, days);
}

// A page of seven days keeps the same weekday first; a rolling view goes on by five. The ±9999
// rely on MOVE_WEEKLY_FIRST_DATE stopping at the range's ends.
void horizontal_scroll(WeeklyViewState& s, int code, int position) {
  const int page = s.host->rolling ? 5 : 7;
  switch (code) {
    case win::SB_LINEUP: MOVE_WEEKLY_FIRST_DATE(s, -1); break;
    case win::SB_LINEDOWN: MOVE_WEEKLY_FIRST_DATE(s, 1); break;
    case win::SB_PAGEUP: MOVE_WEEKLY_FIRST_DATE(s, -page); break;
    case win::SB_PAGEDOWN: MOVE_WEEKLY_FIRST_DATE(s, page); break;
    case win::SB_TOP: MOVE_WEEKLY_FIRST_DATE(s, -9999); break;
    case win::SB_BOTTOM: MOVE_WEEKLY_FIRST_DATE(s, 9999); break;
    case win::SB_THUMBTRACK:
      s.horizontal_tracking = true;
      move_by_thumb(s, position, false);
      break;
    case win::SB_THUMBPOSITION:
      s.horizontal_tracking = false;
      move_by_thumb(s, position, true);
      break;
  }
}

// Turns a message parameter back into a pointer. A value that makes ParamPtr throw a logic_error
// becomes null, so the callers skip the message's work instead of letting the exception out.
template <typename T>
T* pointer_of(win::WPARAM wParam) {
  try {
    return win::ParamPtr<T>(static_cast<win::DWORD>(wParam));
  } catch (const std::logic_error&) {
    return nullptr;
  }
}

void select_item(WeeklyViewState& s, int index) {
  WeeklyColumn& col = s.columns[std::clamp(s.selected_column, 0, kWeekColumns - 1)];
  if (index == col.selected) return;
  // Both the old and the new item's boxes are repainted, one to lose the mark and one to gain it.
  // An index outside the layout, such as -1, has no box and is passed over.
  if (s.window)
    for (int i : {col.selected, index})
      if (i >= 0 && i < kLayoutItems) win::InvalidateRect(s.window, &col.layout.box[i], win::FALSE);
  col.selected = index;
  s.selection_only = true;
  s.repaint_mask |= 1 << s.selected_column;
}

// Runs every 125 ms. The blinking button is redrawn on every second tick, and the trash button on
// each tick while its run lasts, since each paint shows the next frame.
void tick(WeeklyViewState& s) {
  ++s.ticks;
  if (s.ticks % 2 == 0 && s.host->new_activity_blink && s.host->new_activity_blink())
    REPAINT_DLG_CONTROL(s.window, kNewActivityButton, false);
  if (s.trash.running) REPAINT_DLG_CONTROL(s.window, kTrashButton, false);
  // The idle count grows only while the main window is in front, because the second test is not
  // reached otherwise.
  if (MAIN_WINDOW_IN_FRONT(main_window(s)) && ++s.idle > kIdleTicks) {
    s.idle = 0;
    post(s, MSG_REFRESH_VIEW);
  }
  // The countdown passes at 0, is set to 75 and then blocks the next 75 ticks.
  if (s.tick_poll-- > 0) return;
  s.tick_poll = kPollTicks;
  // While the notifier runs, the view leaves the activity check to it and looks only for the
  // upgrade marker, which closes the main window.
  if (s.host->notifier_running && s.host->notifier_running()) {
    if (s.host->upgrade_marker && s.host->upgrade_marker()) win::PostMessage(main_window(s), win::WM_CLOSE, 0, 0);
    return;
  }
  win::SendMessage(s.window, MSG_REFRESH_ACTIVITY, 0, 0);
}

void refresh_activity(WeeklyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  WeeklyViewHost& h = *s.host;
  Session& session = *h.session;
  if (s.window && MAIN_WINDOW_IN_FRONT(main_window(s))) {
    const DosDateTime now = session.clock.now();
    // Past midnight the stored today is stale: it is read again and the today command is posted,
    // which takes the view to the new day.
    if (h.today && !(now.date == *h.today)) {
      if (h.read_today) h.read_today();
      post(s, win::WM_COMMAND, kCmdToday);
    }
    if (h.today && h.date_text) win::SetDlgItemText(s.window, 67, h.date_text(*h.today).c_str());
    if (h.time_text)
      win::SetDlgItemText(s.window, kClock, h.time_text(make_hour_minute(now.time.hour, now.time.minute)).c_str());
  }
  // With an upgrade waiting the program is closing, so no activity is reported.
  if (h.upgrade_marker && h.upgrade_marker()) {
    win::PostMessage(main_window(s), win::WM_CLOSE, 0, 0);
    return;
  }
  std::uint16_t word = 0, extra = 0;
  VIEW_ACTIVITY_WORDS(session, message, wParam, lParam, word, extra);
  if (h.report_activity) h.report_activity(word, extra, message);
}

}  // namespace

// The old procedure need not be saved, because WEEKLYINPUTPROC takes it from the window class.
void subclass_weekly_input(win::HWND view) {
  win::HWND button = win::GetDlgItem(view, 59);
  if (!button) return;
  win::SetWindowLong(button, win::GWL_WNDPROC, static_cast<win::LONG>(win::WNDPROC(WEEKLYINPUTPROC)));
}

win::LRESULT WEEKLYINPUTPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  // Without this answer the dialog manager would keep Tab, the arrows and Enter for itself.
  if (message == win::WM_GETDLGCODE) return win::DLGC_WANTALLKEYS;
  if (message == win::WM_KEYDOWN) {
    win::HWND view = win::GetParent(hwnd);
    win::UINT post_as = 0;
    switch (wParam) {
      case win::VK_TAB: post_as = kTabKey; break;
      case win::VK_RIGHT: post_as = kDayOn; break;
      case win::VK_LEFT: post_as = kDayBack; break;
      case win::VK_UP: post_as = kLineUp; break;
      case win::VK_DOWN: post_as = kLineDown; break;
      case win::VK_RETURN: post_as = kEnterKey; break;
      case 'Y': post_as = kAcceptKey; break;
      case 'N': post_as = kDeclineKey; break;
    }
    if (post_as) {
      win::PostMessage(view, post_as, wParam, lParam);
      return 0;
    }
    // A key outside the table goes to the view as a plain WM_KEYDOWN and also on to the button's
    // own procedure; the translated keys above stop at the view.
    win::PostMessage(view, win::WM_KEYDOWN, wParam, lParam);
  }
  return win::CallWindowProc(win::WNDPROC(win::GetClassLong(hwnd, win::GCL_WNDPROC)), hwnd, message, wParam, lParam);
}

// Makes the date the first column and selects it. The same date again changes nothing, while a
// date without a book day beeps. A column request still waiting is dropped, as it meant the old
// week, and the columns are reloaded before column 0 is applied, so it works on the new day.
void SET_WEEKLY_DATE(WeeklyViewState& s, const DosDate& date) {
  Session& session = *s.host->session;
  if (!IS_VALID_DATE(session.range, date) || !book_day_of(session.range, date)) {
    win::MessageBeep(0);
    return;
  }
  const DosDate before = session.client.selected_date;
  session.client.selected_date = date;
  if (date == before) return;
  s.first_date = date;
  s.selected_column = 0;
  s.requested_column = -1;
  s.reload_mask = kAllColumns;
  RELOAD_WEEKLY_COLUMNS(s);
  APPLY_WEEKLY_COLUMN(s, 0);
}

// Shifts the week and keeps the selected column, so the selected day moves along with it.
void MOVE_WEEKLY_FIRST_DATE(WeeklyViewState& s, int days) {
  Session& session = *s.host->session;
  DosDate d = s.first_date;
  if (days < 0) STEP_DATE_BACK(d, -days);
  else STEP_DATE_FORWARD(d, days);
  auto holds = [&](const DosDate& date) { return IS_VALID_DATE(session.range, date) && book_day_of(session.range, date); };
  if (!holds(d)) {  // the range's first day going back, its last going on
    d = days < 0 ? session.range.start : GET_RANGE_END(session.range);
    // The range's last date may have no book day, so this steps back up to seven days to find one.
    for (int guard = 0; days > 0 && !holds(d) && guard < 7; ++guard) SUBTRACT_DAYS(d, 1);
  }
  // Already at the end of the range: there is nothing to reload.
  if (d == s.first_date) return;
  s.first_date = d;
  s.reload_mask = kAllColumns;
  RELOAD_WEEKLY_COLUMNS(s);
  // Columns past the range stay empty and are never selected.
  APPLY_WEEKLY_COLUMN(s, weekly_column_date(s, s.selected_column) ? s.selected_column : 0);
}

// With how 0 the value is added to the first hour; otherwise it is the hour itself, and 2 repaints
// even when nothing moved. The limit allows 100 quarters, 25 hours: 20 rows of 2 quarters give
// (100 - 40) / 4 = 15 as the last first hour.
void SCROLL_WEEKLY_HOURS(WeeklyViewState& s, int how, int value) {
  const int q = std::clamp(s.host->quarters_per_row, 1, 4);
  const int limit = std::max(0, (100 - s.shown_rows * q) / 4);
  const int hour = std::clamp(how == 0 ? s.first_hour + value : value, 0, limit);
  if (hour == s.first_hour && how != 2) return;
  s.first_hour = hour;
  invalidate_columns(s);
}

// Only notes the wish in requested_column; a number outside the week is ignored and leaves an
// earlier request standing.
void REQUEST_WEEKLY_COLUMN(WeeklyViewState& s, int column) {
  if (column >= 0 && column < kWeekColumns) s.requested_column = column;
}

// Built anew for each command because it copies the window and the marked range as they are now.
// Its functions hold the state by reference, so it must not outlive the state.
ItemActionView weekly_action_view(WeeklyViewState& s) {
  ItemActionView v;
  v.session = s.host->session;
  v.services = s.host->services;
  v.editor = s.host->editor;
  v.window = s.window;
  v.viewer = &s.viewer;
  v.trash = &s.trash;
  v.text = s.host->text;
  v.pick = [&s] { return PICK_WEEKLY_ITEM(s); };
  v.reload = [&s](int) {
    // The column is read when the reload is called, not when the view was built, so it follows a
    // selection made in between.
    s.reload_mask |= 1 << std::clamp(s.selected_column, 0, kWeekColumns - 1);
    post(s, MSG_RELOAD_ACTIVE);
  };
  v.reload_all = [&s] {
    s.reload_mask = kAllColumns;
    post(s, MSG_WEEKLY_RELOAD);
  };
  v.range_start = s.range_start;
  v.range_end = s.range_end;
  return v;
}

// Returns true when the message has been dealt with and false when the caller should go on with
// it.
bool weekly_command_message(WeeklyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case win::WM_COMMAND: {
      int id = static_cast<int>(wParam);
      // These two ids are carriers: the real command number is in the high word of lParam.
      if (id == 1000 || id == 2001) id = win::HIWORD(static_cast<win::DWORD>(lParam));
      if (!command(s, id, lParam)) return false;
      // Control 59 is the button whose procedure reads the keys; without the focus back on it, the
      // keyboard would stop working after a command.
      if (s.window) win::SetFocus(win::GetDlgItem(s.window, 59));
      return true;
    }
    case win::WM_KEYDOWN:
      switch (wParam) {
        case win::VK_PRIOR: vertical_scroll(s, win::SB_PAGEUP, 0); return true;
        case win::VK_NEXT: vertical_scroll(s, win::SB_PAGEDOWN, 0); return true;
        case win::VK_END: vertical_scroll(s, win::SB_BOTTOM, 0); return true;
        // Home goes to today's date, whereas End scrolls the hours to the bottom.
        case win::VK_HOME: go_to_command(s, kCmdToday); return true;
        case win::VK_UP: vertical_scroll(s, win::SB_LINEUP, 0); return true;
        case win::VK_DOWN: vertical_scroll(s, win::SB_LINEDOWN, 0); return true;
        case win::VK_INSERT: post(s, win::WM_COMMAND, kViewCmdAdd, 0); return true;
        case win::VK_DELETE: post(s, win::WM_COMMAND, kViewCmdDelete, 0); return true;
        case win::VK_F1:
          if (win::HWND main = main_window(s)) win::PostMessage(main, kit::MSG_SHOW_HELP, 1, 920);
          return true;
      }
      return false;
    case kTabKey:
    case kDayOn: go_to_command(s, kCmdNextDay); return true;
    case kDayBack: go_to_command(s, kCmdPreviousDay); return true;
    case kLineUp: vertical_scroll(s, win::SB_LINEUP, 0); return true;
    case kLineDown: vertical_scroll(s, win::SB_LINEDOWN, 0); return true;
    case kEnterKey:
      if (s.window) win::SendMessage(s.window, win::WM_COMMAND, kViewCmdModify, 0);
      return true;
    case kAcceptKey:
    case kDeclineKey:
    case MSG_ANSWER_SELECTED: {
      ItemActionView v = weekly_action_view(s);
      // Y accepts and N declines; the general message accepts when its wParam is not 0.
      ANSWER_VIEW_ITEM(v, message == kAcceptKey || (message == MSG_ANSWER_SELECTED && wParam != 0));
      return true;
    }
    case win::WM_VSCROLL:
      // The parameters follow the 16-bit layout: the scroll code is in wParam and the thumb
      // position in the low word of lParam.
      vertical_scroll(s, int(wParam), int(win::LOWORD(static_cast<win::DWORD>(lParam))));
      return true;
    case win::WM_HSCROLL:
      horizontal_scroll(s, int(wParam), int(win::LOWORD(static_cast<win::DWORD>(lParam))));
      return true;
    case MSG_SET_DATE: SET_WEEKLY_DATE(s, UNPACK_DATE(lParam)); return true;
    case kTypeDate: type_date(s); return true;
    case kCopyItem:
      if (const ItemRecord* item = PICK_WEEKLY_ITEM(s); item && s.host->services && s.host->services->copy_item)
        s.host->services->copy_item(*item);
      if (s.window) win::SendMessage(s.window, MSG_REFRESH_VIEW, 0, 0);
      return true;
    case kScrollBy: SCROLL_WEEKLY_HOURS(s, 0, int(lParam)); return true;
    case kScrollTrack: SCROLL_WEEKLY_HOURS(s, 1, int(lParam)); return true;
    case kScrollTo: SCROLL_WEEKLY_HOURS(s, 2, int(lParam)); return true;
    case kMoveDays: MOVE_WEEKLY_FIRST_DATE(s, int(lParam)); return true;
    case kThumbTrack: move_by_thumb(s, int(lParam), false); return true;
    case kThumbTo: move_by_thumb(s, int(lParam), true); return true;
    case MSG_SELECT_APPOINTMENT: select_item(s, int(lParam)); return true;
    case MSG_PICK_ITEM:
      // The caller passes the address of its own pointer, which is filled in before the message
      // returns; this works for a sent message.
      if (ItemRecord** out = pointer_of<ItemRecord*>(wParam)) *out = PICK_WEEKLY_ITEM(s);
      return true;
    case MSG_WEEKLY_SELECT_COLUMN: REQUEST_WEEKLY_COLUMN(s, int(wParam)); return true;
    case MSG_REPAINT_ACTIVE:
      s.repaint_mask |= 1 << std::clamp(s.selected_column, 0, kWeekColumns - 1);
      if (s.window) win::InvalidateRect(s.window, &s.placed.columns[s.selected_column].day, win::FALSE);
      return true;
    case MSG_RELOAD_ACTIVE: reload_selected(s); return true;
    case MSG_REFRESH_VIEW:
      // The columns are read again by a sent message before the selected one is applied, so that
      // it is applied from the new lists.
      s.reload_mask = kAllColumns;
      if (s.window) win::SendMessage(s.window, MSG_WEEKLY_RELOAD, 0, 0);
      APPLY_WEEKLY_COLUMN(s, s.selected_column);
      return true;
    case 1081:  // a word of the caller's that the view clears
      if (win::WORD* word = pointer_of<win::WORD>(wParam)) *word = 0;
      return true;
  }
  return false;
}

void START_WEEKLY_TIMER(WeeklyViewState& s) {
  // With the poll counter at 0 the first tick checks for activity at once, and the posted WM_TIMER
  // brings that tick without waiting 125 ms.
  s.ticks = s.idle = s.tick_poll = 0;
  if (!s.window) return;
  win::SetTimer(s.window, kWeeklyTimer, 125, nullptr);
  win::PostMessage(s.window, win::WM_TIMER, kWeeklyTimer, 0);
}

void STOP_WEEKLY_TIMER(WeeklyViewState& s) {
  if (s.window) win::KillTimer(s.window, kWeeklyTimer);
}

bool weekly_timer_message(WeeklyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case win::WM_TIMER:
      if (wParam != kWeeklyTimer) return false;
      tick(s);
      return true;
    case kNewActivity:
    case MSG_REFRESH_ACTIVITY:
      refresh_activity(s, message, wParam, lParam);
      return true;
    case win::WM_COMMAND:
      // Any command counts as use and restarts the idle time. The false passes it on, so this
      // function has to see a command before weekly_command_message takes it.
      s.idle = 0;
      return false;
    default:
      return false;
  }
}

}  // namespace mrv::views
