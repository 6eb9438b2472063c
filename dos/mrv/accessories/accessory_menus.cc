// The menu actions of the accessories: each launch, then the menus and the screen come back (leave flag,
// the highlight's hook forced so the preview redraws).
#include "dos/mrv/accessories/accessory_launch.h"
#include "dos/mrv/menus/menu_routines.h"

namespace mrv::dos::menus {
namespace {

void launch(Client& client, ui::Accessory program) {
  ui::AccessoryLaunch options;
  options.program = program;
  ui::RUN_ACCESSORY(client, 0, 0, options);
  client.view.menu_flags.leave = true;
  client.view.last_hook = nullptr;
}

}  // namespace

void RUN_NAMBOX(Client& client) { launch(client, ui::Accessory::kCardFile); }
void RUN_PINKPAD(Client& client) { launch(client, ui::Accessory::kPinkpad); }
void RUN_TALLYPAD(Client& client) { launch(client, ui::Accessory::kTallypad); }
void SET_WORK_HOURS(Client& client) { launch(client, ui::Accessory::kWorkHours); }

void MANAGE_NAMBOX(Client& client) {
  if (!ENTER_SYSTEM_FROM_RESOURCES(client)) return;
  ui::AccessoryLaunch options;
  options.card_manager = true;
  ui::RUN_ACCESSORY(client, 0, 0, options);
  LEAVE_SYSTEM_MANAGEMENT(client);
  client.view.menu_flags.leave = true;
}

void IMPORT_EXPORT_DATA(Client& client) {
  ui::RUN_IMPORT_EXPORT(client, client.session.client.current_user);
  client.view.menu_flags.leave = true;
  client.view.last_hook = nullptr;
}

}  // namespace mrv::dos::menus
