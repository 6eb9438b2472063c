/*
 * Exercises a day list with records told apart by their owner number alone, covering display
 * order, the lifetime of a copy and the limit of 47.
 */
#include "store/books/day_list.h"

#include <gtest/gtest.h>

namespace mrv {
namespace {

ItemRecord numbered(int n) {
  ItemRecord r{};
  r.owner = static_cast<std::uint16_t>(n);
  return r;
}

std::vector<int> owners(const DayList& list) {
  std::vector<int> out;
  for (int i = 0; i < list.size(); ++i) out.push_back(list[i].owner);
  return out;
}

TEST(DayList, InsertsAtDisplayPositionsAndKeepsCopiesInPlace) {
  DayList list;
  ItemRecord* a = list.append(numbered(1));
  list.append(numbered(3));
  list.insert(1, numbered(2));
  // Position 99 is cut to the current size, 3, so the record lands at the end.
  list.insert(99, numbered(4));
  EXPECT_EQ(owners(list), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(list.position_of(a), 0);
  EXPECT_TRUE(list.unlink(a));
  EXPECT_FALSE(list.unlink(a));
  EXPECT_EQ(owners(list), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(a->owner, 1);  // the copy stays until the reset
  EXPECT_EQ(list.last_copy().owner, 4);
}

TEST(DayList, HoldsFortySevenCopiesBetweenResetsWhateverWasUnlinked) {
  DayList list;
  for (int i = 1; i <= DayList::kCapacity; ++i) ASSERT_NE(list.append(numbered(i)), nullptr);
  EXPECT_TRUE(list.full());
  EXPECT_EQ(list.append(numbered(48)), nullptr);
  // Unlinking shortens the order to 46 but leaves all 47 heap places used, so the next append
  // still fails until the reset.
  list.unlink(&list[0]);
  EXPECT_EQ(list.size(), 46);
  EXPECT_EQ(list.append(numbered(48)), nullptr);
  list.reset();
  EXPECT_TRUE(list.empty());
  EXPECT_NE(list.append(numbered(1)), nullptr);
}

}  // namespace
}  // namespace mrv
