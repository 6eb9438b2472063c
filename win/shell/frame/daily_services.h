// The daily view's services in this client: the item card in the editor's and the viewer's place, the print
// and accessory seams, the guest list's box, stepping in or out, the change of user as the panel does it, the
// clipboard, and the stand-ins' record.
#pragma once

#include "win/shell/start/client.h"

namespace mrv::shell {

void fill_daily_services(ClientShell& client);

}  // namespace mrv::shell
