// What the list view does when the user types, clicks or chooses a command: the focus button's keys, the key
// table, the tool-bar and pop-up commands with the guest conditions of the tool-button table, double clicks,
// and the item operations behind them (open, add, delete, answer, done, guest list, look-ahead, help, copy).
// The books change only through the engine's routines; the dialogs are the client's (DailyServices).
#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/win/win16.h"
#include "store/answers/task_done.h"
#include "store/base/guest_access.h"
#include "store/books/book_writer.h"
#include "store/edit/answer_invitation.h"
#include "store/edit/delete_checked.h"
#include "store/mail/send_plan.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"
#include "store/users/activity_file.h"
#include "store/users/activity_queue.h"
#include "store/users/user_options.h"
#include "win/kit/shell.h"
#include "win/views/list/list_view.h"
#include "win/views/month_grid/month_grid.h"
#include "win/views/month_grid/packed_date.h"
#include "win/views/navigator/navigator.h"

namespace mrv::views {
namespace {

constexpr win::UINT MSG_SHOW_HELP_STATUS = 1064;
constexpr int kListHelpContext = 908, kStatusHelpContext = 970;
constexpr int kCmdDailyMode = 50, kCmdRestoreUser = 13, kCmdCtrlV = 17014;
constexpr int kNavToday = 509, kNavPrevDay = 510, kNavNextDay = 511;
constexpr std::uint32_t kFollowUpParameter = 0x00080000 | MSG_ADD_ITEM;  // add (1038) with flags 8

Session& session_of(ListViewState& s) { return *s.host->session; }

void post(ListViewState& s, win::UINT message, win::WPARAM wParam = 0, win::LPARAM lParam = 0) {
  win::PostMessage(s.window, message, wParam, lParam);
}

win::HWND navigator_window() {
  NavigatorHost* nav = navigator_host();
  return nav ? nav->navigator_window : win::HWND{};
}

win::HWND main_window(ListViewState& s) { return win::GetParent(s.window); }

// Keeps the low seven bits, so a kind that carries a higher flag bit still compares equal to
// kTasks or kENotes: 0x82 gives 2.
int plain_kind(const Session& session) { return session.client.item_kind & 0x7F; }

// Both halves are needed: an item in the current user's book that has an originator offset still
// counts as someone else's.
bool own_local(const Session& session, const ItemRecord& item) {
  return item.owner.get() == session.client.current_user && item.originator_offset.get() == 0;
}

// Paints at once instead of waiting for the next WM_PAINT. The host can exist while its window
// does not, so both are tested.
void refresh_navigator() {
  if (NavigatorHost* nav = navigator_host(); nav && nav->navigator_window) {
    SET_NAVIGATOR_DATE(*nav, nav->session->client.selected_date);
    win::UpdateWindow(nav->navigator_window);
  }
}

const char* template_of_kind(int kind) {
  switch (kind & 0x7F) {
    case kTasks: return kTaskTemplate;
    case kENotes: return kNotesTemplate;
    default: return kApptTemplate;
  }
}

// The result is a set of bits that OPEN_LIST_ITEM reads: bit 0 set means nothing was saved, bit 1
// asks for a follow-up item. Without an editor service the answer is 1, so the caller does not act
// on a change that never happened.
int run_editor(ListViewState& s, const std::string& name, std::uint32_t parameter, ItemRecord* item) {
  DailyServices* sv = s.host->services;
  s.editor_open = true;
  const int r = sv && sv->edit_item ? sv->edit_item(s.window, name, parameter, item) : 1;
  s.editor_open = false;
  return r;
}

void focus_back(ListViewState& s) { win::SetFocus(win::GetDlgItem(s.window, kListFocusButton)); }

// The find's word for the result: a reference that is no longer live is no word at all.
void hand_back(win::WPARAM wParam, int result) {
  try {
    if (win::WORD* word = win::ParamPtr<win::WORD>(static_cast<win::DWORD>(wParam))) *word = static_cast<win::WORD>(result);
  } catch (const std::logic_error&) {
  }
}

void remove_own_activity(Session& session, const ItemRecord& item) {
  if (!(item.flags2 & kItem2EntryForm))
    REMOVE_ACTIVITY(session, session.client.current_user, item.description_offset.get(), item.owner.get());
}

// The flag is cleared before the rewrite because the header is written from this record. An item
// without the flag costs no write.
void keep_imported(Session& session, ItemRecord& item) {
  if (!(item.flags2 & kItem2OriginatorOnly)) return;
  item.flags2 = item.flags2 & ~kItem2OriginatorOnly;
  REWRITE_ITEM_HEADER(session, item.owner.get(), item, false);
}

void move_selection_up(ListViewState& s) { s.selected_row = std::max(0, s.selected_row - 1); }

}  // namespace

// Takes the selected item out of the new-items list once nothing is left to decide on it: it is
// for information only, a new note, the user's own, or already accepted or declined. An invitation
// still unanswered stays in its row. The relayout is posted in either case, even with no item
// selected.
void DROP_HANDLED_NEW_ITEM(ListViewState& s, bool remove_activity) {
  Session& session = session_of(s);
  ItemRecord* item = list_selected_item(s);
  if (item) {
    if (!guest_lacks_right(session, kRightRsvp)) keep_imported(session, *item);
    const bool done = (item->flags2 & kItem2Fyi) || session.client.item_kind == (kENotes | kNewItemsBit) ||
                      own_local(session, *item) || (item->flags & (kItemAccepted | kItemDeclined));
    if (done) {
      // Must come before the unlink, since it reads the item's offset and owner. A guest without
      // the answering right leaves the activity record in place, though the item still goes from
      // the list shown.
      if (remove_activity && !guest_lacks_right(session, kRightRsvp)) remove_own_activity(session, *item);
      session.day_list.current.unlink(item);
      move_selection_up(s);
    }
  }
  post(s, MSG_RELAYOUT);
}

namespace {

// Opens the editor on a new item of another kind, a note for a reply and otherwise an appointment.
// The session's kind is switched for that time and the counts are updated and painted first, so
// the view agrees with the editor. The kind put back is the full one, with its new-items bit.
void follow_up(ListViewState& s) {
  Session& session = session_of(s);
  const int kept = session.client.item_kind;
  const bool reply = s.host->editor && s.host->editor->reply_request;
  session.client.item_kind = reply ? kENotes : kAppointments;
  if (s.host->update_item_counts) s.host->update_item_counts(s.window);
  win::UpdateWindow(s.window);
  if (s.host->editor) s.host->editor->new_item_mode = true;
  run_editor(s, reply ? kNotesTemplate : kApptTemplate, kFollowUpParameter, nullptr);
  session.client.item_kind = kept;
  if (s.host->select_kind_buttons) s.host->select_kind_buttons();
}

// Shows an item without editing it. During a find the viewer is modal, because the search waits
// for its result; otherwise a single modeless window is used, and its handle is kept in the host
// so that the next call finds it.
void open_view_window(ListViewState& s, const ItemRecord& item, win::UINT message, win::WPARAM wParam,
                      win::LPARAM lParam, bool find_word) {
  DailyServices* sv = s.host->services;
  EditorSwitches* editor = s.host->editor;
  if (editor && editor->find_in_progress) {
    // The message goes in the low word and the caller's flags in the high word: message 1045
    // (0x0415) with flag 4 gives 0x00040415.
    const std::uint32_t parameter = win::MAKELONG(message, win::HIWORD(static_cast<win::DWORD>(lParam)));
    const int r = sv && sv->view_item_modal ? sv->view_item_modal(s.window, parameter, item) : 0;
    if (find_word) hand_back(wParam, r);
    return;
  }
  win::HWND* window = s.host->view_item_window;
  // The stored handle can outlive its window, so IsWindow decides whether to bring the old one
  // forward or open another.
  if (window && *window && win::IsWindow(*window)) {
    win::ShowWindow(*window, win::SW_SHOWNORMAL);
    win::SetFocus(*window);
    return;
  }
  if (sv && sv->open_viewer) {
    win::HWND w = sv->open_viewer(s.window, item);
    if (window) *window = w;
  }
}

// Handles add, open, view and answers alike. Cases that need no editor leave early: refusals,
// view-only items and the user's own items, which go to the guest list. The rest reach the phone
// message dialog or the editor, and the result bits then decide what is redrawn. With no item
// selected, every message but a refused one is treated as a request for a new item.
void OPEN_LIST_ITEM(ListViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  Session& session = session_of(s);
  EditorSwitches* editor = s.host->editor;
  const bool holiday = session.client.holiday_mode;
  ItemRecord* item = list_selected_item(s);
  // Only an open message with 4 in the high word of lParam carries a reference to a result word in
  // wParam. In other cases wParam must not be written through.
  const bool find_word = message == MSG_OPEN_LIST_ITEM && win::HIWORD(static_cast<win::DWORD>(lParam)) == 4 && wParam != 0;
  if (message == MSG_ADD_ITEM && (session.client.item_kind & kNewItemsBit)) {
    session.ui.beep();
    return;
  }
  if ((message == MSG_OPEN_LIST_ITEM || message == MSG_VIEW_LIST_ITEM) && item) {
    // This right narrows what a guest sees: holding it means short descriptions only, so details
    // are refused. The find still gets its answer, 0, before the return.
    if (session.client.guest_access && (session.client.guest_rights & kRightShortDescriptions)) {
      SHOW_GUEST_DENIED(session);
      if (find_word) hand_back(wParam, 0);
      return;
    }
    // System-wide items can be edited only in holiday mode, and notices in no mode. An explicit
    // view request is honoured except for entry-form items, which go on to the phone message
    // dialog.
    const bool view_only = (!holiday && (item->flags & kItemSystemWide)) || (item->flags & kItemNotice) ||
                           (message == MSG_VIEW_LIST_ITEM && !(item->flags2 & kItem2EntryForm));
    if (view_only) {
      open_view_window(s, *item, message, wParam, lParam, find_word);
      return;
    }
  }
  // For the user's own item there is no invitation to answer, so the new-items list and the
  // answers command show its guests instead.
  if (item && message != MSG_ADD_ITEM && !(item->flags2 & kItem2EntryForm) && own_local(session, *item) &&
      ((session.client.item_kind & kNewItemsBit) || message == MSG_OPEN_ITEM_ANSWERS)) {
    post(s, MSG_SHOW_GUEST_LIST);
    return;
  }
  const bool new_item = message == MSG_ADD_ITEM || !item;
  if (editor) editor->new_item_mode = new_item;
  const std::uint32_t parameter = win::MAKELONG(message, win::HIWORD(static_cast<win::DWORD>(lParam)));
  int r = 1;
  if (!new_item && message == MSG_OPEN_LIST_ITEM && (item->flags2 & kItem2EntryForm)) {
    DailyServices* sv = s.host->services;
    r = sv && sv->phone_message ? sv->phone_message(s.window, parameter, *item) : 1;
    post(s, MSG_REFRESH_LIST);
  } else if (guest_lacks_right(session, kRightCreateModify)) {
    // A guest who may not create or modify gets the viewer in place of the editor, or the refusal
    // when no row is selected.
    if (item) open_view_window(s, *item, message, wParam, lParam, find_word);
    else SHOW_GUEST_DENIED(session);
    return;
  } else {
    // An add passes null even when a row is selected, so the selected item is not edited by
    // mistake.
    r = run_editor(s, template_of_kind(session.client.item_kind), parameter, new_item ? nullptr : item);
    focus_back(s);
  }
  // The word is filled before the follow-up or any redraw, as the follow-up path returns early.
  if (find_word) hand_back(wParam, r);
  // The follow-up bit is tested first: 2 or 3 starts a follow-up, 1 only refreshes the list, and 0
  // means saved, so the item's status or place in the list is brought up to date as well.
  if (r & 0x02) {
    follow_up(s);
    return;
  }
  if (!(r & 0x01)) {
    if (plain_kind(session) == kENotes) win::SendMessage(s.window, MSG_ANSWER_ITEM, 1, 0);
    if (session.client.item_kind & kNewItemsBit) {
      DROP_HANDLED_NEW_ITEM(s, true);
    } else {
      SHOW_ITEM_STATUS_LINE(s, s.selected_row);
      refresh_navigator();
    }
  }
  post(s, MSG_REFRESH_LIST);
}

void DELETE_LIST_ITEM(ListViewState& s) {
  Session& session = session_of(s);
  ItemRecord* item = list_selected_item(s);
  if (!item) return;
  // The delete works on a copy, so the mark can still be read afterwards without relying on the
  // list's record.
  ItemRecord doomed = *item;
  {
    // The inner scope ends the wait cursor before the navigator is repainted.
    WaitCursor wait(session.ui);
    DELETE_ITEM_CHECKED(session, doomed, true, true);
  }
  if (doomed.mark_kind.get() != 0) refresh_navigator();
  move_selection_up(s);
  post(s, MSG_REFRESH_LIST);
  refresh_navigator();
}

// Answers the selected invitation with yes or no. The user's own items skip the answer and keep a
// result of 0, which leads to a full relayout.
void ANSWER_LIST_ITEM(ListViewState& s, bool yes) {
  Session& session = session_of(s);
  ItemRecord* item = list_selected_item(s);
  if (!item) return;
  // Declining an originator-only item is turned into a deletion, so no answer is written for it.
  if ((item->flags2 & kItem2OriginatorOnly) && !yes) {
    post(s, MSG_DELETE_ITEM);
    return;
  }
  int r = 0;
  if (!own_local(session, *item)) {
    r = ANSWER_INVITATION(session, *item, yes);
    if (item->originator_offset.get() != 0) FORWARD_TO_MAIL_ADDRESSES(session, session.client.current_user, *item, 7, 0, 0);
  }
  if (session.client.item_kind & kNewItemsBit) {
    DROP_HANDLED_NEW_ITEM(s, false);
  } else if (item->flags2 & kItem2OriginatorOnly) {
    r = ANSWER_INVITATION(session, *item, yes);
  }
  // A result of 2 counts only while look-ahead is checked; otherwise, or without the callback, it
  // becomes 1. So 1 redraws a single row, while 2 with look-ahead on sets the navigator's date and
  // lays out the whole list again.
  if (r == 2 && !(s.host->look_ahead_checked && s.host->look_ahead_checked())) r = 1;
  if (r == 1) {
    REDRAW_ROW_STATUS(s, item, s.selected_row);
    return;
  }
  if (win::HWND nav = navigator_window()) win::SendMessage(nav, MSG_SET_DATE, 0, PACK_DATE(session.client.selected_date));
  post(s, MSG_RELAYOUT);
}

// A nonzero wParam refers to an item chosen by the sender, and 0 means the selected row. The kind
// is compared without its flag bit, so new tasks can be marked done too.
void TOGGLE_LIST_DONE(ListViewState& s, win::WPARAM wParam) {
  Session& session = session_of(s);
  if (plain_kind(session) != kTasks) return;
  if (guest_lacks_right(session, kRightRsvp)) {
    SHOW_GUEST_DENIED(session);
    return;
  }
  ItemRecord* item = wParam ? win::ParamPtr<ItemRecord>(static_cast<win::DWORD>(wParam)) : list_selected_item(s);
  if (!item) return;
  TOGGLE_ITEM_DONE(session, *item);
  if (item->originator_offset.get() != 0) FORWARD_TO_MAIL_ADDRESSES(session, session.client.current_user, *item, 7, 0, 0);
  // An item named by the sender need not be in the selected row, so neither the row nor the
  // selection is touched for it.
  if (wParam) return;
  if (session.client.item_kind & kNewItemsBit) DROP_HANDLED_NEW_ITEM(s, true);
  else SHOW_ITEM_IN_ROW(s, item, s.selected_row);
}

void GUEST_LIST(ListViewState& s) {
  Session& session = session_of(s);
  ItemRecord* item = list_selected_item(s);
  if (!item) return;
  if (item->flags & (kItemNotice | kItemDeleted)) {
    session.ui.beep();
    return;
  }
  // The record is copied into the session's edit area before the dialog opens. Both guest sets are
  // emptied after it closes, so the next edit does not start with this item's guests.
  session.edit.item.record = *item;
  if (s.host->services && s.host->services->select_remote_guests) s.host->services->select_remote_guests(s.window, *item);
  CLEAR_USER_SET(session.edit.item.guests);
  CLEAR_USER_SET(session.edit.info_guests);
  // A reply request takes precedence; only without one is a transient item dropped from the
  // new-items list.
  if (s.host->editor && s.host->editor->reply_request) follow_up(s);
  else if ((session.client.item_kind & kNewItemsBit) && (item->flags & kItemTransient)) DROP_HANDLED_NEW_ITEM(s, true);
  focus_back(s);
}

// Flips one of two separate switches: the task range when the kind is exactly kTasks, and the
// look-ahead flag for every other kind, new tasks included. Both end by having the list read for
// its date again.
void TOGGLE_LOOK_AHEAD(ListViewState& s, win::WPARAM wParam) {
  Session& session = session_of(s);
  if (session.client.item_kind == kTasks) {
    session.day_list.task_range = !session.day_list.task_range;  // AllTasksSwitch
    if (s.host->check_look_ahead_menu) s.host->check_look_ahead_menu(session.day_list.task_range);
  } else {
    // The list's contents change with the switch, so the old row number would point at another
    // item.
    s.selected_row = 0;
    // The flag is kept in the negative: set means look-ahead is off, which is why the menu is
    // given !off below.
    session.intl.intl_flags ^= kIntlLookAheadOff;
    const bool off = session.intl.intl_flags & kIntlLookAheadOff;
    // A guest's switch lasts for the session: the owner's stored options stay his.
    if (wParam == 0 && !session.client.guest_access && session.client.current_user >= 1) {
      UserOptions options{};
      // The stored options are loaded first so that saving changes this one bit and keeps the
      // others.
      LOAD_USER_OPTIONS(session, session.client.current_user, options);
      options.option_bits = off ? (options.option_bits | kUserOptionLookAheadOff) : (options.option_bits & ~kUserOptionLookAheadOff);
      SAVE_USER_OPTIONS(session, session.client.current_user, options);
    }
    if (s.host->check_look_ahead_menu) s.host->check_look_ahead_menu(!off);
  }
  post(s, MSG_LIST_DATE_CHANGED);
}

void copy_item(ListViewState& s) {
  if (ItemRecord* item = list_selected_item(s); item && s.host->services && s.host->services->copy_item)
    s.host->services->copy_item(*item);
}

void print_item(ListViewState& s) {
  if (ItemRecord* item = list_selected_item(s); item && s.host->services && s.host->services->print_item)
    s.host->services->print_item(s.window, *item);
}

// Serves two purposes: while another user's book is shown it asks the main window to go back to
// the user's own, and otherwise it offers the choice of a user to view.
void user_field(ListViewState& s) {
  Session& session = session_of(s);
  if (session.client.current_user != session.client.logon_user) {
    win::PostMessage(main_window(s), win::WM_COMMAND, kCmdRestoreUser, 0);
    return;
  }
  if (s.host->services && s.host->services->pick_user_to_view) s.host->services->pick_user_to_view();
  post(s, MSG_LIST_REFRESH_ACTIVITY);
}

// Only these ids meet the guest conditions in run_command. The pop-up's entries 600, 610, 650, 670
// and 680 are among them, so they are refused just as the buttons are.
bool is_tool_row(int id) {
  switch (id) {
    case 700: case 701: case 702: case 703: case 705: case 706:
    case 600: case 610: case 680: case 670: case 650: return true;
    default: return false;
  }
}

// The tool-button id whose guest conditions a key's command meets too.
int tool_of_key(int key) {
  switch (key) {
    case win::VK_DELETE: return kListToolDel;
    case win::VK_INSERT: return kListToolAdd;
    case 'Y': return kListToolYes;
    case 'N': return kListToolNo;
    default: return 0;
  }
}

// Id 0 and a missing callback both mean not disabled, so keys without a matching button pass
// freely.
bool tool_disabled(ListViewState& s, int id) {
  return id && s.host->tool_button_state && s.host->tool_button_state(id) == 0;
}

void run_command(ListViewState& s, int id) {
  Session& session = session_of(s);
  if (is_tool_row(id) && tool_disabled(s, id)) {
    session.ui.beep();
    return;
  }
  switch (id) {
    case 1:
    // A double click with lParam 0 stands for opening the selected item; double_click tests for
    // that before it looks for a cell.
    case MSG_OPEN_LIST_ITEM: post(s, win::WM_LBUTTONDBLCLK, 0, 0); break;
    case 67:
      if (win::HWND nav = navigator_window(); nav && s.host->today)
        win::PostMessage(nav, MSG_SET_DATE, 0, PACK_DATE(*s.host->today));
      break;
    case 68: user_field(s); break;
    case kListLabelAdd: case kListToolAdd: win::SendMessage(s.window, MSG_ADD_ITEM, 0, 0); break;
    case kListLabelDel: case kListToolDel: post(s, MSG_DELETE_ITEM); break;
    case kListLabelYes: case kListToolYes: post(s, MSG_ANSWER_ITEM, 1); break;
    case kListLabelNo: case kListToolNo: post(s, MSG_ANSWER_ITEM, 0); break;
    case kListCmdDone: case kListToolDone: post(s, MSG_TOGGLE_DONE, 0); break;
    case kListLabelGuests: case kListToolGuests: post(s, MSG_SHOW_GUEST_LIST); break;
    case kListCmdView: case kCmdCtrlV: post(s, MSG_VIEW_LIST_ITEM); break;
    case kListCmdAnswers: post(s, MSG_OPEN_ITEM_ANSWERS); break;
    case 3100: print_item(s); break;
    default: break;
  }
}

void key_down(ListViewState& s, int key) {
  Session& session = session_of(s);
  // Ctrl+Insert copies instead of adding, so a disabled add button must not block it.
  if (tool_disabled(s, tool_of_key(key)) && !(key == win::VK_INSERT && (win::GetKeyState(win::VK_CONTROL) & 0x8000))) {
    session.ui.beep();
    return;
  }
  switch (key) {
    case win::VK_PRIOR: LIST_VSCROLL(s, win::SB_PAGEUP, 0); break;
    case win::VK_NEXT: LIST_VSCROLL(s, win::SB_PAGEDOWN, 0); break;
    case win::VK_UP: LIST_VSCROLL(s, win::SB_LINEUP, 0); break;
    case win::VK_DOWN: LIST_VSCROLL(s, win::SB_LINEDOWN, 0); break;
    // Home goes to today in the navigator, while End scrolls to the bottom of this list.
    case win::VK_HOME:
      if (win::HWND nav = navigator_window()) win::SendMessage(nav, win::WM_COMMAND, kNavToday, 0);
      break;
    case win::VK_END: LIST_VSCROLL(s, win::SB_BOTTOM, 0); break;
    case win::VK_INSERT:
      if (win::GetKeyState(win::VK_CONTROL) & 0x8000) win::SendMessage(s.window, MSG_COPY_ITEM, 0, 0);
      else win::SendMessage(s.window, MSG_ADD_ITEM, 0, 0);
      break;
    case win::VK_DELETE: win::SendMessage(s.window, MSG_DELETE_ITEM, 0, 0); break;
    case 'Y': post(s, MSG_ANSWER_ITEM, 1); break;
    case 'N': post(s, MSG_ANSWER_ITEM, 0); break;
    case win::VK_F1: win::PostMessage(main_window(s), kit::MSG_SHOW_HELP, 0, 0); break;
    default: break;
  }
}

void double_click(ListViewState& s, win::LPARAM lParam) {
  Session& session = session_of(s);
  // A zero lParam comes from Enter or an open command, not the mouse, so there is no position to
  // test. Focus goes back to the button, which receives the keys.
  if (lParam == 0) {
    win::SendMessage(s.window, MSG_OPEN_LIST_ITEM, 0, 0);
    focus_back(s);
    return;
  }
  const int cell = list_item_cell_at(s, lParam);
  if (!cell) {
    session.ui.beep();
    return;
  }
  // The column picks the action: 4 explains the status pictures, 3 opens the card file, and the
  // rest open the item. Without a card file service the request is only recorded by name.
  switch (list_cell_column(cell)) {
    case 4: win::PostMessage(main_window(s), MSG_SHOW_HELP_STATUS, 1, kStatusHelpContext); break;
    case 3:
      if (s.host->services && s.host->services->card_file) s.host->services->card_file(s.window);
      else if (s.host->services && s.host->services->record) s.host->services->record("RUN_NAMBOX_DLG");
      break;
    default: win::SendMessage(s.window, MSG_OPEN_LIST_ITEM, 0, 0); break;
  }
}

void pop_up(ListViewState& s, win::LPARAM lParam) {
  Session& session = session_of(s);
  if (win::GetKeyState(win::VK_SHIFT) & 0x8000) {
    win::PostMessage(main_window(s), win::WM_COMMAND, kCmdDailyMode, 0);
    return;
  }
  const int cell = list_item_cell_at(s, lParam);
  if (!cell) {
    session.ui.beep();
    return;
  }
  // The click is first sent on as a left press, before the menu is built, because the menu's
  // commands act on the selected row.
  win::SendMessage(s.window, win::WM_LBUTTONDOWN, 0, lParam);
  // The menu stays in s.popup after tracking ends, so the previous one is destroyed here before a
  // new one takes its place.
  if (s.popup) win::DestroyMenu(s.popup);
  s.popup = win::CreatePopupMenu();
  auto text = [&](int n) { return s.host->text ? s.host->text(n) : std::string(); };
  // Pairs of command id and text number in menu order; an id of 0 makes a separator.
  const struct {
    int id;
    int text;
  } entries[] = {{680, 380}, {670, 381}, {0, 0},     {630, 25},   {650, 626}, {0, 0},
                 {600, 24},  {610, 627}, {0, 0},     {1045, 26},  {3100, 1001}};
  for (const auto& e : entries) {
    if (e.id == 0) win::AppendMenu(s.popup, win::MF_SEPARATOR, 0, nullptr);
    else win::AppendMenu(s.popup, win::MF_STRING, e.id, text(e.text).c_str());
  }
  // Offered for tasks only, as TOGGLE_LIST_DONE ignores the other kinds.
  if (plain_kind(session) == kTasks) win::AppendMenu(s.popup, win::MF_STRING, kListCmdDone, "Done");
  win::POINT p{win::LOWORD(lParam) + 2, win::HIWORD(lParam) + 2};
  // TrackPopupMenu wants screen coordinates, while the mouse message gives client ones.
  win::ClientToScreen(s.window, &p);
  win::TrackPopupMenu(s.popup, win::TPM_RIGHTBUTTON, p.x, p.y, 0, s.window, nullptr);
}

// Procedure of the button that holds the keyboard focus for the list. It passes keys to the view
// as messages, so the view can act on them without having the focus itself.
win::LRESULT BOOKINPUTPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  win::HWND view = win::GetParent(hwnd);
  ListViewState* s = list_view_state(view);
  // Without this answer the dialog keyboard handling would take the arrow keys and Enter before
  // they arrive here.
  if (message == win::WM_GETDLGCODE) return win::DLGC_WANTALLKEYS;
  // A close request goes to the open item window first, and the button itself does not process it.
  if (message == win::WM_CLOSE && s && s->host->view_item_window && *s->host->view_item_window &&
      win::IsWindow(*s->host->view_item_window)) {
    win::PostMessage(*s->host->view_item_window, win::WM_CLOSE, 0, 0);
    return 1;
  }
  if (message == win::WM_KEYDOWN) {
    win::UINT post_as = 0;
    switch (wParam) {
      case win::VK_LEFT: post_as = MSG_LIST_PREV_DAY; break;
      case win::VK_UP: post_as = MSG_LIST_LINE_UP; break;
      case win::VK_RIGHT: post_as = MSG_LIST_NEXT_DAY; break;
      case win::VK_DOWN: post_as = MSG_LIST_LINE_DOWN; break;
    }
    // Arrows are turned into list messages and then given to the default procedure, bypassing the
    // button's own handling of them.
    if (post_as) {
      win::PostMessage(view, post_as, wParam, lParam);
      return win::DefWindowProc(hwnd, message, wParam, lParam);
    }
    // Command 1 makes run_command open the selected item; returning 0 keeps Enter from the button.
    if (wParam == win::VK_RETURN) {
      win::PostMessage(view, win::WM_COMMAND, 1, 0);
      return 0;
    }
    // Other keys are posted to the view and also fall through to the button's class procedure.
    win::PostMessage(view, win::WM_KEYDOWN, wParam, lParam);
  }
  // The button's class keeps its own procedure; only this window's was replaced.
  return win::CallWindowProc(win::WNDPROC(win::GetClassLong(hwnd, win::GCL_WNDPROC)), hwnd, message, wParam, lParam);
}

}  // namespace

// Needs the button to exist already; without it nothing is replaced.
void subclass_list_focus_button(ListViewState& s) {
  win::HWND button = win::GetDlgItem(s.window, kListFocusButton);
  if (button) win::SetWindowLong(button, win::GWL_WNDPROC, static_cast<win::LONG>(win::WNDPROC(BOOKINPUTPROC)));
}

// Returns true for each message taken here, even when its action was refused or had nothing to act
// on, and false so that the caller can handle the rest.
bool list_command_message(ListViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case win::WM_COMMAND: run_command(s, int(wParam)); return true;
    case win::WM_KEYDOWN: key_down(s, int(wParam)); return true;
    case win::WM_LBUTTONDBLCLK: double_click(s, lParam); return true;
    case win::WM_RBUTTONDOWN: pop_up(s, lParam); return true;
    case MSG_LIST_LINE_DOWN: LIST_VSCROLL(s, win::SB_LINEDOWN, 0); return true;
    case MSG_LIST_LINE_UP: LIST_VSCROLL(s, win::SB_LINEUP, 0); return true;
    case MSG_LIST_PREV_DAY:
      // Changes of day go through the navigator's own commands; without its window the key does
      // nothing.
      if (win::HWND nav = navigator_window()) win::PostMessage(nav, win::WM_COMMAND, kNavPrevDay, 0);
      return true;
    case MSG_LIST_NEXT_DAY:
      if (win::HWND nav = navigator_window()) win::PostMessage(nav, win::WM_COMMAND, kNavNextDay, 0);
      return true;
    case MSG_DELETE_ITEM: DELETE_LIST_ITEM(s); return true;
    case MSG_ADD_ITEM:
    case MSG_OPEN_LIST_ITEM:
    case MSG_VIEW_LIST_ITEM:
    case MSG_OPEN_ITEM_ANSWERS: OPEN_LIST_ITEM(s, message, wParam, lParam); return true;
    case MSG_ANSWER_ITEM: ANSWER_LIST_ITEM(s, wParam != 0); return true;
    case MSG_TOGGLE_DONE: TOGGLE_LIST_DONE(s, wParam); return true;
    case MSG_SHOW_GUEST_LIST: GUEST_LIST(s); return true;
    case MSG_TOGGLE_LOOK_AHEAD: TOGGLE_LOOK_AHEAD(s, wParam); return true;
    case kit::MSG_SHOW_HELP: win::PostMessage(main_window(s), kit::MSG_SHOW_HELP, 1, kListHelpContext); return true;
    case MSG_COPY_ITEM: copy_item(s); return true;
  }
  return false;
}

}  // namespace mrv::views
