// Stand-ins for the hooks and actions whose screens are not built yet, one line each: when a screen lands, its
// file defines the routine and its line here goes.
#include "dos/mrv/menus/menu_routines.h"
#include "dos/ui/boxes/standard_messages.h"

namespace mrv::dos::menus {

void not_available_action(Client& client) {
  ui::SHOW_NOT_AVAILABLE(client);
  client.view.menu_flags.leave = true;
}

#define MRV_HOOK_STAND_IN(name) \
  void name(Client&) {}
#define MRV_ACTION_STAND_IN(name) \
  void name(Client& client) { not_available_action(client); }

MRV_HOOK_STAND_IN(LEAVE_PEOPLE_LISTS)


}  // namespace mrv::dos::menus
