#include "store/dates/calendar.h"

#include <gtest/gtest.h>

#include "tests/book_builder.h"

namespace mrv {
namespace {

using testing::make_date;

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
      {make_date(28, 2, 2100), make_date(29, 2, 2100), 1},
  };
  for (const auto& c : cases) {
    DosDate d = c.from;
    EXPECT_EQ(INCREMENT_DATE(d), c.result);
    EXPECT_EQ(d, c.to) << int(c.from.day) << '.' << int(c.from.month) << '.' << c.from.year.get();
  }
}

TEST(DecrementDate, StepsBackOverMonthAndYearStarts) {
  const StepCase cases[] = {
      {make_date(1, 3, 1996), make_date(29, 2, 1996), 1}, {make_date(1, 3, 1995), make_date(28, 2, 1995), 1},
      {make_date(1, 1, 1996), make_date(31, 12, 1995), 0}, {make_date(1, 5, 1995), make_date(30, 4, 1995), 1},
      {make_date(2, 5, 1995), make_date(1, 5, 1995), 1},
  };
  for (const auto& c : cases) {
    DosDate d = c.from;
    EXPECT_EQ(DECREMENT_DATE(d), c.result);
    EXPECT_EQ(d, c.to) << int(c.from.day) << '.' << int(c.from.month) << '.' << c.from.year.get();
  }
}

TEST(GetWeekday, CountsFromSundayOrFromMonday) {
  const struct {
    DosDate date;
    int sunday_based;
    int monday_based;
  } cases[] = {
      {make_date(1, 1, 2000), 6, 5}, {make_date(15, 3, 2000), 3, 2}, {make_date(1, 1, 1999), 5, 4},
      {make_date(29, 2, 2000), 2, 1}, {make_date(5, 3, 1995), 0, 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GET_WEEKDAY(c.date), c.sunday_based);
    EXPECT_EQ(GET_WEEKDAY(c.date, true), c.monday_based);
  }
}

}  // namespace
}  // namespace mrv
