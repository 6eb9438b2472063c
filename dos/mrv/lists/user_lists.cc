/*
 * Runs the screens that list users, resources and groups on the shared page of names. Some only
 * draw and return; the browser, the group manager and the two pickers go on to read keys in a
 * loop. Each loop takes its own keys first, offers the rest to HANDLE_LIST_COMMAND and sounds the
 * two-tone for what that refuses. The name list is refreshed before a page is filled, and the
 * highlighted entry is read again for each key, since the rows may have moved. Ctrl-X leaves a
 * loop by throwing AbortToMenu, so key lines and help topics are held by guard objects.
 */
#include "dos/mrv/lists/name_page.h"
#include "dos/mrv/lists/user_lists.h"

#include <string>

#include "dos/mrv/dayview/day_view.h"
#include "dos/mrv/dayview/name_columns.h"
#include "dos/mrv/dayview/name_details.h"
#include "dos/mrv/dayview/name_lists.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/commands/command_key.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/prompts/prompt.h"
#include "dos/ui/screen/main_screen.h"
#include "dos/ui/screen/screen_routines.h"
#include "store/base/kept_value.h"
#include "store/directory/name_walk.h"
#include "store/maintenance/user_maintenance.h"
#include "store/users/access_rights.h"
#include "store/users/group_file.h"
#include "store/users/name_lookup.h"
#include "store/users/namestr_file.h"
#include "store/users/user_records.h"

namespace mrv::dos::ui {

namespace {

constexpr std::uint16_t kF3 = 0x3D, kF7 = 0x41, kF9 = 0x43, kF10 = 0x44, kUp = 0x48, kDown = 0x50;
constexpr std::uint16_t kCtrlE = 5, kCtrlF = 6, kCtrlR = 18, kCtrlX = 24;
constexpr int kBrowserKeyLine = 29, kGroupKeyLine = 28, kChangeUserKeyLine = 65, kNamesTopic = 5,
              kResourcesTopic = 6;
// Either bit keeps a group out of the people's groups, so resource groups and guest lists both
// stay away.
constexpr std::uint16_t kPeopleGroupExclusion = kGroupResources | kGroupList;
constexpr int kNameLength = 16;

void write_heading(Client& client, const std::string& text) {
  OutputKeeper keep(client);
  client.rt.screen.attribute = client.colours.list_normal;
  // The whole row is cleared first, as the manager's heading is much longer than the plain one.
  rt::CLEAR_SCREEN_WINDOW(client.rt, 1, kWorkTop, 78, kWorkTop);
  go_to(client, 3, kWorkTop);
  rt::WRITE_TEXT(client.rt, text.c_str());
}

std::string counts_heading(Client& client, bool resources) {
  std::string text = resources ? "Resources " : "Users     ";
  // The users are counted only for the manager. With 12 people his heading begins "Users      (Tot
  // # = 12 Max # = " and goes on with the last user number.
  if (!client.day_view.manager_mode) return text;
  const UserCounts counts = COUNT_USERS(client.session);
  text += " (Tot # = " + std::to_string(resources ? counts.resources : counts.people) +
          " Max # = " + std::to_string(kLastUserNumber) + ")";
  text += "  (Current User Id = " + std::to_string(client.session.client.current_user) + ")";
  return text;
}

void show_list(Client& client, bool resources) {
  CLEAR_LIST_AREA(client);
  write_heading(client, counts_heading(client, resources));
  DRAW_DIVIDER_LINE(client);
  // The page object ends with this function, but its rows stay in the session. Passing false
  // leaves groups in the list.
  NamePage page = FILL_MERGED_NAME_PAGE(client, resources ? kResourcesMode : kPeopleMode, false);
  DRAW_NAME_PAGE(client, page);
}

std::uint16_t extension_of(Session& session, int user) {
  // The record starts zeroed, so an entry for which nothing is read has extension 0.
  UserRecord record{};
  READ_USER_NAME(session, user, &record, false);
  return record.extension;
}

// The schedule of another user for the moment, as his guest with exactly what he grants.
class GuestOfUser {
 public:
  GuestOfUser(Client& client, int user, std::uint16_t rights)
      : client_(client), user_(client.session.client.current_user, user),
        guest_(client.session.client.guest_access, true), rights_(client.session.client.guest_rights, rights),
        name_(client.run.current_user_name, GET_NUMBER_NAME(client.session, user)) {}
  // The body runs before the kept members are destroyed, and it runs as well when AbortToMenu
  // passes through the view. The day view is told to reload because what it holds was read for the
  // other user.
  ~GuestOfUser() {
    client_.day_view.reload = true;
    client_.view.last_hook = nullptr;
  }
  GuestOfUser(const GuestOfUser&) = delete;
  GuestOfUser& operator=(const GuestOfUser&) = delete;

 private:
  Client& client_;
  KeptValue<int> user_;
  KeptValue<bool> guest_;
  KeptValue<std::uint16_t> rights_;
  KeptValue<std::string> name_;
};

void view_schedule_of(Client& client, int user) {
  Session& session = client.session;
  // The rights asked for are those of the user who logged on, not of the one whose book is open at
  // the moment.
  const std::uint16_t rights = GET_ACCESS_RIGHTS(session, session.client.logon_user, user);
  // Without this right nothing is drawn, and the browser just shows its list again.
  if (!(rights & kRightGroupGraph)) return;
  {
    // The inner block ends the guest's role before the main screen is redrawn, so that the screen
    // is not drawn for the other user.
    GuestOfUser guest(client, user, rights);
    SHOW_STATUS_BANNER(client);
    if (client.day_view.pickers.browse_day) client.day_view.pickers.browse_day(client);
    else show_not_built(client, "the personal daily view");
  }
  REDRAW_MAIN_SCREEN(client);
}

// One run of the browser's list; the mode to show next, 0 to end.
int browse_once(Client& client, int mode) {
  Session& session = client.session;
  NamePage page = FILL_MERGED_NAME_PAGE(client, mode, true);
  page.in_out = true;
  write_heading(client, mode == kResourcesMode ? "Resources " : "Users     ");
  DRAW_DIVIDER_LINE(client);
  DRAW_NAME_PAGE(client, page);
  // Rows are filled from cell 0 on, so an empty first cell means an empty page; 0 then ends the
  // browser's loop.
  if (page_entry(session, 0) == 0) {
    SHOW_NO_ENTRIES(client);
    return 0;
  }
  for (;;) {
    const int entry = page_entry(session, page.cell);
    SHOW_PERSON_LINE(client, entry, extension_of(session, entry), true);
    std::uint16_t key = 0;
    // No marks are passed, so READ_PAGE_KEY leaves the person line just written in place.
    const int key_class = READ_PAGE_KEY(client, page, nullptr, key);
    if (key_class == kClassEscape || key == kF10) return 0;
    if (key_class == kClassEnter) {
      SHOW_ENTRY_CARD(client, entry);
      // The page and its cell are kept after the card, so the highlight returns to the same name.
      continue;
    }
    switch (key) {
      // Returning the same mode makes BROWSE_USERS call again, which fills and draws the list anew
      // after the schedule covered it. The highlight then starts at cell 0.
      case kF3: view_schedule_of(client, entry); return mode;
      case kCtrlR: return kResourcesMode;
      case kCtrlE: return kPeopleMode;
      case kCtrlX: throw AbortToMenu{};
      default:
        if (!HANDLE_LIST_COMMAND(client, page, key, key_class)) SOUND_TWO_TONE(client);
    }
  }
}

}  // namespace

// The pairs of kind and exclusion must match those SHOW_GROUP_PAGE gives to LIST_GROUP_NAMES; a
// change to one belongs in the other too.
NamePage group_page(int kind) {
  NamePage page;
  page.groups_only = true;
  switch (kind) {
    case kResourceGroupsKind:
      page.group_kind = kGroupResources;
      // A group that carries both bits counts as a guest list and not as a resource group.
      page.group_exclusion = kGroupList;
      break;
    case kWanGuestLists: page.group_kind = kGroupList; break;
    // The kind stays 0, which accepts any group that the exclusion does not rule out.
    default: page.group_exclusion = kPeopleGroupExclusion; break;
  }
  return page;
}

void SHOW_GROUP_PAGE(Client& client, NamePage& page, int kind) {
  REFRESH_NAME_LIST(client.session);
  switch (kind) {
    case kResourceGroupsKind: LIST_GROUP_NAMES(client, kGroupResources, kGroupList); break;
    case kWanGuestLists: LIST_GROUP_NAMES(client, kGroupList, 0); break;
    default: LIST_GROUP_NAMES(client, 0, kPeopleGroupExclusion); break;
  }
  // The rows are filled from the first group, but page.cell is left alone, so a caller that shows
  // the page again sets it.
  FILL_NAME_PAGE(client, page, 0);
  DRAW_NAME_PAGE(client, page);
}

NamePage FILL_MERGED_NAME_PAGE(Client& client, int mode, bool users_only) {
  REFRESH_NAME_LIST(client.session);
  NamePage page;
  // Filter 4 keeps resources and 5 keeps everything else, so any mode but kResourcesMode gives
  // people.
  page.filter = mode == kResourcesMode ? 4 : 5;
  page.users_only = users_only;
  FILL_NAME_PAGE(client, page, 0);
  // The page is filled but not drawn, so that callers can write their heading first.
  return page;
}

void SHOW_USER_LIST(Client& client) { show_list(client, false); }
void SHOW_RESOURCE_LIST(Client& client) { show_list(client, true); }

void LIST_PEOPLE_GROUPS(Client& client) {
  NamePage page = group_page(kPeopleGroups);
  SHOW_GROUP_PAGE(client, page, kPeopleGroups);
}

void LIST_RESOURCE_GROUPS(Client& client) {
  NamePage page = group_page(kResourceGroupsKind);
  SHOW_GROUP_PAGE(client, page, kResourceGroupsKind);
}

void LIST_WAN_GUEST_LISTS(Client& client) {
  NamePage page = group_page(kWanGuestLists);
  SHOW_GROUP_PAGE(client, page, kWanGuestLists);
}

void MOVE_GROUP_LIST_CURSOR(Client& client, NamePage& page, std::uint16_t key) {
  // The command class is passed on so that the key is not taken for a typed letter.
  if (key == kUp || key == kDown) HANDLE_NAME_LIST_KEY(client, page, key, kClassCommand);
  else SOUND_TWO_TONE(client);
}

void BROWSE_USERS(Client& client, int mode) {
  Session& session = client.session;
  KeyLineGuard line(client, kBrowserKeyLine);
  HelpTopicGuard help(client, kNamesTopic);
  // With no names at all the browser leaves before it has drawn anything, so no reload is asked
  // for.
  if (session.directory.names.head == 0) {
    SOUND_TWO_TONE(client);
    return;
  }
  while (mode != 0) mode = browse_once(client, mode);
  client.day_view.reload = true;
  client.view.last_hook = nullptr;
}

void MANAGE_GROUP_NAMES(Client& client, int kind) {
  Session& session = client.session;
  KeyLineGuard line(client, kGroupKeyLine);
  HelpTopicGuard help(client, kind == kResourceGroupsKind ? kResourcesTopic : kNamesTopic);
  NamePage page = group_page(kind);
  NameMarks marks;
  marks.manager = client.day_view.manager_mode;
  SHOW_GROUP_PAGE(client, page, kind);
  if (page_entry(session, 0) == 0) {
    SHOW_NO_ENTRIES(client);
    client.view.last_hook = nullptr;
    return;
  }
  for (bool running = true; running;) {
    const int entry = page_entry(session, page.cell);
    std::uint16_t key = 0;
    const int key_class = READ_PAGE_KEY(client, page, &marks, key);
    if (key_class == kClassEscape) break;
    if (key == kCtrlX) throw AbortToMenu{};
    if (key_class == kClassEnter && entry != 0) {
      // A group that is system-wide may be renamed only in manager mode; others get the message
      // and stay in the list.
      if ((name_entry_flags(session, entry) & kGroupSystemWide) && !client.day_view.manager_mode) {
        SHOW_SYSTEM_WIDE_ONLY(client);
        continue;
      }
      // A result of 0 ends the loop, but only after the groups have been shown again.
      running = RENAME_GROUP(session, entry) != 0;
      SHOW_GROUP_PAGE(client, page, kind);
      // A new name can change the group's place in the list, so the old cell may now hold another
      // group or none.
      page.cell = 0;
      continue;
    }
    if (!HANDLE_LIST_COMMAND(client, page, key, key_class)) SOUND_TWO_TONE(client);
  }
  client.view.last_hook = nullptr;
  client.view.redraw_pending = true;
}

// With change_user, Enter returns the chosen entry at once. Without it, Enter runs the password
// questions and the list stays open; Esc or F10 then returns the last entry handled, or 0 if there
// was none.
int PICK_USER_FROM_LIST(Client& client, bool change_user) {
  Session& session = client.session;
  REFRESH_NAME_LIST(session);
  NamePage page;
  page.users_only = true;
  FILL_NAME_PAGE(client, page, 0);
  SHOW_USERS_PAGE(client, page);
  // An empty list returns before the guards are made, so the key line and the help topic are not
  // changed.
  if (page_entry(session, 0) == 0) return 0;
  KeyLineGuard line(client, change_user ? kChangeUserKeyLine : kGroupKeyLine);
  HelpTopicGuard help(client, kNamesTopic);
  NameMarks marks;
  marks.manager = client.day_view.manager_mode;
  int picked = 0;
  for (;;) {
    const int entry = page_entry(session, page.cell);
    std::uint16_t key = 0;
    const int key_class = READ_PAGE_KEY(client, page, &marks, key);
    if (key_class == kClassEscape || key == kF10) break;
    if (key == kCtrlX) throw AbortToMenu{};
    if (key_class == kClassEnter && entry != 0) {
      if (change_user) return entry;
      // The guest password is asked for only when the first change reports success.
      if (CHANGE_USER_PASSWORD(session, entry, kPromptManagedPassword))
        CHANGE_USER_PASSWORD(session, entry, kPromptManagedGuestPassword);
      // The entry is noted even when the password was not changed.
      picked = entry;
      continue;
    }
    if (key == kF9 && change_user) {
      char answer[kNameLength + 1] = {};
      client.prompt.kind = 0;
      if (ASK_ON_PROMPT_LINE(client, answer, kNameLength) == 0) continue;
      const int found = FIND_USER_BY_NAME(session, answer);
      // A typed name is accepted only if it is a resource; the name of a person gets the two-tone
      // and the list goes on.
      if (found >= 1 && found <= kLastUserNumber && (name_entry_flags(session, found) & kUserResource)) return found;
      SOUND_TWO_TONE(client);
      continue;
    }
    if (!HANDLE_LIST_COMMAND(client, page, key, key_class)) SOUND_TWO_TONE(client);
  }
  return picked;
}

int PICK_GROUP_FROM_LIST(Client& client, bool resources) {
  Session& session = client.session;
  const int kind = resources ? kResourceGroupsKind : kPeopleGroups;
  KeyLineGuard line(client, kGroupKeyLine);
  NamePage page = group_page(kind);
  SHOW_GROUP_PAGE(client, page, kind);
  client.view.last_hook = nullptr;
  if (page_entry(session, 0) == 0) {
    SHOW_NO_ENTRIES(client);
    return 0;
  }
  NameMarks marks;
  marks.manager = client.day_view.manager_mode;
  for (;;) {
    // An empty highlighted cell falls back to the first, which was found filled above, so Enter
    // does not return 0 by chance.
    if (page_entry(session, page.cell) == 0) page.cell = 0;
    std::uint16_t key = 0;
    const int key_class = READ_PAGE_KEY(client, page, &marks, key);
    if (key_class == kClassEscape || key == kF10) return 0;
    if (key == kCtrlX) throw AbortToMenu{};
    if (key_class == kClassEnter) return page_entry(session, page.cell);
    if (!HANDLE_LIST_COMMAND(client, page, key, key_class)) SOUND_TWO_TONE(client);
  }
}

}  // namespace mrv::dos::ui
