#include "store/dates/day_number.h"

namespace mrv {

namespace {
constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool is_gregorian_leap_year(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// The month lengths of the day-number counting, in which every fourth year is a leap year.
int counted_days_in_month(int month, int year) { return month == 2 && year % 4 == 0 ? 29 : kLengths[month - 1]; }
}  // namespace

int GET_DAYS_IN_MONTH(const DosDate& date) {
  if (date.month < 1 || date.month > 12) return 0;
  if (date.month == 2 && is_gregorian_leap_year(date.year)) return 29;
  return kLengths[date.month - 1];
}

int GET_DAY_NUMBER(const DosDate& date) {
  const int y = date.year - 1980;
  int days = y * 365 + y / 4;
  for (int month = 1; month < date.month && month <= 12; ++month) days += counted_days_in_month(month, date.year);
  days += date.day;
  if (y % 4 == 0) days -= 1;
  return days;
}

}  // namespace mrv
