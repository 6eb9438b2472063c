// Print Screen: a picture of the active window taken from the screen and printed on one page, with the abort
// dialog up while the job runs. A job that cannot start says nothing here (the printing part tells the user);
// the picture is freed on every way out.
#pragma once

#include "win/shell/start/client.h"

namespace mrv::shell {

void PRINT_SCREEN(ClientShell& client);

// The print services not given, as recording stand-ins on this client.
void fill_print_defaults(ClientShell& client);

}  // namespace mrv::shell
