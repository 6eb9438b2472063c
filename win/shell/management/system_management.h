// The Management menu: every command behind a manager password, asked once for a run of management commands
// and again after any ordinary command (the Resource Manager's for Nambox Management, the System Manager's
// for the rest). The commands change the manager passwords and users' passwords, add people and resources
// and take them out of use, manage the system-wide groups, pools and distribution lists, and enter the holiday
// management mode, in which the system manager enters system-wide day marks in the list view until he leaves
// it (the leave command, Change User, exit). A command runs in HolidayMode and the system-management flag,
// which its end puts back.
#pragma once

#include "platform/win/core/types.h"
#include "win/shell/start/client.h"

namespace mrv::shell {

// ListKind.
inline constexpr int kPeopleLists = 3, kResourceLists = 2;

// SYSTEM_MANAGEMENT: the command of the Management menu (an id with bit 0x2000); 1.
int SYSTEM_MANAGEMENT(ClientShell& client, int command);

// CHECK_MANAGEMENT_PASSWORD: true when the password the command needs is given (asked when not yet).
bool CHECK_MANAGEMENT_PASSWORD(ClientShell& client, int command);

// Both password flags cleared, as the frame does before every ordinary command (the holiday management mode
// keeps the engine's proof of the manager's password while it lasts).
void FORGET_MANAGEMENT_PASSWORDS(ClientShell& client);

// MANAGE_USER_LISTS: the people (kPeopleLists) or the resources (kResourceLists) in the manager's picker.
void MANAGE_USER_LISTS(ClientShell& client, int list_kind);

// ADD_PERSON and ADD_RESOURCE, the manager's picker's Add Name: 1 when a user was added.
int ADD_PERSON(ClientShell& client);
int ADD_RESOURCE(ClientShell& client);

// The holiday management mode entered (command 8198) and left (8199).
void ENTER_HOLIDAY_MODE(ClientShell& client);
void LEAVE_HOLIDAY_MODE(ClientShell& client);
bool IN_HOLIDAY_MANAGEMENT(const ClientShell& client);

}  // namespace mrv::shell
