// Changing the user whose book the client works on (Change User, Ctrl-U, and the item screens' switch to another
// user's book): the logged-on user comes back as he logged on; a mail-only user (who has no client of his own)
// opens to the system manager's password; another user opens as a guest when he grants the logged-on user the
// guest log-on right (0x0001), else to his own (or his guest) password. Whatever the outcome the run goes back
// to the main menu only after a change; the working selection is cleared.
#pragma once

#include "dos/ui/client/client.h"

namespace mrv::dos::mrv_client {

// SWITCH_USER: the preset user (0: asked for by name); true when another user became current or the logged-on
// user came back.
bool SWITCH_USER(ui::Client& client, int preset);

}  // namespace mrv::dos::mrv_client
