// The name lists, the pickers' screens, Find and the manager's maintenance as the menu tables name them. Each
// action goes back to its menu, with the menu's preview drawn again; Ctrl-X inside a screen resumes at the
// menus, and a match that Find hands over is played from the main menu by its keys typed ahead.
#include "dos/mrv/dayview/day_view.h"
#include "dos/mrv/find/find_text.h"
#include "dos/mrv/lists/name_page.h"
#include "dos/mrv/lists/user_lists.h"
#include "dos/mrv/manager/maintenance.h"
#include "dos/mrv/menus/menu_engine.h"
#include "dos/mrv/menus/menu_loop.h"
#include "dos/mrv/menus/menu_routines.h"

namespace mrv::dos::menus {
namespace {

template <typename F>
void run_screen(Client& client, F&& screen) {
  try {
    screen();
  } catch (const ui::AbortToMenu&) {
    ABORT_TO_MENU(client);
  }
  client.view.last_hook = nullptr;
}

template <typename F>
void run_action(Client& client, F&& screen) {
  run_screen(client, screen);
  client.view.menu_flags.leave = true;
}

void not_built_action(Client& client, const char* routine) {
  ui::show_not_built(client, routine);
  client.view.menu_flags.leave = true;
}

}  // namespace

void SHOW_USER_LIST(Client& client) { ui::SHOW_USER_LIST(client); }
void SHOW_RESOURCE_LIST(Client& client) { ui::SHOW_RESOURCE_LIST(client); }
void LIST_PEOPLE_GROUPS(Client& client) { ui::LIST_PEOPLE_GROUPS(client); }
void LIST_RESOURCE_GROUPS(Client& client) { ui::LIST_RESOURCE_GROUPS(client); }
void LIST_WAN_GUEST_LISTS(Client& client) { ui::LIST_WAN_GUEST_LISTS(client); }

void ENTER_HOLIDAY_MENU(Client& client) {
  if (!ui::ENTER_HOLIDAY_MENU(client)) client.view.menu_flags.leave = true;
}

void BROWSE_USERS(Client& client, int mode) {
  run_screen(client, [&] { ui::BROWSE_USERS(client, mode); });
}

void FIND_TEXT_IN_ENTRIES(Client& client) {
  run_screen(client, [&] { ui::FIND_TEXT_IN_ENTRIES(client); });
  if (PEEK_TYPED_AHEAD_KEY(client) != 0) client.view.menu_flags.return_to_main = true;
}

void FIND_ITEMS(Client& client) {
  menus::FIND_TEXT_IN_ENTRIES(client);
  client.view.menu_flags.leave = true;
}

void SET_IN_OUT(Client& client) {
  run_action(client, [&] { ui::BROWSE_USERS(client, ui::kPeopleMode); });
}

void EDIT_PEOPLE_GROUPS(Client& client) {
  run_action(client, [&] { ui::MAINTAIN_GROUPS(client, ui::kPeopleGroups); });
}
void EDIT_RESOURCE_GROUPS(Client& client) {
  run_action(client, [&] { ui::MAINTAIN_GROUPS(client, ui::kResourceGroupsKind); });
}
// The WAN guest lists' own screens belong to the directory's; until then their names can be changed here.
void EDIT_WAN_GUEST_LISTS(Client& client) {
  run_action(client, [&] { ui::MANAGE_GROUP_NAMES(client, ui::kWanGuestLists); });
}

void EDIT_PEOPLE_LIST(Client& client) {
  run_action(client, [&] { ui::MAINTAIN_NAMES(client, ui::kPeopleMode); });
}
void EDIT_RESOURCE_LIST(Client& client) {
  run_action(client, [&] { ui::MAINTAIN_NAMES(client, ui::kResourcesMode); });
}
void CHANGE_ANY_USER_PASSWORD(Client& client) {
  run_action(client, [&] { ui::PICK_USER_FROM_LIST(client, false); });
}
void IMPORT_USER(Client& client) {
  run_action(client, [&] { ui::IMPORT_USER(client); });
}
void EXPORT_USER(Client& client) {
  run_action(client, [&] { ui::EXPORT_USER(client); });
}
void PURGE_DATE_RANGE(Client& client) {
  run_action(client, [&] { ui::PURGE_DATE_RANGE(client); });
}
void EXTRACT_NETWORK_NAMES(Client& client) { not_built_action(client, "RUN_TEAM_LIST_PROGRAM"); }
void MAINTAIN_DIRECTORY(Client& client) { not_built_action(client, "MAINTAIN_DIRECTORY_ENTRIES"); }

}  // namespace mrv::dos::menus
