// The item print the views ask for (PRINT_ITEM), and what the print job takes from the client before a
// report draws: its [intl] dates and times, the first hour of its time views, its clock.
#pragma once

#include "win/shell/start/client.h"

namespace mrv::shell {

void fill_print_defaults(ClientShell& client);
void fill_print_job(ClientShell& client);

}  // namespace mrv::shell
