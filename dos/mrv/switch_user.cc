/*
 * Moves the session to another user's book and brings what depends on the current user up to date.
 * SWITCH_USER settles on a user number, take_user decides whether and with what access that book
 * opens, make_current stores the outcome, and follow_new_user runs only after a success.
 * CHANGE_USER comes in from the menus with a user picked from a list. SWITCH_USER raises the leave
 * flag after a refusal too, return_to_main only after a change.
 */
#include "dos/mrv/switch_user.h"

#include "dos/mrv/dayview/day_view.h"
#include "dos/mrv/lists/user_lists.h"
#include "dos/mrv/logon.h"
#include "dos/mrv/menus/menu_engine.h"
#include "dos/mrv/menus/menu_loop.h"
#include "dos/mrv/menus/menu_routines.h"
#include "dos/store/wan/in_scan.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/prompts/prompt.h"
#include "dos/ui/screen/main_screen.h"
#include "store/maintenance/user_maintenance.h"
#include "store/users/access_rights.h"
#include "store/users/groups.h"
#include "store/users/name_table.h"
#include "store/users/passwords.h"

namespace mrv::dos::mrv_client {
namespace {

constexpr std::uint16_t kGuestLogonRight = 0x0001;

// Everything that follows the current user.
void follow_new_user(ui::Client& client) {
  Session& session = client.session;
  ui::SHOW_STATUS_BANNER(client);
  scan_gateway_logged(client.files);
  if (client.parts.draw_month_calendar) client.parts.draw_month_calendar();
  LOAD_GROUP_TABLE(session, session.client.current_user);
  session.directory.name_list_stale = true;
  REFRESH_NAME_LIST(session);
  client.view.last_hook = nullptr;
  client.day_view.reload = true;
  menus::CLEAR_TYPE_AHEAD(client);
  client.view.menu_flags.return_to_main = true;
}

void make_current(ui::Client& client, int user, bool guest, std::uint16_t rights) {
  ClientState& state = client.session.client;
  state.current_user = user;
  state.guest_access = guest;
  state.guest_rights = rights;
}

// The new user taken: false when the switch was refused or cancelled.
bool take_user(ui::Client& client, int user) {
  Session& session = client.session;
  ClientState& state = session.client;
  // A wrong answer to the manager prompt does not refuse the switch: control falls to the checks
  // below, where his own password can still open the book.
  if (IS_MAIL_ONLY_USER(session, user)) {
    ClearPassword answer;
    if (!ui::ASK_PASSWORD(client, answer)) return false;
    if (MANAGER_PASSWORD_MATCHES(session.directory, PasswordField::kSystemManager, answer)) {
      make_current(client, user, false, 0xFFFF);
      return true;
    }
  }
  if (user == state.logon_user) {
    // The flag and rights come from the log-on, because those in the client state belong to the
    // book visited last.
    make_current(client, user, client.run.logon_guest, client.run.logon_rights);
    return true;
  }
  // A guest log-on counts as having no rights in other books, so grants made to the logged-on user
  // do not help it.
  const std::uint16_t rights = client.run.logon_guest ? 0 : GET_ACCESS_RIGHTS(session, state.logon_user, user);
  if (rights & kGuestLogonRight) {
    make_current(client, user, true, rights);
    return true;
  }
  ClearPassword none;
  const LogonResult result = CHECK_LOGON_PASSWORD(client, user, none);
  if (result == LogonResult::kRefused) {
    ui::SHOW_BAD_PASSWORD(client);
    return false;
  }
  // Bit 0x0001 is clear here, so the guest password with rights 0x0002 gives guest access with
  // 0x0002.
  make_current(client, user, result == LogonResult::kGuest, rights);
  return true;
}

}  // namespace

bool SWITCH_USER(ui::Client& client, int preset) {
  Session& session = client.session;
  const int kept = session.client.current_user;
  int user = preset > 0 ? preset : ASK_USER_NAME(session);
  bool switched = false;
  if (user <= 0) {
    // Zero gets the bad-name message; a negative number ends quietly.
    if (user == 0) ui::SHOW_BAD_USER_NAME(client);
  } else {
    switched = take_user(client, user);
    if (!switched) session.client.current_user = kept;
    else follow_new_user(client);
  }
  client.view.menu_flags.leave = true;
  return switched;
}

}  // namespace mrv::dos::mrv_client

namespace mrv::dos::menus {

void CHANGE_USER(Client& client) {
  int picked = 0;
  try {
    picked = ui::PICK_USER_FROM_LIST(client, true);
  } catch (const ui::AbortToMenu&) {
    ABORT_TO_MENU(client);
  }
  client.view.last_hook = nullptr;
  if (picked > 0) mrv_client::SWITCH_USER(client, picked);
  client.view.menu_flags.leave = true;
}

}  // namespace mrv::dos::menus
