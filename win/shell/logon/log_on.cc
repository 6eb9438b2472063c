/*
 * Decides whether a book may be opened, and as owner or guest, then brings the client's windows in
 * line. CHANGE_USER chooses the target, tries the routes that need no password of that user and
 * otherwise calls LOG_ON, which compares up to three answers with the owner's and the guest's
 * password. The outcome is held in session.client as current_user, guest_access and guest_rights.
 * LOG_ON leaves current_user to its caller, and the title and menu functions read this state, so
 * they must run after it has changed.
 */
#include "win/shell/logon/log_on.h"

#include <cstring>

#include "platform/win/core/codepage.h"
#include "platform/win/win16.h"
#include "store/base/texts.h"
#include "store/maintenance/user_maintenance.h"
#include "store/users/access_rights.h"
#include "store/users/groups.h"
#include "store/users/name_table.h"
#include "store/users/passwords.h"
#include "store/users/system_activity.h"
#include "store/users/user_records.h"
#include "win/kit/dialogs/message_dialog.h"
#include "win/kit/dialogs/prompt_dialog.h"
#include "win/kit/dialogs/standard_messages.h"
#include "win/kit/texts/text_loader.h"
#include "win/shell/commands/item_kinds.h"
#include "win/views/frame_commands.h"

namespace mrv::shell {
namespace {

// Zero-based menu positions, not command ids: a change in the menu's order has to be matched here.
constexpr int kOptionsMenu = 3;
constexpr int kPersonalSetupPopup = 3;

bool is_user(int n) { return n >= 1 && n <= 1200; }

// The password prompt: 1 with an answer, 0 for Cancel.
bool ask_password(Shell &shell, ClearPassword &answer) {
  std::string typed;
  shell.prompt.kind = 1;
  int ok = ACCEPT_STRING_DLG(shell, typed, kMaxPasswordLength);
  answer.take(typed);
  return ok != 0;
}

// A password field and how its hash is keyed: the user's own, or the header's
// global one standing in.
struct Field {
  const std::uint8_t (*bytes)[kPasswordFieldSize];
  int key;
  PasswordField which;
};

// The key travels with the bytes: the global password is matched with key 0 and kGlobal, a user's
// own with his number. With both empty the own field is returned, and an empty answer then fits
// it.
Field stand_in_for_empty(const std::uint8_t (&own)[kPasswordFieldSize], int user, PasswordField which,
                         const SystemHeader &header) {
  if (own[0] == 0 && header.global_password[0] != 0) return {&header.global_password, 0, PasswordField::kGlobal};
  return {&own, user, which};
}

bool matches(const Field &field, const ClearPassword &typed, const std::uint8_t (&installation)[10]) {
  return PASSWORD_MATCHES(*field.bytes, typed, field.key, field.which, installation);
}

}  // namespace

void SHOW_USER_TITLE(ClientShell &client) {
  Shell &shell = client.shell;
  Session &session = shell.session;
  if (session.client.holiday_mode) {
    client.current_user_name = LOAD_TEXT(shell, 615);
  } else if (is_user(session.client.current_user)) {
    UserRecord record{};
    READ_USER_NAME(session, session.client.current_user, &record, false);
    std::string name(reinterpret_cast<const char *>(record.name),
                     strnlen(reinterpret_cast<const char *>(record.name), sizeof record.name));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    client.current_user_name = name;
  }
  SHOW_TITLE_NAME(client);
}

void SHOW_TITLE_NAME(ClientShell &client) {
  Shell &shell = client.shell;
  Session &session = shell.session;
  if (!shell.list_view) return;
  bool guest = session.client.guest_access && !session.client.holiday_mode;
  std::string title = std::string(LOAD_TEXT(shell, guest ? 520 : 519)) + client.current_user_name;
  // The name comes in the OEM character set and the window shows ANSI. The conversion works in
  // place because it does not change the length.
  win::OemToAnsi(title.c_str(), title.data());
  win::SetDlgItemText(shell.list_view, kTitleControl, title.c_str());
  win::UpdateWindow(shell.list_view);
}

int LOG_ON(ClientShell &client, int u, bool at_start) {
  Shell &shell = client.shell;
  Session &session = shell.session;
  ClientState &state = session.client;
  int start = client.start_command;
  if (!at_start && (start == 5 || start == 6 || start == 8)) return 1;

  int former = state.current_user;
  // current_user is lent to SHOW_USER_TITLE so that the prompt appears under the target's name,
  // then put back, because the book is not yet accepted. After a refusal the caller has to show
  // the former title again.
  state.current_user = u;
  SHOW_USER_TITLE(client);
  state.current_user = former;

  UserRecord record{};
  READ_USER_NAME(session, u, &record, false);
  const SystemHeader &header = session.directory.header;
  bool global_set = header.global_password[0] != 0;
  bool user_empty = record.password[0] == 0, guest_empty = record.guest_password[0] == 0;
  if (user_empty && guest_empty && !global_set) {
    state.guest_access = false;
    return 1;
  }
  // The two fields fall back separately: with a guest password and a global one but no owner's
  // password, the global password opens the book as owner.
  Field user_field = stand_in_for_empty(record.password, u, PasswordField::kUser, header);
  Field guest_field = stand_in_for_empty(record.guest_password, u, PasswordField::kGuest, header);
  for (int attempt = 1; attempt <= 3; ++attempt) {
    ClearPassword answer;
    // The start password is used up here, right or wrong. A wrong one counts as attempt 1 and
    // leaves two prompts.
    if (!client.start_password.empty()) {
      std::string given(client.start_password.text());
      answer.take(given);
      wipe(client.start_password);
    } else if (!ask_password(shell, answer)) {
      return 0;
    }
    // The owner is tested first, so where the global password stands in for both fields it admits
    // the owner, not a guest.
    if (matches(user_field, answer, header.installation)) {
      state.guest_access = false;
      return 1;
    }
    if (matches(guest_field, answer, header.installation)) {
      state.guest_access = true;
      if (u == state.logon_user) client.logon_was_guest = true;
      state.guest_rights = GET_ACCESS_RIGHTS(session, 0, u);
      return 1;
    }
    // The third failure brings no message here; CHANGE_USER shows its own after a refusal.
    if (attempt < 3) SHOW_INVALID_PASSWORD(shell);
  }
  return 0;
}

void set_guest_menu_state(ClientShell &client) {
  if (!client.main_menu) return;
  const ClientState &state = client.shell.session.client;
  bool grey = state.guest_access || !is_user(state.current_user);
  win::UINT how = grey ? win::MF_GRAYED : win::MF_ENABLED;
  win::EnableMenuItem(client.main_menu, kCmdQuickAlarm, win::MF_BYCOMMAND | how);
  if (win::HMENU options = win::GetSubMenu(client.main_menu, kOptionsMenu))
    win::EnableMenuItem(options, kPersonalSetupPopup, win::MF_BYPOSITION | how);
}

int CHANGE_USER(ClientShell &client) {
  Shell &shell = client.shell;
  Session &session = shell.session;
  ClientState &state = session.client;
  const int old_user = state.current_user;
  const bool old_guest = state.guest_access;

  // Every exit goes through here, early ones included. It clears pending_user, without which the
  // next Change User would take the old target instead of asking.
  auto finish = [&] {
    client.stand_ins.ask("SET_NAVIGATOR_DATE");
    session.edit.item.guests = {};
    client.pending_user = 0;
    if (is_user(state.current_user)) {
      int in = (GET_USER_NOTIFY_BITS(session, state.current_user) & kUserIsIn) ? 1 : 0;
      SET_IN_OUT_STATUS(client, in, true);
    }
    if (client.main_menu)
      win::EnableMenuItem(client.main_menu, kCmdRunDosClient,
                          win::MF_BYCOMMAND | (state.guest_access ? win::MF_GRAYED : win::MF_ENABLED));
    return state.current_user;
  };

  int t = client.pending_user;
  // A nonzero pending_user skips both the name prompt and the lock-out test.
  if (t == 0) {
    client.stand_ins.ask("ASK_USER_NAME");
    t = client.stand_ins.ask_user_name ? client.stand_ins.ask_user_name() : ASK_USER_NAME(session);
    if (is_user(t) && t != state.current_user &&
        (GET_ACCESS_RIGHTS(session, state.current_user, t) & kRightSelectionLockOut)) {
      win::MessageBeep(0);
      SHOW_TEXT_MESSAGE(shell, 225);
      return finish();
    }
  }
  // -1 is a cancelled name prompt, 0 a name that matched nobody.
  if (t == state.current_user || t == -1) return finish();
  if (t == 0) {
    SHOW_INVALID_USER_NAME(shell);
    return finish();
  }

  bool accepted = false, by_manager = false;
  std::uint16_t rights = 0;
  // The system manager's password opens the book of a mail-only user outright. A wrong answer is
  // not final: the target then goes through the ordinary checks below.
  if (IS_MAIL_ONLY_USER(session, t)) {
    ClearPassword answer;
    if (!ask_password(shell, answer)) return finish();
    if (MANAGER_PASSWORD_MATCHES(session.directory, PasswordField::kSystemManager, answer)) {
      accepted = by_manager = true;
      state.guest_access = false;
    }
  }
  if (!accepted && t == state.logon_user) {
    accepted = true;
    // Back in his own book, the log-on user regains the standing he had at log-on, guest or owner.
    state.guest_access = client.logon_was_guest;
    rights = GET_ACCESS_RIGHTS(session, 0, t);
  } else if (!accepted) {
    // A log-on user who entered as a guest carries no rights into other books, so the way in
    // without a password is closed to him.
    rights = client.logon_was_guest ? 0 : GET_ACCESS_RIGHTS(session, state.logon_user, t);
    if (rights & kRightGuestWithoutPassword) {
      accepted = true;
      state.guest_access = true;
    } else {
      accepted = LOG_ON(client, t, false) != 0;
    }
  }
  if (accepted) {
    state.current_user = t;
    // This replaces the guest_rights set by LOG_ON, which are those of user 0, with the rights
    // granted to the log-on user.
    if (!by_manager) state.guest_rights = rights;
  } else {
    SHOW_INVALID_PASSWORD(shell);
    state.current_user = old_user;
    if (is_user(old_user)) state.guest_access = old_guest;
  }

  // Needed after a refusal too, since LOG_ON may have left the target's name in the title.
  SHOW_USER_TITLE(client);
  client.peers.scan_gateway();
  if (state.guest_access) client.stand_ins.ask("SET_NEW_ACTIVITY_INDICATORS 0 0");
  set_guest_menu_state(client);
  if (is_user(state.current_user)) LOAD_GROUP_TABLE(session, state.current_user);
  client.stand_ins.ask("REFRESH_NAME_LIST");
  client.shell.session.day_list.stale = true;
  // With a list view open, only that window is told; the day, week and month views get their
  // message when there is none.
  if (shell.list_view) {
    win::SendMessage(shell.list_view, MSG_LIST_RELOAD_USER, 0, 0);
    win::SendMessage(shell.list_view, MSG_REFRESH_ACTIVITY, 1, 0);
  } else {
    for (win::HWND view : {shell.daily_view, client.weekly_view, client.monthly_view})
      if (view) win::SendMessage(view, MSG_RELOAD_USER, 0, 0);
  }
  if (is_user(state.current_user)) client.stand_ins.ask("GET_SERVER_NAME");
  return finish();
}

}  // namespace mrv::shell
