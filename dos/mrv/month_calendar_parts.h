// The month calendar in the client: the current date starts at today, the panel is the main screen's calendar
// (drawn again by the idle loop when the day changes, so the brackets move to the new today), and the menus'
// date keys, Ctrl-D's date prompt and the typed day numbers are the calendar's own.
#pragma once

#include "dos/mrv/menus/menu_engine.h"
#include "dos/ui/client/client.h"

namespace mrv::dos::mrv_client {

// Before the first main screen.
void install_month_calendar(ui::Client& client);
menus::CalendarKeys month_calendar_keys();

}  // namespace mrv::dos::mrv_client
