// The client's international settings as far as the engine's date and time texts use them: the time separator,
// the short-date picture, the shell's clock and date flags and the current user's display flags. The defaults are
// those of a client whose settings name nothing else (12-hour clock, month first, "MM/dd/yy").
#pragma once

#include <cstdint>
#include <string>

#include "store/dates/dos_date.h"

namespace mrv {

enum IntlFlag : std::uint16_t {
  kIntlLookAheadOff = 0x02,
  kIntlDayFirst = 0x08,
  kIntlClock24 = 0x10,
};

enum DisplayFlag : std::uint16_t {
  kDisplayDDMonYY = 0x04,  // dates shown and typed as day, month name, year
};

struct IntlSettings {
  char time_separator = ':';
  char date_separator = '/';  // the current user's choice in his options (LOAD_USER_OPTIONS)
  std::string short_date_picture = "MM/dd/yy";
  std::uint16_t intl_flags = 0;    // IntlFlag bits
  std::uint16_t display_flags = 0;  // DisplayFlag bits of the current user
};

// The short date by the picture: day and month with two digits when the picture doubles their letter, the
// separator that follows the picture's last "M" ("/" when none does), the year as two digits; ordered day,
// month, year when the picture begins with "d", year, day, month when it begins with "y", else month, day, year.
std::string FORMAT_SHORT_DATE(const IntlSettings& settings, const DosDate& date);

}  // namespace mrv
