// The unattended starts (/X, /L, /G) and the batch step that rebuilds the directory's name indexes. While the
// rebuild runs, option 0x0010 of the installation's option word tells clients that start meanwhile to leave
// the WAN files alone; the option is cleared again however the rebuild ends.
#pragma once

#include "dos/mrv/startup/run_state.h"
#include "store/base/session.h"

namespace mrv::dos::mrv_client {

// A batch start: the batch modes are not part of this client yet, so it ends with a line on standard error;
// the exit code.
int run_batch_start(const ClientRun& run);

// REBUILD_INDEXES_BATCH: 0.
int REBUILD_INDEXES_BATCH(Session& session);

}  // namespace mrv::dos::mrv_client
