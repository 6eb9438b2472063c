// The date the session starts on: today, or the first day of the installed range when today lies outside it
// (an installation whose range has not reached today, or has passed it), so that every book the client
// opens covers the date.
#pragma once

#include "dos/ui/client/client.h"

namespace mrv::dos::mrv_client {

// Reads the clock and sets the engine's selected date; the installed range is loaded.
void set_start_date(ui::Client& client);

}  // namespace mrv::dos::mrv_client
