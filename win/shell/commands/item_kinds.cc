/*
 * Keeps the item kind, the cached day list and the counts and buttons that depend on them in step.
 * set_kind writes the kind to the session and to the shell's copy, then resets the edit item.
 * SHOW_CURRENT_KIND_LIST reads the day again when its cache is stale or the date has moved, then
 * tells the list window to show it. The status, menu and button functions compare with what was
 * last shown and redraw only on a change.
 */
#include "win/shell/commands/item_kinds.h"

#include <string>

#include "platform/win/win16.h"
#include "store/books/book_reader.h"
#include "store/books/day_queries.h"
#include "store/books/edit_buffer.h"
#include "store/dates/dates.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"
#include "store/users/activity_file.h"
#include "store/users/system_activity.h"
#include "win/kit/texts/text_loader.h"
#include "win/views/frame_commands.h"

namespace mrv::shell {
namespace {

constexpr int kNewItemsOnly = 0x80;

int plain_kind(int kind) { return kind & ~kNewItemsOnly; }

bool same_date(const DosDate& a, const DosDate& b) { return a.day == b.day && a.month == b.month && a.year == b.year; }

// READ_DAY_HEADER is given no kind, so the wanted one is put in item_kind for the call and the
// former value, flag included, goes back afterwards. A kind the guest may not see counts 0, as
// does a missing current user.
int count_of_kind(Session& session, int kind) {
  ClientState& state = session.client;
  if (guest_lacks_right(session, kind_access_right(kind)) || state.current_user < 1) return 0;
  int former = state.item_kind;
  state.item_kind = kind;
  int n = READ_DAY_HEADER(session, state.current_user, state.selected_date);
  state.item_kind = former;
  return n;
}

int kind_name_text(int kind) {
  switch (plain_kind(kind)) {
    case kTasks:
      return 280;
    case kENotes:
      return 281;
    default:
      return 279;
  }
}

// The new-items flag survives the change: 0x81 set to tasks becomes 0x84.
void set_kind(ClientShell& client, int kind) {
  int& current = client.shell.session.client.item_kind;
  current = (current & kNewItemsOnly) | kind;
  client.shell.item_kind = current;
  RESET_EDIT_ITEM(client);
}

}  // namespace

void SHOW_CURRENT_KIND_LIST(ClientShell& client) {
  Session& session = client.shell.session;
  ClientState& state = session.client;
  session.edit.item.record.flags = session.edit.item.record.flags | kItemDeleted;
  // This test looks at the date, not the kind, so whoever changes the kind must set stale first,
  // as SHOW_TASK_LIST does.
  if (client.shell.session.day_list.stale || !same_date(state.selected_date, client.shell.session.day_list.last_date)) {
    if (guest_lacks_right(session, kind_access_right(state.item_kind))) {
      session.day_list.current = DayList{};
      client.stand_ins.ask("empty day list");
    } else {
      READ_DAY_INTO_LIST(session, state.selected_date);
    }
    // Recorded for a refused guest too, so the empty list stands until the date moves or stale is
    // set.
    client.shell.session.day_list.last_date = state.selected_date;
  }
  client.shell.session.day_list.stale = false;
  if (client.shell.list_view) win::SendMessage(client.shell.list_view, MSG_LIST_SHOW, 0, 0);
}

void SHOW_TASK_LIST(ClientShell& client) {
  SET_KIND_TASKS(client);
  client.shell.session.day_list.stale = true;
  SHOW_CURRENT_KIND_LIST(client);
}

void SHOW_ENOTE_LIST(ClientShell& client) {
  SET_KIND_ENOTES(client);
  client.shell.session.day_list.stale = true;
  SHOW_CURRENT_KIND_LIST(client);
}

void SET_KIND_TASKS(ClientShell& client) { set_kind(client, kTasks); }
void SET_KIND_ENOTES(ClientShell& client) { set_kind(client, kENotes); }

// edit_item_preset spares a prepared edit item one reset; it is cleared here, so the next reset
// empties the item as usual.
void RESET_EDIT_ITEM(ClientShell& client) {
  Session& session = client.shell.session;
  if (!client.edit_item_preset) {
    clear_edit_item(session);
    client.stand_ins.ask("DISCARD_GUEST_INDEX");
  }
  client.edit_item_preset = false;
}

// Button 110 gives 0x00040004; a button other than 110 and 120 counts as appointments.
std::uint32_t KIND_FROM_BUTTON(int button) {
  std::uint32_t kind = button == 110 ? 4 : button == 120 ? 5 : 1;
  return kind << 16 | kind;
}

// The flag is dropped first, so kind 0x85 gives 120 in both halves, 0x00780078.
std::uint32_t BUTTON_FROM_KIND(int kind) {
  int k = plain_kind(kind);
  std::uint32_t button = k == 4 ? 110 : k == 5 ? 120 : 100;
  return button << 16 | button;
}

void UPDATE_ITEM_COUNTS(ClientShell& client, win::HWND window) {
  Shell& shell = client.shell;
  Session& session = shell.session;
  int kind = session.client.item_kind;
  int appointments = count_of_kind(session, kAppointments);
  int tasks = count_of_kind(session, kTasks);
  int enotes = count_of_kind(session, kENotes);
  if (window) {
    std::string title;
    if (kind & kNewItemsOnly) {
      title = std::string(LOAD_TEXT(shell, 259)) + LOAD_TEXT(shell, kind_name_text(kind));
    } else {
      int count = plain_kind(kind) == kTasks ? tasks : plain_kind(kind) == kENotes ? enotes : appointments;
      title = std::to_string(count) + " " + LOAD_TEXT(shell, kind_name_text(kind));
    }
    win::SetWindowText(window, title.c_str());
  }
  if (!client.navigator_window) return;
  struct Box {
    int text;
    int count;
  };
  // An item_kind of 1 puts e-notes and tasks in the boxes, 4 puts appointments and e-notes, and
  // another value, 5 among them, keeps this pair.
  Box first{1030, appointments}, second{280, tasks};
  if (kind == kAppointments) {
    first = {281, enotes};
    second = {280, tasks};
  } else if (kind == kTasks) {
    first = {1030, appointments};
    second = {281, enotes};
  }
  win::HWND nav = client.navigator_window;
  win::SetDlgItemText(nav, 166, LOAD_TEXT(shell, first.text));
  win::SetDlgItemInt(nav, 164, first.count, win::FALSE);
  win::SetDlgItemText(nav, 167, LOAD_TEXT(shell, second.text));
  win::SetDlgItemInt(nav, 165, second.count, win::FALSE);
  client.peers.refresh_dlg_item(nav, 164);
  client.peers.refresh_dlg_item(nav, 165);
}

int SET_IN_OUT_STATUS(ClientShell& client, int state, bool write) {
  Shell& shell = client.shell;
  Session& session = shell.session;
  if (write && session.client.current_user >= 1) {
    // Without the status file the write would be lost and the user look out: reading makes it first.
    GET_USER_NOTIFY_BITS(session, session.client.current_user);
    // State 0 means in, so the bit goes on for 0 and off for other values.
    SET_USER_NOTIFY_BITS(session, session.client.current_user, kUserIsIn, state == 0);
  }
  if (state != client.in_out_shown) {
    for (win::HWND w : {client.button_panel, shell.daily_view, client.weekly_view, client.monthly_view})
      if (w) client.peers.refresh_dlg_item(w, kInOutControl);
    client.in_out_shown = state;
  }
  return state;
}

int CHECK_LOOK_AHEAD_MENU(ClientShell& client, int on) {
  int kind = plain_kind(client.shell.session.client.item_kind);
  // A change of kind alone sets the check mark again; turning new items on or off does not, as the
  // flag is stripped from kind.
  if (on != client.look_ahead_shown || kind != client.look_ahead_kind) {
    if (client.main_menu)
      win::CheckMenuItem(client.main_menu, kCmdLookAhead,
                         win::MF_BYCOMMAND | (on ? win::MF_CHECKED : win::MF_UNCHECKED));
    client.look_ahead_shown = on;
    client.look_ahead_kind = kind;
  }
  return on;
}

// An id without a table entry counts as enabled.
int GET_TOOL_BUTTON_STATE(const ClientShell& client, int id) {
  for (const ToolButton& b : client.tool_buttons)
    if (b.id == id) return b.enabled ? 1 : 0;
  return 1;
}

void UPDATE_TOOL_BUTTONS(ClientShell& client, int kind, bool guest, std::uint16_t rights) {
  int k = plain_kind(kind);
  for (ToolButton& b : client.tool_buttons) {
    // An id of 0 ends the used part of the table.
    if (b.id == 0) break;
    bool enabled = true;
    if (guest) {
      // This right works the other way round from the three below: holding it disables the buttons
      // that name it, while those three must be granted.
      if ((b.condition & kRightShortDescriptions) && (rights & kRightShortDescriptions)) enabled = false;
      for (std::uint16_t bit : {kRightCreateModify, kRightDelete, kRightRsvp})
        if ((b.condition & bit) && !(rights & bit)) enabled = false;
    }
    // Holds for owners too: a button's condition must name the access right of the kind shown, or
    // the button is off for that kind.
    if ((k == kAppointments || k == kTasks || k == kENotes) && !(b.condition & kind_access_right(k))) enabled = false;
    if (enabled != b.enabled) {
      b.enabled = enabled;
      if (client.shell.list_view) client.peers.refresh_dlg_item(client.shell.list_view, b.id);
    }
  }
}

}  // namespace mrv::shell
