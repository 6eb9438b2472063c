// The laptop synchronisation of every user before a WAN cycle (the /G digit 0x40): with the installation's
// laptop option on, each person's incoming synchronisation file is imported into his books.
#pragma once

#include "store/base/session.h"

namespace mrv::dos {

// SYNC_IN_ALL_USERS: the users whose files were read.
int SYNC_IN_ALL_USERS(Session& session);

}  // namespace mrv::dos
