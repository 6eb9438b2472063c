#include "store/base/user_set.h"

#include <gtest/gtest.h>

#include <vector>

#include "store/base/bitmap.h"

namespace mrv {

namespace {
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

struct GroupBitsCase {
  ClientFlavour flavour;
  std::vector<int> kept;
};
void PrintTo(const GroupBitsCase& c, std::ostream* os) {
  *os << (c.flavour == ClientFlavour::kDos ? "DOS client" : "Windows client");
}

class ClearGroupBits : public testing::TestWithParam<GroupBitsCase> {};

TEST_P(ClearGroupBits, KeepsUsersAndClearsTheGroupPartOfItsFlavour) {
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
  UserSet a = set_of({1, 5, 1200, 1535});
  const UserSet b = set_of({5, 1200, 1201});
  EXPECT_EQ(&AND_USER_SETS(a, a, b), &a);
  EXPECT_EQ(members(a), (std::vector<int>{5, 1200}));
}

TEST(UserSet, InvertFlipsEveryBitInPlace) {
  UserSet set = set_of({0, 1200});
  EXPECT_EQ(&INVERT_USER_SET(set, set), &set);
  EXPECT_EQ(members(set).size(), 1534u);
  EXPECT_EQ(TEST_BIT(set.bits, 1200), 0);
  EXPECT_EQ(TEST_BIT(set.bits, 1201), 1);
}

}  // namespace mrv
