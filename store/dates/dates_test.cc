/*
 * Tests of the date and time arithmetic, mostly as tables of inputs and expected results run
 * through one loop. The cases sit on the edges: year changes, leap days, the excluded end date,
 * 24:00 and spans that are empty. Failure messages print the input, so a failing row can be found
 * in its table.
 */
#include "store/dates/dates.h"

#include <gtest/gtest.h>

#include "store/books/book_format.h"
#include "store/dates/day_number.h"
#include "store/base/errors.h"
#include "tests/book_builder.h"

namespace mrv {
namespace {

using testing::make_date;

// Fills start_day as well, to keep the range consistent, though the functions tested here read
// just the start and the length code.
InstalledRange range_from(DosDate start, int length_code) {
  return InstalledRange{start, length_code, GET_DAY_NUMBER(start)};
}

TEST(CompareDates, YearFirstThenMonthAndDay) {
  const DosDate end94 = make_date(31, 12, 1994), new95 = make_date(1, 1, 1995);
  EXPECT_TRUE(COMPARE_DATES(end94, CompareMode::kBefore, new95));
  EXPECT_FALSE(COMPARE_DATES(new95, CompareMode::kBefore, end94));
  EXPECT_TRUE(COMPARE_DATES(new95, CompareMode::kAfter, end94));
  // The month outweighs the day: 1 February is after 31 January although its day is smaller.
  EXPECT_TRUE(COMPARE_DATES(make_date(1, 2, 1995), CompareMode::kAfter, make_date(31, 1, 1995)));
  for (CompareMode m : {CompareMode::kAtLeast, CompareMode::kAtMost, CompareMode::kEqual})
    EXPECT_TRUE(COMPARE_DATES(new95, m, new95));
  for (CompareMode m : {CompareMode::kBefore, CompareMode::kAfter}) EXPECT_FALSE(COMPARE_DATES(new95, m, new95));
}

// 5 is the first number past kAfter. The enum has int as its fixed underlying type, so the cast is
// well defined and the value reaches the throw.
TEST(CompareDates, AModeOutsideTheFiveIsFatal) {
  EXPECT_THROW(COMPARE_DATES(make_date(1, 1, 1995), static_cast<CompareMode>(5), make_date(1, 1, 1995)),
               FatalStoreError);
}

TEST(CompareTimes, HourThenMinute) {
  EXPECT_TRUE(COMPARE_TIMES(make_hour_minute(9, 59), CompareMode::kBefore, make_hour_minute(10, 0)));
  // 24:00 is a time of its own, after 23:59, and is not folded to 0:00.
  EXPECT_TRUE(COMPARE_TIMES(make_hour_minute(24, 0), CompareMode::kAfter, make_hour_minute(23, 59)));
  EXPECT_TRUE(COMPARE_TIMES(make_hour_minute(9, 30), CompareMode::kAtMost, make_hour_minute(9, 30)));
  EXPECT_FALSE(COMPARE_TIMES(make_hour_minute(9, 30), CompareMode::kEqual, make_hour_minute(9, 31)));
}

// Codes 0 and 1 must agree, as the nine months are added above 1. 1 January 1995 with code 2 moves
// to 1 October 1997 without a year carry, while 1 June 1993 carries to 1 March 1996 and so ends on
// a leap day.
TEST(RangeEnd, TwoYearsOrTwoYearsAndNineMonthsLessADay) {
  const struct {
    DosDate start;
    int code;
    DosDate end;
  } cases[] = {
      {make_date(1, 1, 1995), 0, make_date(31, 12, 1996)}, {make_date(1, 1, 1995), 1, make_date(31, 12, 1996)},
      {make_date(1, 1, 1995), 2, make_date(30, 9, 1997)},  {make_date(1, 3, 1995), 2, make_date(30, 11, 1997)},
      {make_date(1, 6, 1994), 2, make_date(28, 2, 1997)},  {make_date(1, 6, 1993), 2, make_date(29, 2, 1996)},
      {make_date(1, 3, 1995), 0, make_date(28, 2, 1997)},
      {make_date(29, 2, 1996), 0, make_date(27, 2, 1998)},  // a start past the end of the month it lands in
  };
  for (const auto& c : cases)
    EXPECT_EQ(GET_RANGE_END(c.start, c.code), c.end) << iso_date_text(c.start) << " code " << c.code;
}

// 30 December 1996 is the last valid date of this range. The rows with day 0, day 32, month 0,
// month 13 and year 0 fail as dates, before the range matters.
TEST(IsValidDate, OnOrAfterTheStartAndBeforeTheEndDate) {
  const InstalledRange range = range_from(make_date(1, 1, 1995), 0);  // ends 31 December 1996
  const struct {
    DosDate date;
    bool valid;
  } cases[] = {
      {make_date(1, 1, 1995), true},    {make_date(31, 12, 1994), false}, {make_date(30, 12, 1996), true},
      {make_date(31, 12, 1996), false},  // the range end date itself
      {make_date(29, 2, 1996), true},   {make_date(29, 2, 1995), false},  {make_date(30, 2, 1996), false},
      {make_date(0, 1, 1995), false},   {make_date(32, 1, 1995), false},  {make_date(1, 13, 1995), false},
      {make_date(1, 0, 1995), false},   {make_date(1, 1, 0), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IS_VALID_DATE(range, c.date), c.valid) << iso_date_text(c.date);
}

// For a start in 2025, 25 is the start year itself and stays, while 0 would be 2000 and moves on
// to 2100, even though that is past the range end. 125 counts from 1900 and gives 2025.
TEST(YearFromShortForm, TwoDigitsInsideTheRangeThreeFrom1900FourAsWritten) {
  const InstalledRange range = range_from(make_date(1, 7, 2025), 2);  // to the spring of 2028
  const struct {
    int written, year;
  } cases[] = {{25, 2025}, {27, 2027}, {0, 2100}, {99, 2099}, {125, 2025}, {2026, 2026},
               {1999, 1999}};
  for (const auto& c : cases) EXPECT_EQ(year_from_short_form(range, c.written), c.year) << c.written;
  // A range that spans a century change: 99 stays in 1999, and 0 moves from 1900 to 2000.
  EXPECT_EQ(year_from_short_form(range_from(make_date(1, 1, 1998), 0), 99), 1999);
  EXPECT_EQ(year_from_short_form(range_from(make_date(1, 1, 1998), 0), 0), 2000);
}

// Each range runs from 1 January of the year before to 31 December of the leap year, so both
// February dates lie inside it and the month length alone decides.
TEST(IsValidDate, AcceptsTheTwentyNinthOfFebruaryOfLeapYearsOnly) {
  for (int year : {1980, 1996, 2000, 2096}) {
    const InstalledRange range = range_from(make_date(1, 1, year - 1), 0);
    EXPECT_TRUE(IS_VALID_DATE(range, make_date(29, 2, year))) << year;
    EXPECT_FALSE(IS_VALID_DATE(range, make_date(29, 2, year - 1))) << year - 1;
  }
  // 2100 is divisible by 4 but is no Gregorian leap year.
  EXPECT_FALSE(IS_VALID_DATE(range_from(make_date(1, 1, 2099), 0), make_date(29, 2, 2100)));
}

TEST(AddDays, StepsDayByDayAndSaysWhetherAnyStepStayedInItsYear) {
  DosDate d = make_date(31, 12, 1995);
  // The single step crosses into 1996, so no step stayed within its year.
  EXPECT_FALSE(ADD_DAYS(d, 1));
  EXPECT_EQ(d, make_date(1, 1, 1996));
  d = make_date(31, 12, 1995);
  // The first of the 60 steps crosses the year and the other 59 stay in 1996, so the answer is
  // true. 29 February is day 60 of that year.
  EXPECT_TRUE(STEP_DATE_FORWARD(d, 60));
  EXPECT_EQ(d, make_date(29, 2, 1996));
  // 60 steps back reach 31 December 1995, and the other 306 go from day 365 to day 59, which is 28
  // February.
  EXPECT_TRUE(SUBTRACT_DAYS(d, 366));
  EXPECT_EQ(d, make_date(28, 2, 1995));
  EXPECT_FALSE(STEP_DATE_BACK(d, 0));
  EXPECT_EQ(d, make_date(28, 2, 1995));
}

// One row for both the sum and the difference tests: a, b and what the operation must give.
struct TimeCase {
  HourMinute a;
  HourMinute b;
  HourMinute result;
};

// 23:30 + 0:45 would be 24:15 and is held at 24:00, and so is 24:00 + 0:30. 23:30 + 2:00 is past
// hour 24 and starts again at 0:30.
TEST(AddTimes, SumsToMidnightStopAt2400AndLargerOnesWrap) {
  const TimeCase cases[] = {
      {make_hour_minute(23, 30), make_hour_minute(0, 45), make_hour_minute(24, 0)},
      {make_hour_minute(23, 30), make_hour_minute(2, 0), make_hour_minute(0, 30)},
      {make_hour_minute(23, 0), make_hour_minute(1, 0), make_hour_minute(24, 0)},
      {make_hour_minute(10, 50), make_hour_minute(0, 20), make_hour_minute(11, 10)},
      {make_hour_minute(24, 0), make_hour_minute(0, 30), make_hour_minute(24, 0)},
  };
  // In hex the hour and minute bytes of the packed word can be read apart.
  for (const auto& c : cases) EXPECT_EQ(ADD_TIMES(c.a, c.b), c.result) << std::hex << c.a << " + " << c.b;
}

// 0:15 - 0:30 borrows from hour 0, which becomes 23, and gives 23:45. 9:00 - 10:00 needs no
// borrow, but its hour of -1 has 24 added.
TEST(SubtractTimes, BorrowsAnHourAndWrapsRoundMidnight) {
  const TimeCase cases[] = {
      {make_hour_minute(0, 15), make_hour_minute(0, 30), make_hour_minute(23, 45)},
      {make_hour_minute(10, 0), make_hour_minute(9, 15), make_hour_minute(0, 45)},
      {make_hour_minute(9, 0), make_hour_minute(10, 0), make_hour_minute(23, 0)},
      {make_hour_minute(0, 15), make_hour_minute(1, 30), make_hour_minute(22, 45)},
      {make_hour_minute(12, 30), make_hour_minute(0, 30), make_hour_minute(12, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(SUBTRACT_TIMES(c.a, c.b), c.result) << std::hex << c.a << " - " << c.b;
}

// 96 quarters from 0:00 make 24:00, and 8 from 23:00 make 25:00; a wrapped hour would lose the
// fact that the item runs into the next day.
TEST(EndTime, StartPlusDurationNotWrappedPastMidnight) {
  const struct {
    int hour, minute, quarters;
    HourMinute end;
  } cases[] = {
      {23, 0, 8, make_hour_minute(25, 0)}, {9, 45, 1, make_hour_minute(10, 0)},
      {9, 30, 3, make_hour_minute(10, 15)}, {0, 0, 96, make_hour_minute(24, 0)}, {8, 10, 0, make_hour_minute(8, 10)},
  };
  for (const auto& c : cases) {
    ItemRecord item = testing::make_slot(1, make_date(1, 1, 1995), c.hour, c.minute, c.quarters).record;
    EXPECT_EQ(GET_END_TIME(item), c.end) << c.hour << ':' << c.minute << " + " << c.quarters;
  }
}

// Months 12 and 13 are December and the following January, 31 + 31 = 62. The end month is not
// counted, so 3 to 3 is empty.
TEST(DaysInMonths, CountsFebruaryAs29AndNothingForAnEmptySpan) {
  EXPECT_EQ(DAYS_IN_MONTHS(1, 3), 60);
  EXPECT_EQ(DAYS_IN_MONTHS(1, 13), 366);
  EXPECT_EQ(DAYS_IN_MONTHS(12, 14), 62);
  EXPECT_EQ(DAYS_IN_MONTHS(3, 3), 0);
  EXPECT_EQ(DAYS_IN_MONTHS(4, 2), 0);
}

}  // namespace
}  // namespace mrv
