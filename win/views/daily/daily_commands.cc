/*
 * Routes window messages and command numbers for the daily view to the routine that carries each
 * one out, and tells the caller by its bool result whether the message was taken. Messages enter
 * at daily_command_message; WM_COMMAND goes on to command(), and several keys and list entries
 * come back as posted or sent commands, so they share one path with the menus. The shared state is
 * DailyViewState: handlers set bits in reload_mask or repaint_mask, and a reload also needs
 * MSG_DAILY_RELOAD to reach the window. Without a window handle the window calls are left out.
 */
#include "win/views/daily/daily_commands.h"

#include <stdexcept>

#include "platform/win/win16.h"
#include "win/kit/shell.h"
#include "win/views/daily/daily_actions.h"
#include "win/views/daily/daily_keys.h"
#include "win/views/daily/daily_popup_menu.h"
#include "win/views/frame_commands.h"

namespace mrv::views {
namespace {

constexpr win::UINT MSG_COPY_ITEM = 1073, MSG_ENTER = 1045, MSG_ACCEPT_KEY = 1556, MSG_DECLINE_KEY = 1557;
constexpr win::UINT MSG_SELECT_TASK = 1531, MSG_SELECT_PHONE_MESSAGE = 1534;

win::HWND main_window(const DailyViewState& s) { return s.window ? win::GetParent(s.window) : win::HWND{}; }

// Both the pane's rectangle in the view and the child window on it are invalidated, since
// invalidating the one does not cover the other's own content. A pane that is neither tasks nor
// messages falls to child 202.
void invalidate_pane(DailyViewState& s, int pane) {
  if (!s.window) return;
  win::InvalidateRect(s.window, &daily_pane(s, pane).rect, win::FALSE);
  win::InvalidateRect(win::GetDlgItem(s.window, pane == kPaneTasks ? 302 : pane == kPaneMessages ? 402 : 202),
                      nullptr, win::FALSE);
  s.repaint_mask |= pane;
}

// The reload is sent, so it has been handled on return; MSG_REFRESH_VIEW posts it instead.
void reload_active(DailyViewState& s) {
  s.reload_mask |= s.active_pane;
  if (s.window) win::SendMessage(s.window, MSG_DAILY_RELOAD, 0, 0);
}

// The pane is requested before the index is compared, so choosing the item that is already
// selected still asks for the appointment pane.
void select_appointment(DailyViewState& s, int index) {
  REQUEST_DAILY_PANE(s, kPaneAppointments);
  if (index == s.appointments.selected) return;
  if (s.window) {
    // The old box loses the mark and the new one gains it, so both need painting. Going from -1 to
    // 0 invalidates box 0 alone, as -1 has no box.
    for (int i : {s.appointments.selected, index})
      if (i >= 0 && i < kLayoutItems) win::InvalidateRect(s.window, &s.layout.box[i], win::FALSE);
  }
  s.appointments.selected = index;
  s.repaint_mask |= kPaneAppointments;
}

void other_user(DailyViewState& s) {
  if (s.host->services.pick_user_to_view) s.host->services.pick_user_to_view();
  if (!s.window) return;
  // Sent before the refresh is posted, so the user's data is reloaded by the time the panes are.
  win::SendMessage(s.window, MSG_RELOAD_USER, 0, 0);
  win::PostMessage(s.window, MSG_REFRESH_VIEW, 0, 0);
}

// Card file, phone messages, chat and printing belong to the main window; the view is reloaded after them.
void to_main_window(DailyViewState& s, int command) {
  Session& session = *s.host->session;
  // Taken before the send, because the main window may move the selected date while it prints;
  // only the print command puts it back.
  const DosDate date = session.client.selected_date;
  if (win::HWND main = main_window(s)) win::SendMessage(main, win::WM_COMMAND, static_cast<win::WPARAM>(command), 0);
  if (command == kCmdPrintReports) session.client.selected_date = date;
  if (s.window) win::PostMessage(s.window, MSG_REFRESH_VIEW, 0, 0);
}

// The selection is sent and the open is posted, so the item is selected before kViewCmdModify
// looks for it.
void choose_listed(DailyViewState& s, int index) {
  if (!s.window) return;
  switch (s.active_pane) {
    case kPaneTasks: win::SendMessage(s.window, MSG_SELECT_TASK, 0, index); break;
    case kPaneMessages: win::SendMessage(s.window, MSG_SELECT_PHONE_MESSAGE, 0, index); break;
    default: win::SendMessage(s.window, MSG_SELECT_APPOINTMENT, 0, index); break;
  }
  // Paints the new selection at once, before the posted command opens anything over it.
  win::UpdateWindow(s.window);
  win::PostMessage(s.window, win::WM_COMMAND, kViewCmdModify, 0);
}

bool command(DailyViewState& s, int id, win::LPARAM lParam) {
  Session& session = *s.host->session;
  switch (id) {
    case kViewCmdModify: case kViewCmdOpen: case kViewCmdAttachNote: case kViewCmdForward: case kViewCmdEdit:
    case kViewCmdAdd:
      DAILY_OPEN_ITEM(s, id, lParam);
      break;
    case kViewCmdGuestList: DAILY_GUEST_LIST(s); break;
    case kViewCmdDelete: DAILY_DELETE_ITEM(s, true); break;
    case kViewCmdDropped: DAILY_DELETE_ITEM(s, false); break;
    case kViewCmdDone: DAILY_TOGGLE_DONE(s); break;
    case kViewCmdAddInRange:
      // The guest sets are emptied so that the new appointment does not start with guests left
      // from an earlier edit.
      CLEAR_USER_SET(session.edit.loaded_guests);
      CLEAR_USER_SET(session.edit.item.guests);
      CLEAR_USER_SET(session.edit.info_guests);
      // The high word is 1 and the low word 0; it is passed on to DAILY_OPEN_ITEM, which a plain
      // add reaches with 0.
      if (s.window) win::PostMessage(s.window, win::WM_COMMAND, kViewCmdAdd, 0x10000);
      break;
    case kViewCmdDeleteInRange: DAILY_RANGE_DELETE(s); break;
    case kViewCmdYes:
    case kViewCmdNo:
      if (!s.window) break;
      // The answer is sent and the review is posted, so the review starts only after the answer is
      // complete.
      win::SendMessage(s.window, MSG_ANSWER_SELECTED, id == kViewCmdYes ? 1 : 0, 0);
      win::PostMessage(s.window, win::WM_COMMAND, kReviewNext, 0);
      break;
    case kViewCmdHelp:
      if (win::HWND main = main_window(s)) win::PostMessage(main, MSG_SHOW_HELP_STATUS, 1, 971);
      break;
    case kViewCmdParticipate: DAILY_PARTICIPATE(s); break;
    case 203: DAILY_POPUP_LIST(s, kPaneAppointments); break;
    case 303: DAILY_POPUP_LIST(s, kPaneTasks); break;
    case 403: DAILY_POPUP_LIST(s, kPaneMessages); break;
    case 503:
      // One button works both ways: from the logged-on user's own book it picks another user, from
      // another's it asks the main window to go back.
      if (session.client.current_user == session.client.logon_user) other_user(s);
      else if (win::HWND main = main_window(s)) win::PostMessage(main, win::WM_COMMAND, kCmdRestoreUser, 0);
      break;
    case 2803: to_main_window(s, kCmdNambox); break;
    case 2804: to_main_window(s, kCmdPinkpad); break;
    case 2805: to_main_window(s, kCmdZapchat); break;
    case 2806: DAILY_IN_OUT(s); break;
    case 2807: other_user(s); break;
    case 2808: to_main_window(s, kCmdPrintReports); break;
    case kViewCmdPrintItem:
      if (s.window) win::UpdateWindow(s.window);
      // With no item selected nothing is printed, yet the command still counts as taken.
      if (const ItemRecord* item = PICK_DAILY_ITEM(s); item && s.host->services.print_item)
        s.host->services.print_item(s.window, *item);
      break;
    case kViewCmdMessageActive: DAILY_MESSAGE_ACTIVE(s); break;
    case kViewCmdMessageDone: DAILY_MESSAGE_DONE(s); break;
    default:
      // A hundred numbers are kept for list entries, and the offset is the list index:
      // kItemMenuFirst + 3 chooses item 3.
      if (id >= kItemMenuFirst && id < kItemMenuFirst + 100) {
        choose_listed(s, id - kItemMenuFirst);
        break;
      }
      return false;
  }
  return true;
}

}  // namespace

bool daily_command_message(DailyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case win::WM_COMMAND: {
      int id = static_cast<int>(wParam);
      if (id == 1000 || id == 2001) return false;  // the month grids' commands are the date's
      // An unknown command leaves before the focus is moved, so the caller can still handle it.
      if (!command(s, id, lParam)) return false;
      if (s.window) win::SetFocus(win::GetDlgItem(s.window, 59));
      return true;
    }
    case win::WM_KEYDOWN:
      switch (wParam) {
        case win::VK_INSERT:
          if (s.window) win::PostMessage(s.window, win::WM_COMMAND, kViewCmdAdd, 0);
          return true;
        case win::VK_DELETE:
          if (s.window) win::PostMessage(s.window, win::WM_COMMAND, kViewCmdDelete, 0);
          return true;
        case win::VK_F1:
          if (win::HWND main = main_window(s)) win::PostMessage(main, kit::MSG_SHOW_HELP, 1, 919);
          return true;
      }
      return false;
    case win::WM_RBUTTONDOWN:
      DAILY_RIGHT_BUTTON(s, win::MAKEPOINT(static_cast<win::DWORD>(lParam)), (wParam & win::MK_SHIFT) != 0);
      return true;
    case win::WM_LBUTTONDBLCLK:
      DAILY_DOUBLE_CLICK(s, win::MAKEPOINT(static_cast<win::DWORD>(lParam)));
      return true;
    case MSG_ENTER:
      if (s.window) win::SendMessage(s.window, win::WM_COMMAND, kViewCmdModify, 0);
      return true;
    case MSG_ACCEPT_KEY:
    case MSG_DECLINE_KEY:
    case MSG_ANSWER_SELECTED:
      // The two key messages carry their answer in the message number and ignore wParam; only
      // MSG_ANSWER_SELECTED reads it, nonzero meaning yes.
      DAILY_ANSWER(s, message == MSG_ACCEPT_KEY || (message == MSG_ANSWER_SELECTED && wParam != 0));
      return true;
    case MSG_COPY_ITEM:
      if (const ItemRecord* item = PICK_DAILY_ITEM(s); item && s.host->services.copy_item)
        s.host->services.copy_item(*item);
      if (s.window) win::SendMessage(s.window, MSG_REFRESH_VIEW, 0, 0);
      return true;
    case MSG_SELECT_APPOINTMENT: select_appointment(s, static_cast<int>(lParam)); return true;
    case MSG_PICK_ITEM: {
      ItemRecord* item = PICK_DAILY_ITEM(s);
      try {
        // wParam refers to a pointer variable of the sender. A reference that is no longer live
        // throws logic_error, which is swallowed so that a stale message writes nothing.
        if (ItemRecord** out = win::ParamPtr<ItemRecord*>(static_cast<win::DWORD>(wParam))) *out = item;
      } catch (const std::logic_error&) {
      }
      return true;
    }
    case MSG_REPAINT_ACTIVE: invalidate_pane(s, s.active_pane); return true;
    case MSG_RELOAD_ACTIVE: reload_active(s); return true;
    case MSG_REFRESH_VIEW:
      // Replaces the mask with all eight low bits, where reload_active adds just the active pane.
      s.reload_mask = 0xFF;
      if (s.window) win::PostMessage(s.window, MSG_DAILY_RELOAD, 0, 0);
      return true;
    case MSG_REQUEST_PANE: REQUEST_DAILY_PANE(s, static_cast<int>(wParam)); return true;
    case MSG_DAILY_HIT_TEST: {
      const int hit = DAILY_HIT_TEST(s, win::MAKEPOINT(static_cast<win::DWORD>(lParam)));
      try {
        if (int* out = win::ParamPtr<int>(static_cast<win::DWORD>(wParam))) *out = hit;
      } catch (const std::logic_error&) {
      }
      return true;
    }
    case 1081:  // a word of the caller's that the view clears
      try {
        if (win::WORD* word = win::ParamPtr<win::WORD>(static_cast<win::DWORD>(wParam))) *word = 0;
      } catch (const std::logic_error&) {
      }
      return true;
  }
  return false;
}

}  // namespace mrv::views
