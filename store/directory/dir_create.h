// Making the directory: dirstr.dat and its empty name indexes on an installation without them, and the
// entries of all local users made afresh. Several clients may find the file missing at once (a fresh
// installation, or a network file system's cached lookup); the files are linked into place whole, the name
// indexes first and dirstr.dat last, and only the client whose dirstr.dat is linked goes on to fill it.
#pragma once

#include "store/base/session.h"

namespace mrv {

// CREATE_DIRSTR: nothing when dirstr.dat is there.
void CREATE_DIRSTR(Session& session);

// CLEAR_DIR_USER_LINKS: every entry loses its user number and flag 0x0002; nothing without the file.
void CLEAR_DIR_USER_LINKS(Session& session);

// REVISE_ALL_DIR_ENTRIES: after the links are cleared, every active user without an entry gets a new one;
// false at the first user whose entry cannot be made or revised, whose number `stopped_at` receives.
bool REVISE_ALL_DIR_ENTRIES(Session& session, int* stopped_at = nullptr);

}  // namespace mrv
