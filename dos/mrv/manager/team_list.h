// Extract Network Names: the outside program TEAMLST, run from the client's own program directory (never the
// shared data directory, which every office account can write) with the client swapped out, writes
// netnames.dat into the data directory; the file is then imported and, as the menu asks, deleted.
#pragma once

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

// RUN_TEAM_LIST_PROGRAM: a program that cannot run is told (" ERROR: Cannot access file " and its path); the
// import runs either way (a missing file says so).
void RUN_TEAM_LIST_PROGRAM(Client& client, bool delete_afterwards);

}  // namespace mrv::dos::ui
