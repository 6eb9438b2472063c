// Which days of a month a printed month calendar lists an item on: a day mark over several days once, as the
// span of its days that fall in the month (on its first day, or on the 1st when it began in an earlier month);
// a multi-day appointment, whose copies stand on each of its days with the same text, once on the first of
// them in the month with the run of days after it that hold the same text; any other item on its own day.
#pragma once

#include <string_view>

#include "store/base/session.h"
#include "store/books/book_format.h"

namespace mrv {

enum MonthSpan : int { kSpanNotHere = 0, kSpanOneDay = 1, kSpanDays = 2 };

// GET_MONTH_SPAN: the item as listed on `day` of its month (whose last day is last_day); first and last get
// the days listed. `text` is the item's stored description as the caller cut it: an appointment of another
// day continues this one when its description begins with the same text.
int GET_MONTH_SPAN(Session& session, const ItemRecord& item, const DosDate& day, int last_day,
                   std::string_view text, int& first, int& last);

}  // namespace mrv
