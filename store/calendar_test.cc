/*
 * Runs tables of dates through the one-day steps forward and back, comparing both the changed date
 * and the returned number.
 */
#include "store/calendar.h"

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
  // The result is 0 where the step changes the year and 1 elsewhere. The last row expects 29
  // February in 2100, which the Gregorian calendar does not have, so a change to the leap rule
  // shows up here.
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
    // The step changes its argument, so it works on a copy and the message can still print the
    // starting date.
    DosDate d = c.from;
    EXPECT_EQ(DECREMENT_DATE(d), c.result);
    EXPECT_EQ(d, c.to) << int(c.from.day) << '.' << int(c.from.month) << '.' << c.from.year.get();
  }
}

}  // namespace
}  // namespace mrv
