#include "store/dates/day_number.h"

namespace mrv {

int GET_DAYS_IN_MONTH(const DosDate& date) {
  static constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (date.month < 1 || date.month > 12) return 0;
  if (date.month == 2 && date.year % 4 == 0) return 29;
  return kLengths[date.month - 1];
}

int GET_DAY_NUMBER(const DosDate& date) {
  const int y = date.year - 1980;
  int days = y * 365 + y / 4;
  DosDate month_start{1, 1, date.year};
  for (; month_start.month < date.month && month_start.month <= 12; ++month_start.month)
    days += GET_DAYS_IN_MONTH(month_start);
  days += date.day;
  if (y % 4 == 0) days -= 1;
  return days;
}

}  // namespace mrv
