// The unattended starts (/X, /L, /G): the screen in colour set 5 with steady highlights, the WAN settings and
// the header taken, the user of /U (else the system manager) as the current user, then the batch mode's job.
// Boxes and the engine's questions never wait in a batch run: their lines go to standard error and every
// question is answered Cancel. Modes this client does not run yet end with exit code 1 and a line saying so.
#pragma once

#include "dos/mrv/startup/run_state.h"
#include "dos/ui/client/client.h"

namespace mrv::dos::mrv_client {

// RUN_BATCH_MODE: true when the interactive start is to go on (mode 2 with new activity; not built yet).
bool RUN_BATCH_MODE(ui::Client& client, ClientRun& run);

// A batch start: the exit code.
int run_batch_start(ui::Client& client, ClientRun& run);

}  // namespace mrv::dos::mrv_client
