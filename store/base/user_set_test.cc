/*
 * Checks the set operations by comparing full member lists, so a stray bit anywhere in the 1536
 * shows up, not just the bits a test names. set_of builds a set from numbers and members turns it
 * back into an ascending list. Both rest on the bitmap helpers TOGGLE_BIT and TEST_BIT.
 */
#include "store/base/user_set.h"

#include <gtest/gtest.h>

#include <vector>

#include "store/base/bitmap.h"

namespace mrv {

namespace {
// Bits are toggled from an empty set, so each number may be given once; a second mention would
// take it out again.
UserSet set_of(std::initializer_list<int> numbers) {
  UserSet set{};
  for (int n : numbers) TOGGLE_BIT(set.bits, n);
  return set;
}

std::vector<int> members(const UserSet& set) {
  std::vector<int> numbers;
  for (int n = 0; n < 1536; ++n)
    if (TEST_BIT(set.bits, n)) numbers.push_back(n);
  return numbers;
}
}  // namespace

// One client flavour and the members that must remain of the common starting set.
struct GroupBitsCase {
  ClientFlavour flavour;
  std::vector<int> kept;
};
// GoogleTest finds this by the argument's type and uses it to show the parameter in its messages.
void PrintTo(const GroupBitsCase& c, std::ostream* os) {
  *os << (c.flavour == ClientFlavour::kDos ? "DOS client" : "Windows client");
}

class ClearGroupBits : public testing::TestWithParam<GroupBitsCase> {};

TEST_P(ClearGroupBits, KeepsUsersAndClearsTheGroupPartOfItsFlavour) {
  // The numbers sit at the edges: 1200 and 1201 are neighbouring bits of byte 150, 1359 is the
  // last bit of byte 169 and 1360 the first of byte 170. Clearing whole bytes would therefore lose
  // 1200.
  UserSet set = set_of({1, 1199, 1200, 1201, 1208, 1359, 1360, 1361, 1535});
  CLEAR_GROUP_BITS(set, GetParam().flavour);
  EXPECT_EQ(members(set), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    BothClients, ClearGroupBits,
    testing::Values(GroupBitsCase{ClientFlavour::kWindows, {1, 1199, 1200, 1360, 1361, 1535}},
                    GroupBitsCase{ClientFlavour::kDos, {1, 1199, 1200}}),
    [](const auto& info) { return info.param.flavour == ClientFlavour::kDos ? "Dos" : "Windows"; });

TEST(UserSet, ClearAndFillCoverAll192Bytes) {
  UserSet set = set_of({0, 1535});
  CLEAR_USER_SET(set);
  EXPECT_TRUE(members(set).empty());
  FILL_USER_SET(set);
  EXPECT_EQ(members(set).size(), 1536u);
}

TEST(UserSet, AndKeepsTheCommonMembersAndMayWriteIntoAnOperand) {
  // Here a is destination and operand at once. 1 and 1535 go because b lacks them, and 1201 must
  // not come in from b.
  UserSet a = set_of({1, 5, 1200, 1535});
  const UserSet b = set_of({5, 1200, 1201});
  EXPECT_EQ(&AND_USER_SETS(a, a, b), &a);
  EXPECT_EQ(members(a), (std::vector<int>{5, 1200}));
}

TEST(UserSet, InvertFlipsEveryBitInPlace) {
  UserSet set = set_of({0, 1200});
  EXPECT_EQ(&INVERT_USER_SET(set, set), &set);
  // Two of the 1536 bits were set, so 1534 are set after the flip, bits without a number included.
  EXPECT_EQ(members(set).size(), 1534u);
  EXPECT_EQ(TEST_BIT(set.bits, 1200), 0);
  EXPECT_EQ(TEST_BIT(set.bits, 1201), 1);
}

}  // namespace mrv

namespace mrv {
namespace {

TEST(IsSetEmptyExcept, AnyMemberBesideTheGivenNumber) {
  // With n = 8 and members 8 and 9 both bits lie in byte 1, so the case fails if the whole byte is
  // ignored instead of one bit.
  const struct {
    int n;
    UserSet set;
    bool others;
  } cases[] = {
      {5, set_of({5}), false}, {5, set_of({5, 7}), true},   {0, UserSet{}, false}, {0, set_of({1360}), true},
      {5, UserSet{}, false},   {1200, set_of({1200}), false}, {3, set_of({5}), true},  {8, set_of({8, 9}), true},
  };
  for (const auto& c : cases) {
    const UserSet before = c.set;
    EXPECT_EQ(IS_SET_EMPTY_EXCEPT(c.n, c.set), c.others) << c.n;
    EXPECT_EQ(HAS_MEMBER_EXCEPT(c.n, c.set), c.others) << c.n;
    EXPECT_EQ(members(c.set), members(before));
  }
}

TEST(TestAndSetBit, SetsOnceAndTellsTheSecondTime) {
  UserSet set{};
  EXPECT_EQ(TEST_AND_SET_BIT(set, 9), 0);
  EXPECT_EQ(members(set), std::vector<int>{9});
  EXPECT_EQ(TEST_AND_SET_BIT(set, 9), 1);
  EXPECT_EQ(members(set), std::vector<int>{9});
  // 1536 is the first number past the end; the 0 returned here does not mean that a bit was set.
  EXPECT_EQ(TEST_AND_SET_BIT(set, 1536), 0);  // outside the set: nothing changes
  EXPECT_EQ(members(set), std::vector<int>{9});
}

TEST(ClearBitIfSet, ClearsAndTellsWhetherItWasSet) {
  UserSet set = set_of({4, 1201});
  EXPECT_EQ(CLEAR_BIT_IF_SET(set, 4), 1);
  EXPECT_EQ(CLEAR_BIT_IF_SET(set, 4), 0);
  // A negative number counts as not set, and the member list below shows that nothing was cleared.
  EXPECT_EQ(CLEAR_BIT_IF_SET(set, -1), 0);
  EXPECT_EQ(members(set), std::vector<int>{1201});
}

TEST(OrUserSets, AllBytesOfTheSourceJoinTheDestination) {
  UserSet a = set_of({1, 700}), b = set_of({700, 1535, 1201});
  OR_USER_SETS(a, b);
  // 700 is in both sets and must stay in, which an exclusive or would get wrong.
  EXPECT_EQ(members(a), (std::vector<int>{1, 700, 1201, 1535}));
  EXPECT_EQ(members(b), (std::vector<int>{700, 1201, 1535}));
}

}  // namespace
}  // namespace mrv
