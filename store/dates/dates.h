// Comparing, validating and stepping dates and times, and the installed date range that every item book's day
// index covers. A date touching a book must lie on or after the range start and before the range end date.
#pragma once

#include <cstdint>
#include <string>

#include "store/dates/dos_date.h"
#include "store/dates/installed_range.h"

namespace mrv {

struct ItemRecord;

// The comparison modes of COMPARE_DATES and COMPARE_TIMES, by their stored numbers.
enum class CompareMode : int { kAtLeast = 0, kAtMost = 1, kEqual = 2, kBefore = 3, kAfter = 4 };

// first <mode> second: the year as a signed word first, then month and day. A mode outside the enum is the
// fatal "EC004" (a FatalStoreError).
bool COMPARE_DATES(const DosDate& first, CompareMode mode, const DosDate& second);
// The same on times: the hour bytes first, then the minute bytes.
bool COMPARE_TIMES(HourMinute first, CompareMode mode, HourMinute second);

// The range end date: the start moved on by two years (two years and nine months when the length code is above
// 1), less one day. The end date itself lies outside the range.
DosDate GET_RANGE_END(const DosDate& start, int length_code);
DosDate GET_RANGE_END(const InstalledRange& range);

// A real date (year not 0, month 1..12, day inside the month) inside the installed range.
bool IS_VALID_DATE(const InstalledRange& range, const DosDate& date);

// Move the date forward or back by n single days (n <= 0: not at all). True when any step stayed within its year.
bool ADD_DAYS(DosDate& date, int n);
bool SUBTRACT_DAYS(DosDate& date, int n);
inline bool STEP_DATE_FORWARD(DosDate& date, int n) { return ADD_DAYS(date, n); }
inline bool STEP_DATE_BACK(DosDate& date, int n) { return SUBTRACT_DAYS(date, n); }

// a + b: sums up to 24:xx end at 24:00, larger sums start again at 0.
HourMinute ADD_TIMES(HourMinute a, HourMinute b);
// a - b, modulo 24 hours.
HourMinute SUBTRACT_TIMES(HourMinute a, HourMinute b);
// The item's start plus its duration; not wrapped, so an item past midnight ends at 24:xx or later.
HourMinute GET_END_TIME(const ItemRecord& item);

// The days of the months first .. end - 1 (months above 12 are those of the next year), February as 29; 0 when
// first is not below end.
int DAYS_IN_MONTHS(int first_month, int end_month);

// The full year of a year written short in an outside file: a two-digit year lies in the century that puts it
// inside the installed range (on or after its start year), three digits count from 1900, four stand as they are.
int year_from_short_form(const InstalledRange& range, int written);

// "YYYY-MM-DD", for tools and checker reports.
std::string iso_date_text(const DosDate& date);

}  // namespace mrv
