// The windowed client's own international words beside the engine's (session.intl holds the separators, the
// short-date picture, IntlFlags and DisplayFlags): what [intl] of WIN.INI says about the clock, the suffixes
// and the long date, and the letters that mark a typed time as morning or afternoon.
#pragma once

#include <string>

namespace mrv::shell {

struct ShellIntl {
  bool clock24 = false;        // IntlClock24
  bool hour_zero = true;       // IntlHourZero
  std::string am_text = "AM";  // at most 4 characters
  std::string pm_text = "PM";
  std::string long_date_picture = "ddd', 'MMMM' 'dd', 'yyyy";  // at most 34 characters
  char am_letter = 'a';  // AmLetter, PmLetter: lower case; their upper-case forms count too
  char pm_letter = 'p';
};

// What READ_INTL_DATE_SETTINGS reads again for the personal defaults.
struct IntlDateSettings {
  int date_order = 0;  // iDate: 0 and 2 month first, 1 day first
  int clock = 0;       // iTime: 1 = 24-hour clock
  char date_separator = '/';
  char time_separator = ':';
};

}  // namespace mrv::shell
