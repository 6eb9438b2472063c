// The report menus' enter and exit hooks. A client started by the resident notifier gives the notifier its
// empty pop-up stack for as long as it holds the screen; while a report menu is open the notifier's own stack
// top stands there again (printing may run the notifier's handlers on it), and leaving the menu empties it
// again and draws the menus that are still open.
#include "dos/mrv/menus/menu_engine.h"
#include "dos/mrv/menus/menu_routines.h"
#include "dos/runtime/notifier/notifier_client.h"

namespace mrv::dos::menus {

void REPORT_MENU_ENTER(Client& client) {
  if (client.files.notifier_link == nullptr || !client.files.notifier_link->started_by_notifier) return;
  rt::RESTORE_NOTIFIER_STACK(client.rt, *client.files.notifier_link);
}

void REPORT_MENU_EXIT(Client& client) {
  if (client.files.notifier_link != nullptr && client.files.notifier_link->started_by_notifier)
    rt::EMPTY_NOTIFIER_STACK(client.rt, *client.files.notifier_link);
  REDRAW_MENU_STACK(client);
}

}  // namespace mrv::dos::menus
