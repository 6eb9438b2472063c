// The links between local users and their directory entries, undone and made again as a whole: every user
// detached from the directory (and every entry from its user), one user's entry made or revised, the users'
// pass of an automatic start, and the saved address an entry gets back when its user link is cut.
#pragma once

#include <cstdint>

#include "store/base/session.h"

namespace mrv {

inline constexpr int kRevisionCode = 0x1234;  // counts as code 0

// DETACH_ALL_USERS_FROM_DIRECTORY: every UserRecord in use loses its entry id and flags 0x2000 and 0x4000;
// every entry loses its user and flag 0x0002 (its name key the local-user mark) and is rewritten.
void DETACH_ALL_USERS_FROM_DIRECTORY(Session& session);

// REVISE_USER_DIR_ENTRY: a user without an entry gets one made from his name; a user with one has it linked
// to him again (his number, the local-user marks), or a new one when it is free now. 1, or 0 when it cannot be
// made or written.
int REVISE_USER_DIR_ENTRY(Session& session, int user, int code);

// RUN_USERS_PASS: every user in use loses flags 0x2000 and 0x4000, then every entry flag 0x0002.
void RUN_USERS_PASS(Session& session);

// RESTORE_DIR_ADDRESS: the entry loses flags 0x0002 and 0x0010 and takes its saved e-mail list back as its
// address.
void RESTORE_DIR_ADDRESS(Session& session, std::uint32_t id);

}  // namespace mrv
