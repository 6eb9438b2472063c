// The one print the client still asks of a stand-in: an item printed from a view, recorded among the
// client's stand-ins until the item print exists.
#pragma once

#include "win/shell/start/client.h"

namespace mrv::shell {

void fill_print_defaults(ClientShell& client);

}  // namespace mrv::shell
