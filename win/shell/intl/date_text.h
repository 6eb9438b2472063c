// Dates as the Windows international settings show them: the short date by the engine's picture routine, the
// long date by [intl]'s long picture cut into a weekday prefix and three fields, each with the literal text
// that follows it, joined in the order in which the picture names them.
#pragma once

#include <string>

#include "store/dates/dos_date.h"
#include "win/shell/shell.h"

namespace mrv::shell {

enum DateFormatFlag : int {
  kShortDate = 0x01,
  kNoWeekday = 0x02,
  kNoDayNumber = 0x04,
  kShortMonthNames = 0x08,
};

std::string FORMAT_INTL_DATE(Shell& shell, const DosDate& date, int flags);
std::string FORMAT_LONG_DATE(Shell& shell, const DosDate& date, int flags);

// 1 when the text is a date in the DDMonYY form (day, three letters of the month, year); 0 otherwise.
int PARSE_DDMONYY(Shell& shell, const std::string& text, DosDate& date);

}  // namespace mrv::shell
