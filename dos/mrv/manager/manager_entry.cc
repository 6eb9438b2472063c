/*
 * Opens and closes the manager's menus by switching modes in the shared client state. An entry
 * hook first wants proof, a marker file or a password, and then sets system_mode or resource_mode;
 * the matching leave hook takes the mode back. The resource manager works by making a resource the
 * current user, so the real user waits in kept_user until RESTORE_KEPT_USER puts him back.
 * END_MANAGER_MODES clears both modes at once for a jump that skips the leave hooks. When the
 * current user is kSystemManager, a shut door or a finished menu also asks the program to end.
 */
#include "dos/mrv/manager/manager_entry.h"

#include <cstdint>

#include "dos/mrv/dayview/day_view.h"
#include "dos/mrv/lists/name_page.h"
#include "dos/mrv/lists/user_lists.h"
#include "dos/mrv/menus/menu_engine.h"
#include "dos/mrv/menus/menu_loop.h"
#include "dos/mrv/menus/menu_routines.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/commands/command_key.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/prompts/prompt.h"
#include "dos/ui/screen/main_screen.h"
#include "store/directory/dir_revision.h"
#include "store/maintenance/user_maintenance.h"
#include "store/mail/wan_config.h"
#include "store/users/groups.h"
#include "store/users/marker_files.h"
#include "store/users/passwords.h"
#include "store/users/system_header.h"

namespace mrv::dos {
namespace ui {
namespace {

constexpr int kTries = 3;
// The third marker takes the place of the first when System Management is entered on the resource
// manager's path, so the marker of one door does not open another.
constexpr int kSystemMarker = 1, kResourceMarker = 2, kResourcePathMarker = 3;
constexpr int kResourceKeyLine = 28, kResourceTopic = 5;
// Ctrl with a letter gives the letter's place in the alphabet, and X is the 24th.
constexpr std::uint16_t kCtrlXKey = 24;

// Up to three masked answers, each compared whole with the fields asked for; the field that matched first.
std::optional<PasswordField> ask_manager_password(Client& client, std::initializer_list<PasswordField> fields) {
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    ClearPassword answer;
    // Giving up the prompt ends the whole question at once, whatever tries are left.
    if (!ASK_PASSWORD(client, answer)) return std::nullopt;
    // The order of the fields decides when two passwords are the same: on the resource manager's
    // path his own is compared first, so the match does not count as the system manager's.
    for (const PasswordField field : fields)
      if (MANAGER_PASSWORD_MATCHES(client.session.directory, field, answer)) return field;
    // The message follows the first and second miss. After the third the caller's refuse_door
    // gives the tone instead.
    if (attempt < kTries) SHOW_BAD_PASSWORD(client);
  }
  return std::nullopt;
}

// A door that stays shut: the tone, and a SYSMANAGER run ends refused.
void refuse_door(Client& client) {
  SOUND_ERROR_TONE(client);
  client.view.menu_flags.leave = true;
  if (client.session.client.current_user == kSystemManager) {
    // Marks the run as failed, which a normal leave does not do although it requests the exit too.
    client.manager.refused = true;
    menus::REQUEST_EXIT(client);
  }
}

void load_groups(Client& client) {
  const int user = client.session.client.current_user;
  // kSystemManager is not passed on as a user number: the table is then loaded for 0 with the last
  // argument true.
  LOAD_GROUP_TABLE(client.session, user == kSystemManager ? 0 : user, user == kSystemManager);
}

}  // namespace

bool SELECT_CURRENT_RESOURCE(Client& client) {
  Session& session = client.session;
  NamePage page = FILL_MERGED_NAME_PAGE(client, kResourcesMode, true);
  SHOW_USERS_PAGE(client, page);
  // A first cell of 0 means an empty list. It is tested before the key line and help topic are set
  // up, as there will be no keys to read.
  if (page_entry(session, 0) == 0) {
    SHOW_NO_ENTRIES(client);
    return false;
  }
  KeyLineGuard line(client, kResourceKeyLine);
  HelpTopicGuard help(client, kResourceTopic);
  for (;;) {
    // Read afresh in each round, because a list command may have moved the highlight or turned the
    // page.
    const int entry = page_entry(session, page.cell);
    std::uint16_t key = 0;
    const int key_class = READ_PAGE_KEY(client, page, nullptr, key);
    if (key_class == kClassEscape) return false;
    // Passes by the callers' tests of the result. CHANGE_CURRENT_RESOURCE catches it; through
    // ENTER_RESOURCE_MANAGER it leaves resource_mode and kept_user set, and END_MANAGER_MODES is
    // what clears them.
    if (key == kCtrlXKey) throw AbortToMenu{};
    // Enter on an empty cell makes nobody current; it falls through to the list commands below.
    if (key_class == kClassEnter && entry != 0) {
      session.client.current_user = entry;
      client.day_view.reload = true;
      SHOW_STATUS_BANNER(client);
      if (client.parts.draw_month_calendar) client.parts.draw_month_calendar();
      return true;
    }
    if (!HANDLE_LIST_COMMAND(client, page, key, key_class)) SOUND_TWO_TONE(client);
  }
}

void RESTORE_KEPT_USER(Client& client) {
  // 0 means that nobody was kept. The current user then stays as he is, but the views are still
  // refreshed.
  if (client.manager.kept_user != 0) client.session.client.current_user = client.manager.kept_user;
  client.manager.kept_user = 0;
  client.day_view.reload = true;
  SHOW_STATUS_BANNER(client);
  if (client.parts.draw_month_calendar) client.parts.draw_month_calendar();
}

}  // namespace ui

namespace menus {

void ENTER_SYSTEM_MANAGEMENT(Client& client) {
  Session& session = client.session;
  ui::ManagerState& m = client.manager;
  const bool via = m.via_resource_manager;
  // Taken and cleared at once, so that a refused entry cannot leave the next one from the ordinary
  // menu on the resource manager's path.
  m.via_resource_manager = false;
  client.view.last_hook = nullptr;
  if (!m.verified && HAS_MARKER_FILE(session, via ? ui::kResourcePathMarker : ui::kSystemMarker)) m.verified = true;
  // A copy, because an open door is not the same as a verified manager: a password given at the
  // system manager's own door opens it this once and is asked for again next time.
  bool open = m.verified;
  if (!open) {
    const auto matched =
        via ? ui::ask_manager_password(client, {PasswordField::kResourceManager, PasswordField::kSystemManager})
            : ui::ask_manager_password(client, {PasswordField::kSystemManager});
    open = matched.has_value();
    // The system manager's own password given on the resource manager's path verifies him for the run.
    if (via && matched == PasswordField::kSystemManager) m.verified = true;
  }
  if (!open) {
    ui::refuse_door(client);
    return;
  }
  // Written only once the door opened: a failed entry changes nothing shared.
  SET_SYSTEM_OPTION_10(session, true);
  COUNT_USERS(session);
  m.system_mode = true;
  client.day_view.manager_mode = true;
  ui::load_groups(client);
  if (m.automatic) RUN_USERS_PASS(session);
}

bool ENTER_SYSTEM_FROM_RESOURCES(Client& client) {
  client.manager.via_resource_manager = true;
  ENTER_SYSTEM_MANAGEMENT(client);
  // An entry sets system_mode but does not clear it, so the mode must be off before the call for
  // the result to mean that the door opened.
  return client.manager.system_mode;
}

void LEAVE_SYSTEM_MANAGEMENT(Client& client) {
  client.manager.system_mode = false;
  // Follows resource_mode and not plain false, so that going back from here into the resource
  // manager's menu leaves it on.
  client.day_view.manager_mode = client.manager.resource_mode;
  client.day_view.reload = true;
  if (client.session.client.current_user == ui::kSystemManager) {
    REQUEST_EXIT(client);
    return;
  }
  ui::load_groups(client);
  REDRAW_MENU_STACK(client);
}

void ENTER_RESOURCE_MANAGER(Client& client) {
  Session& session = client.session;
  ui::ManagerState& m = client.manager;
  // Kept before anything is asked, since a successful choice overwrites current_user.
  m.kept_user = session.client.current_user;
  const bool open = HAS_MARKER_FILE(session, ui::kResourceMarker) ||
                    ui::ask_manager_password(client, {PasswordField::kResourceManager}).has_value();
  if (!open) {
    // No resource was chosen yet, so the current user is still the right one and there is nothing
    // to restore.
    m.kept_user = 0;
    ui::refuse_door(client);
    return;
  }
  m.resource_mode = true;
  // An empty list and an Esc end alike: the user is put back and the menu left. A SYSMANAGER run
  // ends here too, but without being marked refused.
  if (!ui::SELECT_CURRENT_RESOURCE(client)) {
    m.resource_mode = false;
    ui::RESTORE_KEPT_USER(client);
    client.view.menu_flags.leave = true;
    if (session.client.current_user == ui::kSystemManager) REQUEST_EXIT(client);
  }
}

void LEAVE_RESOURCE_MANAGER(Client& client) {
  client.manager.resource_mode = false;
  // Must come before the test below: until then current_user is the resource, and a SYSMANAGER run
  // would not be recognised.
  ui::RESTORE_KEPT_USER(client);
  if (client.session.client.current_user == ui::kSystemManager) {
    REQUEST_EXIT(client);
    return;
  }
  REDRAW_MENU_STACK(client);
}

void CHANGE_CURRENT_RESOURCE(Client& client) {
  try {
    // The result is not needed: on false the former resource simply stays current. kept_user is
    // not touched, so leaving still leads back to the real user.
    ui::SELECT_CURRENT_RESOURCE(client);
  } catch (const ui::AbortToMenu&) {
    ABORT_TO_MENU(client);
  }
  client.view.last_hook = nullptr;
  client.view.menu_flags.leave = true;
}

void END_MANAGER_MODES(Client& client) {
  ui::ManagerState& m = client.manager;
  // kept_user is tested as well as the mode, so that a user set aside is brought back even when
  // resource_mode is off.
  if (m.resource_mode || m.kept_user != 0) ui::RESTORE_KEPT_USER(client);
  m.system_mode = m.resource_mode = m.via_resource_manager = false;
  client.day_view.manager_mode = false;
  // Comes after the restoring, so that the groups loaded belong to the real user and not to the
  // resource.
  if (client.session.client.current_user != ui::kSystemManager) ui::load_groups(client);
}

namespace {

void change_password(Client& client, ManagerPassword kind) {
  // The result is dropped: the menu is left whether or not the password was changed.
  CHANGE_MANAGER_PASSWORD(client.session, kind);
  client.view.menu_flags.leave = true;
}

}  // namespace

void CHANGE_SYSTEM_MANAGER_PWD(Client& client) { change_password(client, ManagerPassword::kSystemManager); }
void ALTER_RESOURCE_MANAGER_PWD(Client& client) { change_password(client, ManagerPassword::kResourceManager); }
void SET_GLOBAL_UNSPECIFIED_PWD(Client& client) { change_password(client, ManagerPassword::kGlobal); }

void READ_WANCFG(Client& client) {
  // Without the file the manager names this server and its gateway, and the file is made of them.
  Session& session = client.session;
  // With WAN exchange off the file is not even read. The else serves that case and also the one
  // where the file was read, and neither is expected to prompt.
  if (session.directory.settings.wan_exchange && !READ_WAN_CONFIG(session)) ASK_WAN_CONFIG(session);
  else ASK_SERVER_NAME(session);
  client.view.last_hook = nullptr;
  client.view.menu_flags.leave = true;
}

}  // namespace menus
}  // namespace mrv::dos
