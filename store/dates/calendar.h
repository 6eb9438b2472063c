// The calendar steps that the dialogs, the repeats and the free-time search share: the weekday and the week of
// the month of a date, stepping by a day or to the next month, and whether a date lies between two others.
// Weekdays and month lengths both follow the Gregorian calendar, so they agree in 2100 as well.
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

// The first day of the next month (December to January of the next year).
void GO_NEXT_MONTH(DosDate& date);
inline void ADVANCE_TO_NEXT_MONTH(DosDate& date) { GO_NEXT_MONTH(date); }  // the printed reports' name for it

// The first day of the month before (January to December of the year before).
void GO_PREVIOUS_MONTH(DosDate& date);

// Which occurrence of its weekday the date is within its month, 1 to 5: the count that a monthly repeat on
// "the n-th weekday" uses, so a rule preselected from a date brings back that date.
int GET_WEEK_OF_MONTH(const DosDate& date);

// first <= date <= last.
bool IS_DATE_BETWEEN(const DosDate& date, const DosDate& first, const DosDate& last);

}  // namespace mrv
