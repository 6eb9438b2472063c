/*
 * Checks that the bit in a UserSet and the 0x0200 mark in the matching directory entry move
 * together, for users and for groups, and that the number tests tell the ranges apart. The fixture
 * gives each test its own Installation, and its two helpers read flags straight from the session's
 * tables.
 */
#include "store/users/selection_sets.h"

#include <gtest/gtest.h>

#include "store/base/bitmap.h"
#include "store/users/groups.h"
#include "tests/installation.h"

namespace mrv {
namespace {

class SelectionSets : public ::testing::Test {
 protected:
  std::uint16_t user_flags(int n) { return session.directory.names.entries[n].flags; }
  std::uint16_t group_flags(int n) { return session.directory.groups.entries[n - kFirstGroupNumber].flags; }

  testing::Installation inst;
  Session& session = inst.session;
};

TEST_F(SelectionSets, ToggleTwiceLeavesBitAndMarkAsTheyWere) {
  const int user = inst.add("CARLA", 12);
  // Taken before the first toggle, so the later comparisons show that no flag but the mark
  // changes.
  const std::uint16_t flags = user_flags(user);
  UserSet set{};
  EXPECT_EQ(TOGGLE_SELECTION(session, set, 12), 1);
  EXPECT_EQ(TEST_BIT(set.bits, 12), 1);
  EXPECT_EQ(user_flags(12), flags | kSelectionMark);
  EXPECT_EQ(TOGGLE_SELECTION(session, set, 12), 0);
  EXPECT_EQ(TEST_BIT(set.bits, 12), 0);
  EXPECT_EQ(user_flags(12), flags);
  // 1536 is outside the set, so there is no bit to report.
  EXPECT_EQ(TOGGLE_SELECTION(session, set, 1536), -1);
}

TEST_F(SelectionSets, GroupsCarryTheMarkInTheirEntries) {
  UserSet set{};
  EXPECT_EQ(TOGGLE_SELECTION(session, set, 1205), 1);
  EXPECT_EQ(group_flags(1205) & kSelectionMark, kSelectionMark);
  CLEAR_SELECTION(session, set, 1205);
  EXPECT_EQ(TEST_BIT(set.bits, 1205), 0);
  EXPECT_EQ(group_flags(1205) & kSelectionMark, 0);
  TOGGLE_SELECTION(session, set, 1360);  // the temporary group has an entry too
  EXPECT_EQ(group_flags(1360) & kSelectionMark, kSelectionMark);
}

TEST_F(SelectionSets, ClearingAnUnselectedNumberLeavesItsMark) {
  inst.add("DORA", 7);
  // A mark without a bit: CLEAR_SELECTION goes by the set, which is empty, and so must not touch
  // the entry.
  session.directory.names.entries[7].flags |= kSelectionMark;
  UserSet set{};
  CLEAR_SELECTION(session, set, 7);
  EXPECT_EQ(user_flags(7) & kSelectionMark, kSelectionMark);
}

TEST_F(SelectionSets, UserAndGroupNumbers) {
  inst.add("EMIL", 3);
  const int group = ADD_GROUP(session, 0, "$TEAM", kGroupDefined | kGroupSystemWide, nullptr);
  ASSERT_GT(group, 1200);
  // User 4 is in range but not in use; 1201 + 159 = 1360 has a table entry but is not defined; 0,
  // -1 and 1361 lie outside both ranges.
  const struct {
    int n;
    bool user;
    bool group;
  } cases[] = {{3, true, false},     {4, false, false},    {0, false, false}, {1201 + 159, false, false},
               {group, false, true}, {1361, false, false}, {-1, false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IS_USER_NUMBER(session, c.n), c.user) << c.n;
    EXPECT_EQ(IS_GROUP_NUMBER(session, c.n), c.group) << c.n;
  }
}

}  // namespace
}  // namespace mrv
