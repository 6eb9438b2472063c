// Day numbers: days since 1 January 1980 (day 0), on which the item books are indexed, and the lengths of the
// months. The day numbers count every year divisible by 4 as a leap year, 2100 included: the books of every client
// rely on this counting, so it must never change. The month lengths are Gregorian (2100 has a 28-day February),
// so the day number that 29 February 2100 would have had stays unused.
#pragma once

#include "store/dates/dos_date.h"

namespace mrv {

// The length of the date's month: February has 29 days in Gregorian leap years, else 28. A month outside 1..12
// has no days.
int GET_DAYS_IN_MONTH(const DosDate& date);

// With y = year - 1980: y * 365 + y / 4, plus the months before the date's month, plus the day, minus 1 when y is
// divisible by 4.
int GET_DAY_NUMBER(const DosDate& date);

}  // namespace mrv
