// The name lists, the pickers' screens, Find and the manager's maintenance as the menu tables name them. Each
// action goes back to its menu, with the menu's preview drawn again; Ctrl-X inside a screen resumes at the
// menus, and a match that Find hands over is played from the main menu by its keys typed ahead.
#include "dos/mrv/dayview/day_view.h"
#include "dos/mrv/directory/dir_list.h"
#include "dos/mrv/directory/dir_screens.h"
#include "dos/mrv/find/find_text.h"
#include "dos/mrv/lists/name_page.h"
#include "dos/mrv/lists/user_lists.h"
#include "dos/mrv/manager/maintenance.h"
#include "dos/mrv/menus/menu_engine.h"
#include "dos/mrv/menus/menu_loop.h"
#include "dos/mrv/menus/menu_routines.h"
#include "dos/store/log/log_file.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "store/base/kept_value.h"
#include "store/directory/dir_create.h"
#include "store/directory/group_files.h"
#include "store/directory/name_walk.h"
#include "store/users/group_file.h"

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
// A WAN guest list's members are entries of the directory, chosen in the directory guest selection.
void EDIT_WAN_GUEST_LISTS(Client& client) {
  Session& session = client.session;
  run_action(client, [&] {
    GroupSelectionSaver saver(session);
    const int list = ui::CHOOSE_DEPARTMENT(client);
    if (list == 0) return;
    if ((name_entry_flags(session, list) & kGroupSystemWide) && !session.client.holiday_mode &&
        !client.day_view.manager_mode) {
      ui::SHOW_SYSTEM_WIDE_ONLY(client);
      return;
    }
    ui::DirGuestSelection selection;
    selection.item_time = false;
    ui::SELECT_DIR_GUESTS(client, selection);
  });
  SELECT_GROUP_FILE(session, 0);
  ui::LIST_WAN_GUEST_LISTS(client);
}

// The directory's first page as the highlighted item shows it, the server entries' or the others'.
void show_directory_page(Client& client, bool servers) {
  KeptValue<bool> selector(client.session.opener.use_sname_index, servers);
  ui::DirList list;
  ui::FILL_DIRECTORY_LIST(client, list, 0);
  ui::SHOW_GLOBAL_DIRECTORY_PAGE(client, list);
}

void SHOW_SERVER_LIST(Client& client) { show_directory_page(client, false); }
void SHOW_SERVER_LIST_HOOK(Client& client) { show_directory_page(client, true); }

void UPDATE_SERVER_LIST(Client& client) {
  run_action(client, [&] {
    KeptValue<bool> selector(client.session.opener.use_sname_index, true);
    ui::MAINTAIN_DIRECTORY_ENTRIES(client);
  });
}

// The users' entries brought up to date; a user whose entry could not be is named, and logged.
void REVISE_USER_ADDRESSES(Client& client) {
  Session& session = client.session;
  run_action(client, [&] {
    int stopped_at = 0;
    {
      ui::KeyLineGuard wait(client, ui::kWaitLine);
      if (REVISE_ALL_DIR_ENTRIES(session, &stopped_at)) return;
    }
    const std::string name = GET_NUMBER_NAME(session, stopped_at);
    APPEND_LOG_ENTRY(client.files, "ERROR:", "user addresses not revised from", name);
    const std::string text = " User addresses not revised from " + name + " on ";
    ui::SHOW_MESSAGE(client, text.c_str(), nullptr, client.colours.message);
  });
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
void MAINTAIN_DIRECTORY(Client& client) {
  run_action(client, [&] {
    KeptValue<bool> selector(client.session.opener.use_sname_index, false);
    ui::MAINTAIN_DIRECTORY_ENTRIES(client);
  });
}

}  // namespace mrv::dos::menus
