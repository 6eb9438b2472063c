// The directory entries of local users: the entry a new person or resource gets, the detaching of a
// deactivated user, the lock-out mark, and the hooks through which the user routines reach all three.
#pragma once

#include <cstdint>
#include <string_view>

#include "store/base/session.h"

namespace mrv {

// ADD_USER_DIR_ENTRY: a new entry for the user (flags 0x0012, a resource 0x0032) or for a name without user;
// his UserRecord and NameTable then hold its id. 1 when he has an entry afterwards.
int ADD_USER_DIR_ENTRY(Session& session, int user, std::string_view name, std::uint16_t extra_flags);

// DETACH_USER_DIR_ENTRY: the user's entry forgets him (user 0, the e-mail list as its address list, flags
// 0x0002, 0x0010 and 0x0020 cleared). An entry that names another user is left alone.
void DETACH_USER_DIR_ENTRY(Session& session, int user, std::uint32_t id);

// Flag 0x0100 of the user's entry follows the lock-out bit of his default grant.
void SET_DIR_LOCKOUT_FLAG(Session& session, int user, bool locked_out);

// Fills the engine hooks that the user routines call with the directory's routines.
void install_directory_hooks(EngineHooks& hooks);

}  // namespace mrv
