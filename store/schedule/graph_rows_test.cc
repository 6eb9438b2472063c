// The graph's window and member rows: the window follows the cursor by whole hours, the seven rows follow the
// selected member.
#include "store/schedule/graph_rows.h"

#include <gtest/gtest.h>

namespace mrv {
namespace {

TEST(GraphWindow, KeepsTheCursorInsideTheTwelveHours) {
  struct Case {
    int hour, minute, start, expected;
  };
  const Case cases[] = {
      {19, 45, 8, 8},  // the last cell of the window
      {20, 0, 8, 9},   // one past: 20:00 stays visible at the right
      {7, 45, 8, 7},   // before the window: its hour
      {0, 0, 8, 0},
      {23, 45, 8, 12},
      {12, 0, 8, 8},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FIT_GRAPH_WINDOW(c.hour * 60 + c.minute, c.start), c.expected) << c.hour << ":" << c.minute;
}

TEST(GraphWindow, TheShownRowsFollowTheSelectedMember) {
  struct Case {
    int selected, first, total;
    GraphScroll expected;
  };
  const Case cases[] = {
      {0, 0, 21, {0, 0}},   {6, 0, 21, {6, 0}},     {7, 0, 21, {7, 1}},   {20, 0, 21, {20, 14}},
      {25, 14, 21, {20, 14}}, {3, 10, 21, {3, 3}},  {-1, 3, 21, {0, 0}},  {13, 0, 21, {13, 7}},
      {0, 0, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    const GraphScroll s = SCROLL_GRAPH_MEMBERS(c.selected, c.first, c.total);
    EXPECT_EQ(s.selected, c.expected.selected) << c.selected << " of " << c.total;
    EXPECT_EQ(s.first, c.expected.first) << c.selected << " of " << c.total;
  }
}

}  // namespace
}  // namespace mrv
