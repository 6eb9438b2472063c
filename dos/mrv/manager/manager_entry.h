// The doors of the manager's menus. System Management opens to the system manager's password (on the resource
// manager's path the resource manager's too) or to his trusted marker file, the Resource Manager to the
// resource manager's password or marker, three tries each, always asked masked and compared whole. Only an
// opened door writes the header's option 0x0010 and runs a /A start's users' pass. Leaving a menu turns its
// mode off and gives the current user his groups back; a jump back to the main menu (Ctrl-X, a fatal error)
// does the same. A SYSMANAGER run does one piece of management: failing or leaving either door ends it.
// And the three manager passwords changed, and the WAN settings taken from wancfg.dat.
#pragma once

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

// SELECT_CURRENT_RESOURCE: the resource list; Enter makes the highlighted resource the current user. False when
// there is none or the manager gave up.
bool SELECT_CURRENT_RESOURCE(Client& client);

// RESTORE_KEPT_USER: the user kept for the resource manager is current again.
void RESTORE_KEPT_USER(Client& client);

}  // namespace mrv::dos::ui
