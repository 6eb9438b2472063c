// The monthly view's keys, commands and timer. The hidden button 59 holds the focus and hands Tab, the arrows
// and every other key to the view. The date commands go to a date only inside the installed range (else a
// beep); scrolling moves the first hour by lines, six-hour pages and the ends, kept so that the rows end by
// 25:00; the tool bar reaches the other views and the accessories; the timer (id 2, 125 ms) blinks the
// new-activity button and every 76th tick looks for the news, which also keeps the clock and today's date.
#include <algorithm>

#include "platform/win/win16.h"
#include "store/base/bitmap.h"
#include "store/base/scratch_sets.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/directory/dir_lookup.h"
#include "store/exchange/remote_guest_index.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"
#include "store/users/system_activity.h"
#include "win/kit/shell.h"
#include "win/views/frame_commands.h"
#include "win/views/geometry/view_helpers.h"
#include "win/views/item_actions/item_actions.h"
#include "win/views/month_grid/month_grid.h"
#include "win/views/month_grid/packed_date.h"
#include "win/views/monthly/monthly_controls.h"
#include "win/views/monthly/monthly_state.h"
#include "win/views/navigator/navigator.h"
#include "win/views/view_commands.h"

namespace mrv::views {

using namespace win;

namespace {

constexpr int kCmdTodayButton = 67, kCmdYearOn = 153, kCmdYearBack = 154, kCmdMonthBack = 507, kCmdMonthOn = 508;
constexpr int kCmdTodayKey = 509, kCmdDayBack = 510, kCmdDayOn = 511, kCmdTypeDate = 512;
constexpr UINT kFollowUp = 8, kAddItem = 1038;
constexpr LPARAM kMonthlyHelpContext = 921;
constexpr int kPendingMonthly = 4;  // PendingView
constexpr UINT MSG_MONTHLY_LINE_DOWN = 1031, MSG_MONTHLY_LINE_UP = 1032, MSG_MONTHLY_DAY_BACK = 1033,
               MSG_MONTHLY_DAY_ON = 1034, MSG_MONTHLY_TAB = 1084, MSG_NEW_ACTIVITY = 1065;

// MSG_SET_DATE: a valid date becomes SelectedDate with its month; a change rebuilds the maps.
void set_date(MonthlyViewState& s, LPARAM packed) {
  Session& session = session_of(s);
  const DosDate old = session.client.selected_date;
  const DosDate date = UNPACK_DATE(packed);
  if (!IS_VALID_DATE(session.range, date)) {
    MessageBeep(0);
    return;
  }
  session.client.selected_date = date;
  s.month_start = date;
  s.month_start.day = 1;
  if (COMPARE_DATES(old, CompareMode::kEqual, date)) return;
  REBUILD_MONTHLY_MAPS(s);
}

// The date commands: a valid date inside the installed range is gone to, anything else beeps.
void go_to(MonthlyViewState& s, const DosDate& date) {
  if (!IS_VALID_DATE(session_of(s).range, date)) {
    MessageBeep(0);
    return;
  }
  SendMessage(s.window, MSG_SET_DATE, 0, PACK_DATE(date));
}

void date_command(MonthlyViewState& s, int id) {
  DosDate d = session_of(s).client.selected_date;
  if (id == kCmdTodayButton || id == kCmdTodayKey) {
    if (s.host->read_today) s.host->read_today();
    if (!s.host->today) return;
    d = *s.host->today;
  } else {
    NavigatorHost bare;
    bare.session = s.host->session;
    NAVIGATION_DATE(bare, id, d);
  }
  go_to(s, d);
}

// 1072: the date typed in the prompt, gone to when valid.
void type_date(MonthlyViewState& s) {
  NavigatorHost bare;
  bare.session = s.host->session;
  bare.ask_date = s.host->ask_date;
  TYPE_NAVIGATOR_DATE(bare, s.window);
}

// The month box: its k-th entry is the range's first date k months on, the first of its month after the first.
void month_chosen(MonthlyViewState& s) {
  Session& session = session_of(s);
  const LRESULT k = SendDlgItemMessage(s.window, kMonthBox, CB_GETCURSEL, 0, 0);
  SetFocus(GetDlgItem(s.window, kMonthlyFocus));
  if (k < 0) return;
  DosDate date = session.range.start;
  for (LRESULT i = 0; i < k; ++i) ADVANCE_TO_NEXT_MONTH(date);
  const DosDate& selected = session.client.selected_date;
  if (date.month == selected.month && date.year == selected.year) return;
  session.client.selected_date = date;
  s.month_start = date;
  s.month_start.day = 1;
  PostMessage(s.window, MSG_REFRESH_VIEW, 0, 0);
}

// 1014: a new item of the kind shown, the guest sets kept and put back; a follow-up appointment when asked.
void add_item(MonthlyViewState& s, LPARAM lParam) {
  Session& session = session_of(s);
  if (session.client.item_kind & kNewItemsBit) {
    MessageBeep(0);
    return;
  }
  if (guest_lacks_right(session, kRightCreateModify)) {
    if (s.host->guest_denied) s.host->guest_denied();
    return;
  }
  ScratchSet kept = ALLOC_SCRATCH_SET(session), kept_info = ALLOC_SCRATCH_SET(session);
  *kept = session.edit.item.guests;
  *kept_info = session.edit.info_guests;
  const int kind = session.client.item_kind & ~kNewItemsBit;
  const char* name = kind == kTasks ? kTaskTemplate : kind == kENotes ? kNotesTemplate : kApptTemplate;
  if (s.host->editor) s.host->editor->new_item_mode = true;
  int result = 0;
  if (s.host->services && s.host->services->edit_item)
    result = s.host->services->edit_item(s.window, name, MAKELONG(kAddItem, HIWORD(static_cast<DWORD>(lParam))), nullptr);
  if ((result & 2) && s.host->services && s.host->services->edit_item) {
    session.client.item_kind = kAppointments;
    if (s.host->editor) s.host->editor->new_item_mode = true;
    s.host->services->edit_item(s.window, kApptTemplate, MAKELONG(kAddItem, kFollowUp), nullptr);
  }
  session.edit.item.guests = *kept;
  session.edit.info_guests = *kept_info;
  PostMessage(s.window, MSG_MONTHLY_RELOAD, 0, 0);
}

void to_main_window(MonthlyViewState& s, int command) {
  if (HWND main = main_window_of(s)) SendMessage(main, WM_COMMAND, static_cast<WPARAM>(command), 0);
  PostMessage(s.window, MSG_REFRESH_VIEW, 0, 0);
}

// 2803: the zoomed person's card (his directory entry), else the card file.
void card_file(MonthlyViewState& s) {
  if (s.zoom > 0 && s.zoom <= static_cast<int>(s.maps.persons.size())) {
    const MonthPerson& p = s.maps.persons[static_cast<std::size_t>(s.zoom - 1)];
    const std::uint32_t entry = p.number != 0 ? GET_USER_DIR_ID(session_of(s), p.number) : p.entry;
    if (s.host->card_file) s.host->card_file(s.window, entry);
    PostMessage(s.window, MSG_REFRESH_VIEW, 0, 0);
    return;
  }
  to_main_window(s, kCmdNambox);
}

void in_or_out(MonthlyViewState& s) {
  ItemActionView v;
  v.session = s.host->session;
  v.services = s.host->services;
  v.editor = s.host->editor;
  v.window = s.window;
  v.text = s.host->text;
  VIEW_IN_OUT(v);
}

void other_user(MonthlyViewState& s) {
  if (s.host->services && s.host->services->pick_user_to_view) s.host->services->pick_user_to_view();
  SendMessage(s.window, MSG_RELOAD_USER, 0, 0);
  PostMessage(s.window, MSG_REFRESH_VIEW, 0, 0);
}

void print(MonthlyViewState& s) {
  Session& session = session_of(s);
  const DosDate kept = session.client.selected_date;
  if (HWND main = main_window_of(s)) SendMessage(main, WM_COMMAND, kCmdPrintReports, 0);
  session.client.selected_date = kept;
  PostMessage(s.window, MSG_REFRESH_VIEW, 0, 0);
}

void new_activity(MonthlyViewState& s) {
  if (!s.host->new_activity_blink || !s.host->new_activity_blink()) return;
  UpdateWindow(s.window);
  // The review of the news runs in the daily view and comes back here.
  if (s.host->services && s.host->services->set_pending_view) s.host->services->set_pending_view(kPendingMonthly);
  if (HWND main = main_window_of(s)) {
    PostMessage(main, WM_COMMAND, kCmdDailyMode, 0);
    PostMessage(main, WM_COMMAND, kCmdNewActivity, 0);
  }
}

bool tool_command(MonthlyViewState& s, int id) {
  switch (id) {
    case kMonthlyToolDaily:
    case kMonthlyToolWeekly:
      if (HWND main = main_window_of(s))
        PostMessage(main, WM_COMMAND, id == kMonthlyToolDaily ? kCmdDailyMode : kCmdWeeklyMode, 0);
      return true;
    case kMonthlyToolCards: card_file(s); return true;
    case kMonthlyToolPhone: to_main_window(s, kCmdPinkpad); return true;
    case kMonthlyToolChat: to_main_window(s, kCmdZapchat); return true;
    case kMonthlyToolInOut: in_or_out(s); return true;
    case kMonthlyToolUser: other_user(s); return true;
    case kMonthlyToolPrint: print(s); return true;
    case kMonthlyToolNews: new_activity(s); return true;
    default: return false;
  }
}

void command(MonthlyViewState& s, int id, LPARAM lParam) {
  const WORD note = HIWORD(static_cast<DWORD>(lParam));
  switch (id) {
    case kCmdTodayButton: case kCmdTodayKey: case kCmdYearOn: case kCmdYearBack: case kCmdMonthBack: case kCmdMonthOn:
    case kCmdDayBack: case kCmdDayOn:
      date_command(s, id);
      return;
    case kCmdTypeDate: PostMessage(s.window, MSG_TYPE_DATE, 0, 0); return;
    case kViewCmdAdd: add_item(s, lParam); return;
    case kViewCmdDelete: return;  // the view has no selected item
    case kMonthlyPeople:
    case kMonthlyResources: CHOOSE_MONTHLY_PERSONS(s, id); return;
    case kMonthlyPeopleList:
    case kMonthlyResourceList:
      if (note == LBN_SELCHANGE) MONTHLY_LIST_SELECTED(s, id);
      return;
    case kMonthBox:
      if (note == CBN_SELCHANGE) month_chosen(s);
      return;
    case kMonthlyTime: {
      int& q = s.host->quarters_per_row;
      q = q == 2 ? 1 : q == 4 ? 2 : 4;
      InvalidateRect(s.window, &s.time_column, FALSE);
      InvalidateRect(s.window, &s.grid, FALSE);
      SetFocus(GetDlgItem(s.window, kMonthlyFocus));  // the keys go on reaching the view
      return;
    }
    default:
      if (tool_command(s, id)) return;
      monthly_menu_command(s, id);
      return;
  }
}

void vertical_scroll(MonthlyViewState& s, WORD code, int position) {
  switch (code) {
    case SB_LINEUP: PostMessage(s.window, MSG_MONTHLY_SCROLL_BY, 0, -1); break;
    case SB_LINEDOWN: PostMessage(s.window, MSG_MONTHLY_SCROLL_BY, 0, 1); break;
    case SB_PAGEUP: PostMessage(s.window, MSG_MONTHLY_SCROLL_BY, 0, -6); break;
    case SB_PAGEDOWN: PostMessage(s.window, MSG_MONTHLY_SCROLL_BY, 0, 6); break;
    case SB_TOP: PostMessage(s.window, MSG_MONTHLY_SCROLL_BY, 0, -999); break;
    case SB_BOTTOM: PostMessage(s.window, MSG_MONTHLY_SCROLL_BY, 0, 999); break;
    case SB_THUMBTRACK:
      s.thumb_tracking = true;
      PostMessage(s.window, MSG_MONTHLY_SCROLL_TRACK, 0, position);
      break;
    case SB_THUMBPOSITION:
      s.thumb_tracking = false;
      PostMessage(s.window, MSG_MONTHLY_SCROLL_TO, 0, position);
      break;
    default: break;
  }
  SetFocus(GetDlgItem(s.window, kMonthlyFocus));
}

void key_down(MonthlyViewState& s, WPARAM key) {
  HWND d = s.window;
  switch (key) {
    case VK_PRIOR: SendMessage(d, WM_VSCROLL, SB_PAGEUP, 0); break;
    case VK_NEXT: SendMessage(d, WM_VSCROLL, SB_PAGEDOWN, 0); break;
    case VK_END: SendMessage(d, WM_VSCROLL, SB_BOTTOM, 0); break;
    case VK_HOME: SendMessage(d, WM_COMMAND, kCmdTodayKey, 0); break;
    case VK_UP: SendMessage(d, WM_VSCROLL, SB_LINEUP, 0); break;
    case VK_DOWN: SendMessage(d, WM_VSCROLL, SB_LINEDOWN, 0); break;
    case VK_INSERT: PostMessage(d, WM_COMMAND, kViewCmdAdd, 0); break;
    case VK_DELETE: PostMessage(d, WM_COMMAND, kViewCmdDelete, 0); break;
    case VK_F1:
      if (HWND main = main_window_of(s)) PostMessage(main, kit::MSG_SHOW_HELP, 1, kMonthlyHelpContext);
      break;
    default: break;
  }
}

// MSG_VIEW_RESIZE: onto the main window's client area (its WM_SIZE lays the view out).
void resize(MonthlyViewState& s) {
  RECT client{};
  GetClientRect(GetParent(s.window), &client);
  MoveWindow(s.window, 0, 0, client.right, client.bottom, TRUE);
}

void close_for_upgrade(MonthlyViewState& s) {
  if (HWND main = main_window_of(s)) PostMessage(main, WM_CLOSE, 0, 0);
}

// The timer: the new-activity button blinks while news waits; every 76th tick the news is looked for (with a
// notifier running only the upgrade marker, since the notifier brings the news itself).
void tick(MonthlyViewState& s) {
  if (s.host->new_activity_blink && s.host->new_activity_blink()) REPAINT_DLG_CONTROL(s.window, kMonthlyToolNews, false);
  if (s.ticks-- > 0) return;
  s.ticks = kMonthlyPollTicks;
  if (s.host->notifier_running && s.host->notifier_running()) {
    if (s.host->upgrade_marker && s.host->upgrade_marker()) close_for_upgrade(s);
    return;
  }
  SendMessage(s.window, MSG_REFRESH_ACTIVITY, 0, 0);
}

// MSG_NEW_ACTIVITY and MSG_REFRESH_ACTIVITY: the upgrade marker ends the client; the clock, a new day's date;
// the news words to the indicators.
void refresh_activity(MonthlyViewState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  MonthlyViewHost& h = *s.host;
  Session& session = session_of(s);
  if (h.upgrade_marker && h.upgrade_marker()) {
    close_for_upgrade(s);
    return;
  }
  if (MAIN_WINDOW_IN_FRONT(main_window_of(s))) {
    const DosDateTime now = session.clock.now();
    if (h.today && now.date.day != h.today->day) {
      if (h.read_today) h.read_today();
      PostMessage(s.window, WM_COMMAND, kCmdTodayKey, 0);
      if (h.date_text) SetDlgItemText(s.window, kMonthlyToday, h.date_text(*h.today).c_str());
    }
    if (h.time_text) {
      std::string clock = h.time_text(make_hour_minute(now.time.hour, now.time.minute));
      clock.erase(0, clock.find_first_not_of(' '));
      SetDlgItemText(s.window, kMonthlyClock, clock.c_str());
      UpdateWindow(GetDlgItem(s.window, kMonthlyClock));
    }
  }
  std::uint16_t word = 0, extra = 0;
  VIEW_ACTIVITY_WORDS(session, message, wParam, lParam, word, extra);
  if (h.report_activity) h.report_activity(word, extra, message);
}

}  // namespace

void SCROLL_MONTHLY_HOURS(MonthlyViewState& s, UINT how, int value) {
  int h = how == MSG_MONTHLY_SCROLL_BY ? s.first_hour + value : value;
  h = std::clamp(h, 0, std::max(0, (100 - s.rows_shown * quarters_per_row(s)) / 4));
  s.first_hour = h;
  InvalidateRect(s.window, &s.time_column, FALSE);
  InvalidateRect(s.window, &s.grid, FALSE);
}

void RELOAD_MONTHLY_USER(MonthlyViewState& s) {
  Session& session = session_of(s);
  if (session.group_files.guest_index_exists) DISCARD_GUEST_INDEX(session);
  CLEAR_USER_SET(session.edit.item.guests);
  CLEAR_USER_SET(session.edit.info_guests);
  TEST_AND_SET_BIT(session.edit.item.guests, session.client.current_user);
  s.view.current_user = session.client.current_user;
  if (s.zoom > 0) PostMessage(s.window, WM_COMMAND, kMonthlyPeople, 0);
  PostMessage(s.window, MSG_REFRESH_ACTIVITY, 1, 0);
}

void START_MONTHLY_TIMER(MonthlyViewState& s) {
  s.ticks = 0;
  SetTimer(s.window, kMonthlyTimer, 125, nullptr);
  PostMessage(s.window, WM_TIMER, kMonthlyTimer, 0);
}

void STOP_MONTHLY_TIMER(MonthlyViewState& s) { KillTimer(s.window, kMonthlyTimer); }

// MONTHLYINPUTPROC: the hidden button that holds the focus hands every key to the view.
LRESULT MONTHLYINPUTPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
  if (message == WM_KEYDOWN) {
    HWND view = GetParent(hwnd);
    UINT post_as = 0;
    switch (wParam) {
      case VK_TAB: post_as = MSG_MONTHLY_TAB; break;
      case VK_RIGHT: post_as = MSG_MONTHLY_DAY_ON; break;
      case VK_LEFT: post_as = MSG_MONTHLY_DAY_BACK; break;
      case VK_UP: post_as = MSG_MONTHLY_LINE_UP; break;
      case VK_DOWN: post_as = MSG_MONTHLY_LINE_DOWN; break;
      default: break;
    }
    PostMessage(view, post_as ? post_as : WM_KEYDOWN, wParam, lParam);
    if (post_as) return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

bool monthly_command_message(MonthlyViewState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND d = s.window;
  switch (message) {
    case WM_COMMAND: command(s, static_cast<int>(wParam), lParam); return true;
    case WM_VSCROLL: vertical_scroll(s, static_cast<WORD>(wParam), static_cast<short>(LOWORD(static_cast<DWORD>(lParam)))); return true;
    case WM_KEYDOWN: key_down(s, wParam); return true;
    case WM_TIMER:
      if (wParam == kMonthlyTimer) tick(s);
      return true;
    case MSG_MONTHLY_LINE_DOWN: SendMessage(d, WM_VSCROLL, SB_LINEDOWN, 0); return true;
    case MSG_MONTHLY_LINE_UP: SendMessage(d, WM_VSCROLL, SB_LINEUP, 0); return true;
    case MSG_MONTHLY_DAY_BACK: PostMessage(d, WM_COMMAND, kCmdDayBack, 0); return true;
    case MSG_MONTHLY_DAY_ON:
    case MSG_MONTHLY_TAB: PostMessage(d, WM_COMMAND, kCmdDayOn, 0); return true;
    case MSG_SET_DATE: set_date(s, lParam); return true;
    case MSG_TYPE_DATE: type_date(s); return true;
    case MSG_VIEW_RESIZE: resize(s); return true;
    case MSG_NEW_ACTIVITY:
    case MSG_REFRESH_ACTIVITY: refresh_activity(s, message, wParam, lParam); return true;
    case MSG_MONTHLY_SCROLL_BY:
    case MSG_MONTHLY_SCROLL_TRACK:
    case MSG_MONTHLY_SCROLL_TO: SCROLL_MONTHLY_HOURS(s, message, static_cast<int>(lParam)); return true;
    case MSG_RELOAD_USER:
      RELOAD_MONTHLY_USER(s);
      REBUILD_MONTHLY_MAPS(s);
      return true;
    default: return false;
  }
}

}  // namespace mrv::views
