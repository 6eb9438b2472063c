// The calendar-shaped pages: a month (or four rolling weeks) of appointments, tasks or the entries sent to the
// user for information, in day cells whose overflow continues in the grid's free cells under "continued".
// LaserJet pages in decipoints; a DeskJet prints four rolling weeks, landscape, with a column of free cells.
#pragma once

#include <string>

#include "dos/mrv/print/printer_output.h"
#include "store/dates/dos_date.h"

namespace mrv::dos::reports {

using ui::Client;

// PRINT_MONTHLY_CALENDAR's modes.
inline constexpr int kMonthAppointments = 0, kMonthTasks = 1, kMonthFyi = 2, kRollingAppointments = 3,
                     kRollingTasks = 4;

void PRINT_MONTHLY_CALENDAR(Client& client, const DosDate& date, int mode, const std::string& filter);

}  // namespace mrv::dos::reports
