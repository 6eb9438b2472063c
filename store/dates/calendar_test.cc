/*
 * Checks the calendar steps against dates and weekdays written out by hand, mostly at the ends of
 * months and years. The years 1996, 2000 and 2100 cover the leap-year rules: 2000 has a 29
 * February, 2100 has none. One longer walk checks that the day step and the weekday agree with
 * each other.
 */
#include "store/dates/calendar.h"

#include <gtest/gtest.h>

#include "store/dates/dates.h"
#include "tests/book_builder.h"

namespace mrv {
namespace {

using testing::make_date;

// The day-step tests compare the result; the month-step tests leave it at 0 and do not look at it,
// as those functions return nothing.
struct StepCase {
  DosDate from;
  DosDate to;
  int result;
};

TEST(IncrementDate, StepsOverMonthAndYearEnds) {
  const StepCase cases[] = {
      {make_date(31, 12, 1995), make_date(1, 1, 1996), 0}, {make_date(28, 2, 1996), make_date(29, 2, 1996), 1},
      {make_date(29, 2, 1996), make_date(1, 3, 1996), 1},  {make_date(28, 2, 1995), make_date(1, 3, 1995), 1},
      {make_date(30, 4, 1995), make_date(1, 5, 1995), 1},  {make_date(30, 5, 1995), make_date(31, 5, 1995), 1},
      {make_date(28, 2, 2100), make_date(1, 3, 2100), 1},  {make_date(28, 2, 2000), make_date(29, 2, 2000), 1},
  };
  for (const auto& c : cases) {
    // A copy, because the step changes its argument and the failure message still needs the
    // starting date.
    DosDate d = c.from;
    EXPECT_EQ(INCREMENT_DATE(d), c.result);
    // The casts make the day and month print as numbers; a stream would show a byte as a
    // character.
    EXPECT_EQ(d, c.to) << int(c.from.day) << '.' << int(c.from.month) << '.' << c.from.year.get();
  }
}

// The opposite direction of the test above: 1 March goes back to the 29th in 1996 but to the 28th
// in 1995 and 2100, and only the two cases from 1 January return 0.
TEST(DecrementDate, StepsBackOverMonthAndYearStarts) {
  const StepCase cases[] = {
      {make_date(1, 3, 1996), make_date(29, 2, 1996), 1}, {make_date(1, 3, 1995), make_date(28, 2, 1995), 1},
      {make_date(1, 1, 1996), make_date(31, 12, 1995), 0}, {make_date(1, 5, 1995), make_date(30, 4, 1995), 1},
      {make_date(2, 5, 1995), make_date(1, 5, 1995), 1},  {make_date(1, 3, 2100), make_date(28, 2, 2100), 1},
      {make_date(1, 1, 2000), make_date(31, 12, 1999), 0},
  };
  for (const auto& c : cases) {
    DosDate d = c.from;
    EXPECT_EQ(DECREMENT_DATE(d), c.result);
    EXPECT_EQ(d, c.to) << int(c.from.day) << '.' << int(c.from.month) << '.' << c.from.year.get();
  }
}

// The second count is always (first + 6) % 7: Saturday 1 January 2000 gives 6 and 5, Sunday 5
// March 1995 gives 0 and 6.
TEST(GetWeekday, CountsFromSundayOrFromMonday) {
  const struct {
    DosDate date;
    int sunday_based;
    int monday_based;
  } cases[] = {
      {make_date(1, 1, 2000), 6, 5}, {make_date(15, 3, 2000), 3, 2}, {make_date(1, 1, 1999), 5, 4},
      {make_date(29, 2, 2000), 2, 1}, {make_date(5, 3, 1995), 0, 6},  {make_date(1, 1, 2100), 5, 4},
      {make_date(1, 3, 2100), 1, 0},  {make_date(31, 12, 1980), 3, 2}, {make_date(1, 1, 1980), 2, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GET_WEEKDAY(c.date), c.sunday_based);
    EXPECT_EQ(GET_WEEKDAY(c.date, true), c.monday_based);
  }
}

TEST(GetWeekday, AgreesWithTheMonthLengthsAcross2100) {
  DosDate d = make_date(1, 1, 2100);  // a Friday
  // Day i after a Friday has weekday (5 + i) % 7. After 31 + 28 = 59 steps the date must be 1
  // March, and (5 + 59) % 7 = 1 is its Monday; a 29 February in 2100 would put the two out of step
  // there. 400 days also cross into 2101.
  for (int i = 0; i < 400; ++i, INCREMENT_DATE(d)) ASSERT_EQ(GET_WEEKDAY(d), (5 + i) % 7) << iso_date_text(d);
}

TEST(GoNextMonth, GoesToTheFirstOfTheNextMonth) {
  const StepCase cases[] = {
      {make_date(15, 1, 2025), make_date(1, 2, 2025), 0}, {make_date(31, 12, 2025), make_date(1, 1, 2026), 0},
      {make_date(1, 2, 2100), make_date(1, 3, 2100), 0},
  };
  for (const auto& c : cases) {
    DosDate d = c.from;
    GO_NEXT_MONTH(d);
    EXPECT_EQ(d, c.to) << iso_date_text(c.from);
  }
}

// Starting from 31 March shows that the day is set to 1, so no 31 February can arise.
TEST(GoPreviousMonth, GoesToTheFirstOfTheMonthBefore) {
  const StepCase cases[] = {
      {make_date(15, 3, 2025), make_date(1, 2, 2025), 0}, {make_date(1, 1, 2026), make_date(1, 12, 2025), 0},
      {make_date(31, 3, 2100), make_date(1, 2, 2100), 0},
  };
  for (const auto& c : cases) {
    DosDate d = c.from;
    GO_PREVIOUS_MONTH(d);
    EXPECT_EQ(d, c.to) << iso_date_text(c.from);
  }
}

// The week of the month is the occurrence of the date's weekday, so that the monthly repeat on that week and
// weekday comes back to the date itself.
TEST(GetWeekOfMonth, CountsTheOccurrencesOfTheWeekday) {
  // March 2025 begins on a Saturday, so the 1st, 8th and 29th are its first, second and fifth
  // Saturday. Rows of a calendar page would count differently.
  const struct {
    DosDate date;
    int week;
  } cases[] = {
      {make_date(1, 3, 2025), 1},  {make_date(7, 3, 2025), 1},  {make_date(8, 3, 2025), 2},
      {make_date(14, 3, 2025), 2}, {make_date(28, 3, 2025), 4}, {make_date(29, 3, 2025), 5},
      {make_date(31, 3, 2025), 5}, {make_date(2, 3, 2025), 1},  // Sunday the 2nd: the first Sunday, not week 2
  };
  for (const auto& c : cases) EXPECT_EQ(GET_WEEK_OF_MONTH(c.date), c.week) << iso_date_text(c.date);
}

TEST(IsDateBetween, IncludesBothEnds) {
  const DosDate first = make_date(28, 2, 2025), last = make_date(2, 3, 2025);
  EXPECT_TRUE(IS_DATE_BETWEEN(first, first, last));
  EXPECT_TRUE(IS_DATE_BETWEEN(last, first, last));
  EXPECT_TRUE(IS_DATE_BETWEEN(make_date(1, 3, 2025), first, last));
  EXPECT_FALSE(IS_DATE_BETWEEN(make_date(27, 2, 2025), first, last));
  // The same day and month as the last date but a year earlier, so the year has to count.
  EXPECT_FALSE(IS_DATE_BETWEEN(make_date(2, 3, 2024), first, last));
  // With the ends swapped, not even an end itself lies between them.
  EXPECT_FALSE(IS_DATE_BETWEEN(first, last, first));
}

}  // namespace
}  // namespace mrv
