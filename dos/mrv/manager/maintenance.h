// The maintenance actions over the name lists: the manager's people and resource lists (add, change, cut a
// directory link, remove the selected names), the group lists (make, rename and pick members, remove a group
// with its invitations dissolved in every book it is in), a user's data moved out to or in from his transfer
// file, the date-range purge's questions and checks, and the holiday menu's refusal without people.
#pragma once

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

// MAINTAIN_NAMES: the manager's list of people (mode 3) or resources (mode 2).
void MAINTAIN_NAMES(Client& client, int mode);
// MAINTAIN_GROUPS: the groups of a kind (0 people, 1 resources, 2 WAN guest lists).
void MAINTAIN_GROUPS(Client& client, int kind);
// PICK_USERS_AGAIN: the members of a people group picked again (and written on F10).
int PICK_USERS_AGAIN(Client& client, int group);
// SHOW_ALL_USERS_PICK and SHOW_ALL_RESOURCES_PICK: a new people or resource group (pool: a pool of resources).
int SHOW_ALL_USERS_PICK(Client& client);
int SHOW_ALL_RESOURCES_PICK(Client& client, bool pool);

// EXPORT_USER and IMPORT_USER: a user's items of the installed range into his transfer file, or his transfer
// file into his books.
void EXPORT_USER(Client& client);
void IMPORT_USER(Client& client);
// PURGE_DATE_RANGE: the range asked and checked (inside the installed range, in the past, in order), the
// warning, then the purge.
void PURGE_DATE_RANGE(Client& client);
// ENTER_HOLIDAY_MENU: false, with " Add one user first. ", when nobody is in the user list.
bool ENTER_HOLIDAY_MENU(Client& client);

}  // namespace mrv::dos::ui
