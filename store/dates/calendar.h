// Stepping a date by one day, as the dialogs, the repeats and the date routines do.
#pragma once

#include "store/dates/dos_date.h"

namespace mrv {

// The next day. 0 when the year changed (31 December to 1 January), else 1. Only a day above 27 is compared
// with the month's length.
int INCREMENT_DATE(DosDate& date);

// The Gregorian weekday, 0 for Sunday; counted from Monday (0) instead when monday_first.
int GET_WEEKDAY(const DosDate& date, bool monday_first = false);

// The day before. 0 when the year changed (1 January to 31 December), else 1.
int DECREMENT_DATE(DosDate& date);

}  // namespace mrv
