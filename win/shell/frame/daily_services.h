// The views' services in this client: the item card in the editor's place, the view-item window, the print
// and accessory seams, the guest list's box, stepping in or out, the change of user as the panel does it, the
// clipboard, and the stand-ins' record.
#pragma once

#include "win/shell/start/client.h"

namespace mrv::shell {

// The view-item window's view of the client.
void fill_view_item_host(ClientShell& client);
void fill_daily_services(ClientShell& client);
// The phone-message pad's view of the client: the addressee picker, time texts, the item print, the chat call.
void fill_pinkpad_host(ClientShell& client);

}  // namespace mrv::shell
