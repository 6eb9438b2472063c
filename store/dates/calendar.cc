/*
 * Steps dates in place and answers questions about their weekday and position. The day steps carry
 * into month and year themselves, ask GET_DAYS_IN_MONTH for the month's end, and return 0 only
 * when the year changes. The weekday comes from the C++ chrono calendar, so it needs a real date.
 */
#include "store/dates/calendar.h"

#include <chrono>

#include "store/dates/dates.h"
#include "store/dates/day_number.h"

namespace mrv {

int INCREMENT_DATE(DosDate& date) {
  // Every month has at least 28 days, so a day up to 27 needs no look at the month's length.
  if (date.day <= 27 || date.day < GET_DAYS_IN_MONTH(date)) {
    ++date.day;
    return 1;
  }
  date.day = 1;
  if (date.month < 12) {
    ++date.month;
    return 1;
  }
  date.month = 1;
  date.year = static_cast<std::uint16_t>(date.year + 1);
  return 0;
}

int DECREMENT_DATE(DosDate& date) {
  if (date.day > 1) {
    --date.day;
    return 1;
  }
  int result = 1;
  if (date.month > 1) {
    --date.month;
  } else {
    date.month = 12;
    date.year = static_cast<std::uint16_t>(date.year - 1);
    result = 0;
  }
  // The month and year are already stepped back, so this is the earlier month's length: 1 March
  // 1996 gives 29.
  date.day = static_cast<std::uint8_t>(GET_DAYS_IN_MONTH(date));
  return result;
}

int GET_WEEKDAY(const DosDate& date, bool monday_first) {
  using namespace std::chrono;
  const year_month_day ymd{year{date.year.get()}, month{date.month}, day{date.day}};
  const int sunday_based = static_cast<int>(weekday{sys_days{ymd}}.c_encoding());
  // Sunday 0 becomes 6 and Monday 1 becomes 0.
  return monday_first ? (sunday_based + 6) % 7 : sunday_based;
}

void GO_NEXT_MONTH(DosDate& date) {
  date.day = 1;
  if (date.month < 12) {
    ++date.month;
    return;
  }
  date.month = 1;
  date.year = static_cast<std::uint16_t>(date.year + 1);
}

void GO_PREVIOUS_MONTH(DosDate& date) {
  date.day = 1;
  if (date.month > 1) {
    --date.month;
    return;
  }
  date.month = 12;
  date.year = static_cast<std::uint16_t>(date.year - 1);
}

// Days 1 to 7 give 1, day 8 gives 2 and day 29 gives 5.
int GET_WEEK_OF_MONTH(const DosDate& date) { return (date.day - 1) / 7 + 1; }

bool IS_DATE_BETWEEN(const DosDate& date, const DosDate& first, const DosDate& last) {
  return COMPARE_DATES(date, CompareMode::kAtLeast, first) && COMPARE_DATES(date, CompareMode::kAtMost, last);
}

}  // namespace mrv
