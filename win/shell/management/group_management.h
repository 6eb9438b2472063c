// Groups, pools and WAN lists managed through the member picker: its group-kind modes list the groups of a
// kind, where Create (or an empty kind) asks a new name, Delete dissolves a group in the items it is a guest of
// before it goes, and a chosen group's members are edited in a second picker run (a WAN list's in the
// directory guests' list-editing mode). Personal ones are the current user's; in system management every group
// made is system-wide, and outside it a system-wide one cannot be changed.
#pragma once

#include "win/shell/start/client.h"

namespace mrv::shell {

// The first picker's modes (SelectMode before the picker's own +1).
inline constexpr int kManagePeopleGroups = 0x84, kManageResourceGroups = 0x88, kManagePeoplePools = 0x180,
                     kManageResourcePools = 0x90, kManageWanLists = 0xA0;

// MANAGE_GROUPS: the group chosen or created, or 0. `pool_prompt`: the name is asked as a pool's.
int MANAGE_GROUPS(ClientShell& client, int mode, bool pool_prompt = false);
// MANAGE_WAN_LISTS: the list chosen or created, or 0.
int MANAGE_WAN_LISTS(ClientShell& client, int mode);

// The kind flags of a new group made in a mode: people group 0, people pool 0x10, resource group 0x14,
// resource pool 4.
std::uint16_t GROUP_KIND_FLAGS(int mode);

}  // namespace mrv::shell
