// The system manager's start: /I, /A, a new installation without people, and data that need the manager's
// purge all make SYSMANAGER the current user, with the letters of the way to the People/Resource Lists typed
// ahead. None of them may open a manager menu without the manager's password; until the system management
// menus exist the run ends at their door with the insufficient-rights message.
#pragma once

#include "dos/mrv/startup/run_state.h"
#include "dos/ui/client/client.h"

namespace mrv::dos::mrv_client {

// START_AS_MANAGER: SYSMANAGER current, "O", "M", "S", "P" typed ahead.
void START_AS_MANAGER(ui::Client& client);

// The manager's run refused (" Insufficient Rights " shown); the exit code.
int refuse_manager_run(ui::Client& client);

}  // namespace mrv::dos::mrv_client
