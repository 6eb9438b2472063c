// Reading a date a user typed, in the client's international form: month and day (day and month when the
// settings put the day first) with an optional two-digit year, or day, month name and year in the DDMonYY form.
#pragma once

#include <string_view>

#include "store/dates/dos_date.h"
#include "store/dates/installed_range.h"
#include "store/base/session.h"

namespace mrv {

// 1 when the text gives a valid date (inside the installed range), which is then in `date`; 0 otherwise. A text
// of fewer than two fields leaves `date` as it was; an invalid date of two or three fields is left as parsed.
// Without a year the date is the next such day from today; a two-digit year lies in today's century.
int PARSE_DATE_TEXT(const Session& session, std::string_view text, DosDate& date);

// The numeric form alone (day and month in the order given), against the client's own today: for a client
// whose date and date option are its own rather than the engine's clock and international settings.
int PARSE_NUMERIC_DATE(const InstalledRange& range, std::string_view text, const DosDate& today, bool day_first,
                       DosDate& date);

// The month a name begins with, from its first three letters (case ignored); the current month for none.
int MONTH_FROM_NAME(std::string_view name, int current_month);

}  // namespace mrv
