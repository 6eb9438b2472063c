// The installed date range: every item book's day index covers it, and every date that touches a book is
// checked against it. The SystemHeader holds the start and the length code; loading it fills this copy.
#pragma once

#include <cstdint>

#include "store/dates/dos_date.h"

namespace mrv {

struct InstalledRange {
  DosDate start{1, 1, 1980};
  int length_code = 0;          // above 1: two years and nine months, else two years
  std::int32_t start_day = 0;   // GET_DAY_NUMBER of the start
};

}  // namespace mrv
