// Times as the DOS client shows them: on the 12-hour clock hours 13 to 23 become 1 to 11 and midnight (hour 0,
// or hour 24 for the end of a day) 12, before noon; noon stays 12, after noon. The 24-hour option keeps the hour.
#pragma once

#include "dos/ui/client/client.h"
#include "store/dates/dos_date.h"

namespace mrv::dos::ui {

// The display form goes to `result`; the before-noon flag is returned.
bool CONVERT_TO_12_HOUR(HourMinute time, HourMinute& result, bool hours24);

// The time in its display form at the output position (" 9:30 AM", "13:30  ").
void WRITE_CLOCK_TIME(Client& client, HourMinute time);

}  // namespace mrv::dos::ui
