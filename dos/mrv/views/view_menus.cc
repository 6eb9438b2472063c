// The views as the menu tables name them: Personal Views (the item and F3 in the menus), Group Appts and
// Suggest Time. A view that ended with a letter or a pending appointment is followed from the main menu by the
// keys typed ahead; otherwise the main screen is drawn again.
#include "dos/mrv/dayview/day_view.h"
#include "dos/mrv/menus/menu_engine.h"
#include "dos/mrv/menus/menu_loop.h"
#include "dos/mrv/menus/menu_routines.h"
#include "dos/mrv/views/personal_views.h"
#include "dos/mrv/views/suggest_time.h"
#include "dos/mrv/views/view_parts.h"
#include "dos/ui/screen/main_screen.h"

namespace mrv::dos::menus {
namespace {

template <typename F>
void run_view(Client& client, F&& view) {
  try {
    view();
  } catch (const ui::AbortToMenu&) {
    ABORT_TO_MENU(client);
  }
  client.view.last_hook = nullptr;
  ui::REDRAW_MAIN_SCREEN(client);
  if (PEEK_TYPED_AHEAD_KEY(client) != 0) client.view.menu_flags.return_to_main = true;
}

}  // namespace

MenuRoutine RUN_PERSONAL_VIEWS(Client& client) {
  run_view(client, [&] { ui::TYPE_VIEW_LETTER(client, ui::RUN_PERSONAL_VIEWS(client)); });
  return nullptr;
}

void PERSONAL_VIEWS(Client& client) {
  menus::RUN_PERSONAL_VIEWS(client);
  client.view.menu_flags.leave = true;
}

void GROUP_APPOINTMENTS(Client& client) {
  run_view(client, [&] { ui::GROUP_APPOINTMENTS(client); });
  client.view.menu_flags.leave = true;
}

void SUGGEST_TIME(Client& client) {
  run_view(client, [&] { ui::SUGGEST_TIME(client); });
  client.view.menu_flags.leave = true;
}

}  // namespace mrv::dos::menus
