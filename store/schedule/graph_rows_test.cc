// The graph's window and member rows: the window follows the cursor by whole hours, the seven rows follow the
// selected member, and a pool is busy only where every member is.
#include "store/schedule/graph_rows.h"

#include <gtest/gtest.h>

#include "store/base/bitmap.h"
#include "store/items/add_item.h"
#include "store/users/groups.h"
#include "tests/book_fixture.h"

namespace mrv {
namespace {

using testing::set_of;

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

class GraphMaps : public testing::BookFixture {
 protected:
  GraphMaps() {
    for (int user : {1, 2}) add_user(user);
  }
  void busy(int user, int hour, int quarters) {
    NewItem n;
    n.owner = user;
    n.date = n.second_date = n.first_date = kToday;
    n.start_hour = static_cast<std::uint8_t>(hour);
    n.duration = quarters;
    ASSERT_EQ(ADD_ITEM_TO_BOOK(session, n).status, AddStatus::kAdded);
  }
};

TEST_F(GraphMaps, APoolIsBusyOnlyWhereEveryMemberIs) {
  busy(1, 9, 8);   // 9:00-11:00
  busy(2, 10, 8);  // 10:00-12:00
  const UserSet members = set_of({1, 2});
  const int pool = ADD_GROUP(session, 1, "$POOL", kGroupResources, &members, AddGroupOptions{.personal = true});
  ASSERT_GT(pool, 1200);
  const SlotMap map = graph_member_map(session, 1, pool, kToday);
  for (int slot = 0; slot < kSlotsPerDay; ++slot) EXPECT_EQ(TEST_BIT(map.bits, slot), slot >= 40 && slot < 44) << slot;
  const SlotMap one = graph_member_map(session, 1, 1, kToday);
  EXPECT_EQ(TEST_BIT(one.bits, 36), 1);
  EXPECT_EQ(TEST_BIT(one.bits, 44), 0);
}

}  // namespace
}  // namespace mrv
