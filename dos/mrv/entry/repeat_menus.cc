// The REPEAT PERIOD menu's hooks and actions as the menu tables name them.
#include "dos/mrv/entry/repeat_screens.h"
#include "dos/mrv/menus/menu_engine.h"
#include "dos/mrv/menus/menu_routines.h"

namespace mrv::dos::menus {

void SHOW_REPEAT_PANEL(Client& client) { ui::SHOW_REPEAT_PANEL(client); }
void ASK_DAILY_REPEAT(Client& client) { ui::ASK_DAILY_REPEAT(client); }
void ASK_WEEKLY_REPEAT(Client& client) { ui::ASK_WEEKLY_REPEAT(client); }
void ASK_MONTHLY_WEEKDAY_REPEAT(Client& client) { ui::ASK_MONTHLY_WEEKDAY_REPEAT(client); }
void ASK_MONTHLY_DAY_REPEAT(Client& client) { ui::ASK_MONTHLY_DAY_REPEAT(client); }
void COPY_TO_SPECIFIC_DAY(Client& client) { ui::COPY_TO_SPECIFIC_DAY(client); }

void LEAVE_REPEAT_PERIOD(Client& client) {
  ui::LEAVE_REPEAT_PERIOD(client);
  REDRAW_MENU_STACK(client);
}

}  // namespace mrv::dos::menus
