/*
 * Checks day numbers in two ways: against a table of fixed values, and by walking the calendar day
 * by day and expecting the number to grow in step. Both cover 2100, where the counting has a leap
 * day that the month lengths do not.
 */
#include "store/dates/day_number.h"

#include <gtest/gtest.h>

namespace mrv {

namespace {
// Braces refuse to narrow an int, hence the casts.
DosDate date(int day, int month, int year) {
  return DosDate{static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(month), static_cast<std::uint16_t>(year)};
}
}  // namespace

struct DayNumberCase {
  DosDate date;
  int day_number;
};
// GoogleTest finds this by argument lookup, so it must stay in the namespace of the type. The int
// casts make the bytes print as numbers, not characters.
void PrintTo(const DayNumberCase& c, std::ostream* os) {
  *os << int(c.date.day) << '.' << int(c.date.month) << '.' << c.date.year.get();
}

class DayNumberTable : public testing::TestWithParam<DayNumberCase> {};

TEST_P(DayNumberTable, CountDaysSinceTheFirstOf1980) {
  EXPECT_EQ(GET_DAY_NUMBER(GetParam().date), GetParam().day_number);
}

// 1 March 1984, for example: y = 4 gives 1460 + 1, January and February add 31 + 29, the day adds
// 1 and the leap year takes 1 off, which makes 1521.
INSTANTIATE_TEST_SUITE_P(Dates, DayNumberTable,
                         testing::Values(DayNumberCase{date(1, 1, 1980), 0}, DayNumberCase{date(29, 2, 1980), 59},
                                         DayNumberCase{date(31, 12, 1980), 365}, DayNumberCase{date(1, 1, 1981), 366},
                                         DayNumberCase{date(1, 3, 1981), 425}, DayNumberCase{date(1, 1, 1984), 1461},
                                         DayNumberCase{date(1, 3, 1984), 1521}, DayNumberCase{date(1, 1, 1985), 1827},
                                         DayNumberCase{date(1, 1, 2000), 7305}, DayNumberCase{date(1, 3, 2000), 7365},
                                         DayNumberCase{date(1, 1, 2100), 43830}, DayNumberCase{date(1, 3, 2100), 43890},
                                         DayNumberCase{date(1, 1, 2101), 44196}));

TEST(DayNumbers, Year2100CountsAsALeapYear) {
  // 28 February and 1 March are neighbours in the calendar, but their numbers differ by 2.
  EXPECT_EQ(GET_DAY_NUMBER(date(1, 3, 2100)) - GET_DAY_NUMBER(date(28, 2, 2100)), 2);
  EXPECT_EQ(GET_DAY_NUMBER(date(1, 1, 2101)) - GET_DAY_NUMBER(date(1, 1, 2100)), 366);
}

TEST(DayNumbers, ConsecutiveDatesHaveConsecutiveNumbers) {
  DosDate d = date(1, 1, 1980);
  // The walk ends with 31 December 2107, the last year that a DOS packed date can hold.
  for (int expected = 0; d.year < 2108; ++expected) {
    if (d == date(1, 3, 2100)) ++expected;  // the number that 29 February 2100 would have had
    ASSERT_EQ(GET_DAY_NUMBER(d), expected) << int(d.day) << '.' << int(d.month) << '.' << d.year.get();
    // The step relies on GET_DAYS_IN_MONTH, so a wrong month length shows up here as a gap or a
    // repeat in the numbers.
    if (d.day < GET_DAYS_IN_MONTH(d)) {
      ++d.day;
    } else if (d.month < 12) {
      d = date(1, d.month + 1, d.year);
    } else {
      d = date(1, 1, d.year + 1);
    }
  }
}

TEST(DaysInMonth, FebruaryHas29DaysInGregorianLeapYears) {
  EXPECT_EQ(GET_DAYS_IN_MONTH(date(1, 2, 1983)), 28);
  EXPECT_EQ(GET_DAYS_IN_MONTH(date(1, 2, 1984)), 29);
  EXPECT_EQ(GET_DAYS_IN_MONTH(date(1, 2, 2000)), 29);
  // A century year not divisible by 400 has no leap day; 2000 and 2400 do.
  EXPECT_EQ(GET_DAYS_IN_MONTH(date(1, 2, 2100)), 28);
  EXPECT_EQ(GET_DAYS_IN_MONTH(date(1, 2, 2400)), 29);
  EXPECT_EQ(GET_DAYS_IN_MONTH(date(1, 4, 1993)), 30);
  EXPECT_EQ(GET_DAYS_IN_MONTH(date(1, 12, 1993)), 31);
  EXPECT_EQ(GET_DAYS_IN_MONTH(date(1, 0, 1993)), 0);
  EXPECT_EQ(GET_DAYS_IN_MONTH(date(1, 13, 1993)), 0);
}

}  // namespace mrv
