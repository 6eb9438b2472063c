// The unattended starts (/X, /L, /G): the screen in colour set 5 with steady highlights, the WAN settings and
// the header taken, the user of /U (else the system manager) as the current user, then the batch mode's job.
// Boxes and the engine's questions never wait in a batch run: their lines go to standard error and every
// question is answered Cancel. A refused or failed job (an unknown mode, a number out of range, a destructive
// mode without the manager's proof) leaves exit code 1 and one line on standard error. The password for that
// proof (the manager's, or the /U user's own for a mode on his own books) comes on the inherited descriptor
// that MRV_PASSWORD_FD names.
#pragma once

#include "dos/mrv/startup/run_state.h"
#include "dos/ui/client/client.h"

namespace mrv::dos::mrv_client {

inline constexpr const char* kBatchPasswordVariable = "MRV_PASSWORD_FD";

// RUN_BATCH_MODE: true when the interactive start is to go on (mode 2 with new activity).
bool RUN_BATCH_MODE(ui::Client& client, ClientRun& run);

// A batch start; true when the interactive start goes on, else the run ends with run.exit_code.
bool run_batch_start(ui::Client& client, ClientRun& run);

}  // namespace mrv::dos::mrv_client
