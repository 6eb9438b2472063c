// The system manager's start: /I, /A, /U SYSMANAGER, a new installation without people, and data that need the
// manager's purge all make SYSMANAGER the current user, with the letters of the way to the People/Resource
// Lists typed ahead. None of them opens a manager menu without the manager's password (or marker file).
#pragma once

#include "dos/mrv/startup/run_state.h"
#include "dos/ui/client/client.h"

namespace mrv::dos::mrv_client {

// START_AS_MANAGER: SYSMANAGER current, "O", "M", "S", "P" typed ahead.
void START_AS_MANAGER(ui::Client& client);

}  // namespace mrv::dos::mrv_client
