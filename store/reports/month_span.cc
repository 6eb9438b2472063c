/*
 * Works out on which day of a month an item gets its line in a printed calendar, and collects
 * those lines for a day or a whole month. month_marks_of_month walks the days; month_marks_of_day
 * loads each one, cuts the texts and asks GET_MONTH_SPAN whether the line belongs there. A day
 * mark answers from its own two dates, while a multi-day appointment has to be found again by its
 * text on the neighbouring days.
 */
#include "store/reports/month_span.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "store/books/book_reader.h"
#include "store/books/day_list.h"
#include "store/books/text_heap.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "store/marks/day_marks.h"

namespace mrv {
namespace {

bool same_month(const DosDate& a, const DosDate& b) { return a.month == b.month && a.year == b.year; }

// The current user's appointments of the day hold one whose description begins with the text.
bool day_holds_text(Session& session, const DosDate& date, std::string_view text) {
  DayList list;
  LOAD_ITEMS_IN_RANGE(session, list, kAppointments, session.client.current_user, date, date, DayRead{});
  for (int i = 0; i < list.size(); ++i) {
    const ItemRecord& r = list[i];
    if (r.is_deleted() || r.description_offset == 0) continue;
    // At most 99 of the 100 bytes are filled, and the size test keeps the comparison inside the
    // array. Only the beginning has to agree, so a text cut to 18 characters still matches a
    // longer description; an empty text matches any stored one.
    std::array<std::uint8_t, 100> stored{};
    READ_ITEM_TEXT(session, r.owner, r.description_offset, std::span(stored).first(99), kAppointments);
    if (text.size() < stored.size() && std::memcmp(stored.data(), text.data(), text.size()) == 0) return true;
  }
  return false;
}

}  // namespace

int GET_MONTH_SPAN(Session& session, const ItemRecord& item, const DosDate& day, int last_day,
                   std::string_view text, int& first, int& last) {
  // Both ends start as the day itself, which is also what the caller gets with kSpanNotHere and
  // kSpanOneDay.
  first = last = day.day;
  if ((item.flags & kItemDayMark) && (item.flags & kItemCurrentLayout)) {
    const DosDate from = mark_first_day(item), to = item.second_date;
    // A mark from 30 January to 2 February gives 30 to 31 on the 30th, nothing on the 31st, and 1
    // to 2 on 1 February. A mark of a single day falls through to the tests below.
    if (COMPARE_DATES(to, CompareMode::kAfter, from)) {
      const bool starts_here = from == day;
      const bool runs_in = day.day == 1 && COMPARE_DATES(from, CompareMode::kBefore, day);
      if (!starts_here && !runs_in) return kSpanNotHere;
      first = starts_here ? from.day : 1;
      last = same_month(to, day) ? to.day : last_day;
      return kSpanDays;
    }
  }
  if (!(item.flags2 & kItem2StarForm)) return kSpanOneDay;
  // A multi-day appointment: listed on the first of its days in the month, up to the last that follows.
  if (day.day > 1) {
    DosDate before = day;
    SUBTRACT_DAYS(before, 1);
    if (day_holds_text(session, before, text)) return kSpanNotHere;
  }
  // With copies on the 10th, 11th and 12th the search fails on the 13th and reached stays 12. It
  // ends at last_day, so a run never leaves the month.
  DosDate next = day;
  int reached = day.day;
  while (reached < last_day) {
    ADD_DAYS(next, 1);
    if (!day_holds_text(session, next, text)) break;
    reached = next.day;
  }
  if (reached == day.day) return kSpanOneDay;
  last = reached;
  return kSpanDays;
}

std::vector<MonthMarkLine> month_marks_of_day(Session& session, const DosDate& day, int last_day) {
  std::vector<MonthMarkLine> lines;
  if (!IS_VALID_DATE(session.range, day)) return lines;  // nothing is read outside the installed range
  DayList list;
  LOAD_ITEMS_IN_RANGE(session, list, kAppointments, session.client.current_user, day, day, DayRead{});
  for (int i = 0; i < list.size(); ++i) {
    const ItemRecord& item = list[i];
    if (!((item.flags & kItemDayMark) || (item.flags2 & kItem2StarForm)) || item.is_deleted()) continue;
    // One byte more than is read, and zeroed, so the text ends in a zero even when all 18
    // characters are used.
    std::array<std::uint8_t, kMonthMarkText + 1> stored{};
    READ_ITEM_TEXT(session, item.owner, item.description_offset, std::span(stored).first(kMonthMarkText),
                   kAppointments);
    MonthMarkLine line;
    line.text = reinterpret_cast<const char*>(stored.data());
    if (GET_MONTH_SPAN(session, item, day, last_day, line.text, line.first, line.last) == kSpanNotHere) continue;
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string month_mark_days(const MonthMarkLine& line) {
  char text[8];
  // The remainder keeps the number to two digits, so the text fits the small buffer.
  std::snprintf(text, sizeof text, "%2d", line.first % 100);
  std::string days = text;
  if (line.last != line.first) {
    std::snprintf(text, sizeof text, "-%2d", line.last % 100);
    days += text;
  }
  return days;
}

std::vector<MonthMarkLine> month_marks_of_month(Session& session, const DosDate& month) {
  std::vector<MonthMarkLine> lines;
  DosDate day{1, month.month, month.year};
  const int last_day = GET_DAYS_IN_MONTH(day);
  for (int d = 1; d <= last_day; ++d) {
    day.day = static_cast<std::uint8_t>(d);
    for (MonthMarkLine& line : month_marks_of_day(session, day, last_day)) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace mrv
