// The hooks and actions that belong to the menu engine itself.
#include "dos/mrv/menus/menu_routines.h"

#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/screen/main_screen.h"
#include "store/users/access_rights.h"

namespace mrv::dos::menus {
namespace {

}  // namespace

bool is_preview_hook(MenuRoutine hook) {
  // Routine addresses are compared one by one, so a new preview hook is recognised once it is
  // added to this list.
  for (const MenuRoutine preview : {SHOW_DAY_PREVIEW, PREVIEW_TASKS, PREVIEW_ENOTES, PREVIEW_MULTIDAY,
                                    PREVIEW_VACATIONS, PREVIEW_SPECIAL_DAYS, PREVIEW_HOLIDAYS})
    if (hook == preview) return true;
  return false;
}

void SHOW_EXIT_BOX(Client& client) {
  if (!client.view.menu_flags.in_move) ui::SHOW_EXIT_BOX(client);
}

// The menu loop tests exit_program before leave, so it ends without running the exit hooks of the
// menus still on the stack.
void REQUEST_EXIT(Client& client) {
  client.view.menu_flags.exit_program = true;
  client.view.menu_flags.leave = true;
}

void CHECK_SETUP_RIGHT(Client& client) {
  const ClientState& state = client.session.client;
  // Without guest access the rights are not looked at; a guest passes with the Create/Modify bit
  // set.
  if (!state.guest_access || (state.guest_rights & kRightCreateModify) != 0) return;
  ui::SHOW_INSUFFICIENT_RIGHTS(client);
  client.view.menu_flags.leave = true;
}

}  // namespace mrv::dos::menus
