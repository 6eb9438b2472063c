#include "win/shell/editor/select_time.h"

#include <gtest/gtest.h>

namespace mrv::shell {
namespace {

// The strip from 7:00, its left edge at 10: quarter hour q of the strip lies at 10 + 9 q.
TEST(SelectTimeStrip, PixelsToQuarterHours) {
  struct Case {
    int x, first_hour;
    bool end;
    int quarter;
  } const cases[] = {
      {10, 7, false, 28},   {18, 7, false, 28},  {19, 7, false, 29},  {19, 7, true, 30},
      {9, 7, false, 27},    {-500, 7, false, 0}, {-500, 7, true, 1},  {459, 7, false, 77},
      {459, 12, false, 95}, {700, 12, false, 95}, {700, 12, true, 96}, {10, 0, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(X_TO_TIME(c.x, 10, c.first_hour, c.end), c.quarter) << c.x << " from " << c.first_hour << (c.end ? " end" : "");
}

TEST(SelectTimeStrip, StartAndEndStayAQuarterHourApartInsideTheDay) {
  struct Case {
    int start, end, flags;
    int want_start, want_end;
  } const cases[] = {
      {40, 44, 1, 40, 44},  // apart already
      {44, 44, 1, 44, 45},  // the end follows the start
      {50, 44, 1, 50, 51},
      {95, 90, 1, 95, 96},  // 23:45 to 24:00
      {44, 44, 2, 43, 44},  // the start follows the end
      {50, 44, 2, 43, 44},  // a typed end before the start
      {0, 1, 2, 0, 1},
      {5, 0, 2, 0, 1},      // never before midnight
  };
  for (const Case& c : cases) {
    int start = c.start, end = c.end;
    keep_selection_apart(start, end, c.flags);
    EXPECT_EQ(start, c.want_start) << c.start << "-" << c.end << " flags " << c.flags;
    EXPECT_EQ(end, c.want_end) << c.start << "-" << c.end << " flags " << c.flags;
  }
}

}  // namespace
}  // namespace mrv::shell
