// The screens over the name page: the people and resource lists the menus show while their items are
// highlighted (with the counts in the manager's mode), the group lists, the user browser (who is in or out,
// extensions, another user's schedule when he allows it), the group name manager that renames groups, and the
// manager's user picker for passwords and Change User.
#pragma once

#include "dos/mrv/lists/name_page.h"
#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

inline constexpr int kPeopleMode = 3, kResourcesMode = 2;
// The group kinds of the group screens.
enum GroupKind : int { kPeopleGroups = 0, kResourceGroupsKind = 1, kWanGuestLists = 2 };

// The page of a kind of groups (people groups, resource groups and pools, WAN guest lists).
NamePage group_page(int kind);
// The heading and the first page of the kind's groups.
void SHOW_GROUP_PAGE(Client& client, NamePage& page, int kind);

// FILL_MERGED_NAME_PAGE: the page of people (mode 3) or resources (mode 2) from its first entry, the groups of
// the same kind merged in unless only users are asked for.
NamePage FILL_MERGED_NAME_PAGE(Client& client, int mode, bool users_only);
// SHOW_USER_LIST and SHOW_RESOURCE_LIST: the list area cleared, the heading with the counts in the manager's
// mode, the divider and the first page.
void SHOW_USER_LIST(Client& client);
void SHOW_RESOURCE_LIST(Client& client);
void LIST_PEOPLE_GROUPS(Client& client);
void LIST_RESOURCE_GROUPS(Client& client);
void LIST_WAN_GUEST_LISTS(Client& client);

// MOVE_GROUP_LIST_CURSOR: Up and Down over a group page, with scrolling; any other key the two-tone.
void MOVE_GROUP_LIST_CURSOR(Client& client, NamePage& page, std::uint16_t key);

// BROWSE_USERS: the user browser in people (3) or resource (2) mode.
void BROWSE_USERS(Client& client, int mode);
// MANAGE_GROUP_NAMES: the group name manager over a kind of groups.
void MANAGE_GROUP_NAMES(Client& client, int kind);
// PICK_USER_FROM_LIST: the user picked (change-user mode) or the last one whose passwords were changed; 0 for
// none.
int PICK_USER_FROM_LIST(Client& client, bool change_user);
// PICK_GROUP_FROM_LIST: the group picked from the people groups or (resources) the resource groups and pools;
// 0 for Esc, F10 or an empty list.
int PICK_GROUP_FROM_LIST(Client& client, bool resources);

}  // namespace mrv::dos::ui
