/*
 * Arithmetic on dates and times in their record layouts. Date and time comparisons both reduce to
 * an order of -1, 0 or 1, which one shared function tests against the mode. The range check builds
 * on the date comparison and on a range end worked out afresh, and day steps go through
 * INCREMENT_DATE and DECREMENT_DATE. No state is kept between calls.
 */
#include "store/dates/dates.h"

#include <cstdio>

#include "store/books/book_format.h"
#include "store/dates/calendar.h"
#include "store/dates/day_number.h"
#include "store/base/errors.h"

namespace mrv {

namespace {

// -1, 0 or 1: the year word signed, then the month-and-day word unsigned.
int order_of(const DosDate& a, const DosDate& b) {
  // Year words from 0x8000 up turn negative here, so they sort before year 0.
  auto ya = static_cast<std::int16_t>(a.year.get()), yb = static_cast<std::int16_t>(b.year.get());
  if (ya != yb) return ya < yb ? -1 : 1;
  unsigned ma = static_cast<unsigned>(a.month << 8 | a.day), mb = static_cast<unsigned>(b.month << 8 | b.day);
  return ma == mb ? 0 : (ma < mb ? -1 : 1);
}

bool holds(int order, CompareMode mode) {
  switch (mode) {
    case CompareMode::kAtLeast: return order >= 0;
    case CompareMode::kAtMost: return order <= 0;
    case CompareMode::kEqual: return order == 0;
    case CompareMode::kBefore: return order < 0;
    case CompareMode::kAfter: return order > 0;
  }
  // Reached when the mode matches no case, which a number cast to the enum can bring about.
  throw FatalStoreError("EC004");
}

int hour_of(HourMinute t) { return t >> 8; }
int minute_of(HourMinute t) { return t & 0xFF; }

}  // namespace

bool COMPARE_DATES(const DosDate& first, CompareMode mode, const DosDate& second) {
  return holds(order_of(first, second), mode);
}

bool COMPARE_TIMES(HourMinute first, CompareMode mode, HourMinute second) {
  return holds(first == second ? 0 : (first < second ? -1 : 1), mode);
}

// For 1 June 1994 with code 2, the year becomes 1996, month 6 + 9 = 15 wraps to 3 of 1997, and one
// day less gives 28 February 1997.
DosDate GET_RANGE_END(const DosDate& start, int length_code) {
  DosDate end = start;
  end.year = static_cast<std::uint16_t>(end.year + 2);
  if (length_code > 1) {
    int month = end.month + 9;
    if (month > 12) {
      month -= 12;
      end.year = static_cast<std::uint16_t>(end.year + 1);
    }
    end.month = static_cast<std::uint8_t>(month);
  }
  // A start late in its month may land past the end of a shorter month.
  int length = GET_DAYS_IN_MONTH(end);
  // Must come before the decrement, which needs a real date: 29 February 1996 lands on 29 February
  // 1998, is cut to the 28th and ends on the 27th.
  if (end.day > length) end.day = static_cast<std::uint8_t>(length);
  DECREMENT_DATE(end);
  return end;
}

DosDate GET_RANGE_END(const InstalledRange& range) { return GET_RANGE_END(range.start, range.length_code); }

bool IS_VALID_DATE(const InstalledRange& range, const DosDate& date) {
  if (date.year == 0 || date.month < 1 || date.month > 12) return false;
  if (date.day < 1 || date.day > GET_DAYS_IN_MONTH(date)) return false;
  return COMPARE_DATES(date, CompareMode::kAtLeast, range.start) &&
         COMPARE_DATES(date, CompareMode::kBefore, GET_RANGE_END(range));
}

bool ADD_DAYS(DosDate& date, int n) {
  bool any = false;
  // The step stands left of the ||, so it runs on every pass; the other way round, the first true
  // would stop the date from moving.
  for (int i = 0; i < n; ++i) any = INCREMENT_DATE(date) != 0 || any;
  return any;
}

bool SUBTRACT_DAYS(DosDate& date, int n) {
  bool any = false;
  for (int i = 0; i < n; ++i) any = DECREMENT_DATE(date) != 0 || any;
  return any;
}

HourMinute ADD_TIMES(HourMinute a, HourMinute b) {
  int minutes = minute_of(a) + minute_of(b);
  // Modulo 25 keeps hour 24 as a result: 23:30 + 0:45 has hour 24 and is cut to 24:00, while 23:30
  // + 2:00 has hour 25 and gives 0:30.
  int hour = (hour_of(a) + hour_of(b) + minutes / 60) % 25;
  int minute = hour == 24 ? 0 : minutes % 60;
  return make_hour_minute(hour, minute);
}

HourMinute SUBTRACT_TIMES(HourMinute a, HourMinute b) {
  int hour = hour_of(a), minute = minute_of(a);
  if (minute < minute_of(b)) {
    minute += 60;
    // Borrowing from hour 0 goes to 23: 0:15 - 1:30 becomes 23:75 - 1:30 = 22:45.
    hour = hour == 0 ? 23 : hour - 1;
  }
  int hours = hour - hour_of(b);
  if (hours < 0) hours += 24;
  return make_hour_minute(hours, minute - minute_of(b));
}

HourMinute GET_END_TIME(const ItemRecord& item) {
  int hour = item.start_hour + item.duration / 4;
  // The duration counts quarter hours: 9:30 plus 3 is minute 75, which carries to 10:15.
  int minute = item.start_minute + (item.duration % 4) * 15;
  hour += minute / 60;
  minute %= 60;
  return make_hour_minute(hour, minute);
}

int DAYS_IN_MONTHS(int first_month, int end_month) {
  static constexpr int kLengths[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int days = 0;
  for (int m = first_month; m < end_month; ++m)
    if (m >= 1) days += kLengths[(m - 1) % 12];
  return days;
}

std::string iso_date_text(const DosDate& date) {
  // The longest text, a five-digit year with three-digit month and day bytes, takes 13 characters
  // and the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year.get(), date.month, date.day);
  return text;
}

int year_from_short_form(const InstalledRange& range, int written) {
  if (written >= 1000) return written;
  if (written >= 100) return 1900 + written;
  const int start = range.start.year.get();
  // With a start in 2025, 27 gives 2027, but 0 gives 2000, which is before the start and moves to
  // 2100. The range end is not consulted.
  const int year = start - start % 100 + written;
  return year < start ? year + 100 : year;
}

}  // namespace mrv
