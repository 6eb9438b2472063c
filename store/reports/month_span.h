// Which days of a month a printed month calendar lists an item on: a day mark over several days once, as the
// span of its days that fall in the month (on its first day, or on the 1st when it began in an earlier month);
// a multi-day appointment, whose copies stand on each of its days with the same text, once on the first of
// them in the month with the run of days after it that hold the same text; any other item on its own day.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/base/session.h"
#include "store/books/book_format.h"

namespace mrv {

enum MonthSpan : int { kSpanNotHere = 0, kSpanOneDay = 1, kSpanDays = 2 };

// GET_MONTH_SPAN: the item as listed on `day` of its month (whose last day is last_day); first and last get
// the days listed. `text` is the item's stored description as the caller cut it: an appointment of another
// day continues this one when its description begins with the same text.
int GET_MONTH_SPAN(Session& session, const ItemRecord& item, const DosDate& day, int last_day,
                   std::string_view text, int& first, int& last);

// One line of a month's day-mark list: the days it covers and its stored text (OEM), cut to 18 characters.
struct MonthMarkLine {
  int first = 0;
  int last = 0;
  std::string text;
};
inline constexpr std::size_t kMonthMarkText = 18;
// The line's days as printed: " 3", or "28-31", each day in two places.
std::string month_mark_days(const MonthMarkLine& line);

// The lines a month's day-mark list holds for one of its days: the current user's day marks and multi-day
// appointments of that day that are not deleted, each as GET_MONTH_SPAN lists it (none where it does not).
std::vector<MonthMarkLine> month_marks_of_day(Session& session, const DosDate& day, int last_day);
// The whole month's list, day after day (the month of `month`).
std::vector<MonthMarkLine> month_marks_of_month(Session& session, const DosDate& month);

}  // namespace mrv
