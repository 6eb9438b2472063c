/*
 * Exercises HandleTable through add, get, remove and limit_to, with plain ints as the stored
 * objects. The tests read a handle as a 16-bit value whose low 12 bits are the slot number, so two
 * handles can share a slot and still differ. Tests that need a full table add objects until add
 * answers 0.
 */
#include "platform/win/core/handle_table.h"

#include <gtest/gtest.h>

#include <set>

namespace mrv::win {
namespace {

TEST(HandleTable, StaleHandleIsRefusedAndNotAliasedByTheNextObject) {
  HandleTable<int> t;
  std::uint16_t h = t.add(std::make_unique<int>(1));
  ASSERT_NE(h, 0);
  ASSERT_NE(t.remove(h), nullptr);
  EXPECT_EQ(t.get(h), nullptr);
  EXPECT_EQ(t.remove(h), nullptr);
  for (int i = 0; i < 1000; ++i) {
    std::uint16_t next = t.add(std::make_unique<int>(i));
    // Each round frees its handle again, so an early repeat of h would show up here.
    ASSERT_NE(next, h);
    t.remove(next);
  }
  EXPECT_EQ(t.get(h), nullptr);
}

TEST(HandleTable, FreedSlotsWaitBeforeReuse) {
  HandleTable<int> t;
  std::set<std::uint16_t> seen;
  // One add more than the delay; insert reports false if a handle value comes back.
  for (std::size_t i = 0; i < HandleTable<int>::kReuseDelay + 1; ++i) {
    std::uint16_t h = t.add(std::make_unique<int>(0));
    EXPECT_TRUE(seen.insert(h).second);
    t.remove(h);
  }
}

TEST(HandleTable, NeverGivesZeroSmallNumbersOrAllOnes) {
  HandleTable<int> t(32);
  std::vector<std::uint16_t> live;
  while (std::uint16_t h = t.add(std::make_unique<int>(0))) live.push_back(h);
  EXPECT_EQ(live.size(), HandleTable<int>::kSlots - 32);
  for (std::uint16_t h : live) {
    EXPECT_GE(h & 0xFFF, 32);
    EXPECT_NE(h, 0xFFFF);
  }
  EXPECT_EQ(t.get(0), nullptr);
  EXPECT_EQ(t.get(5), nullptr);
}

TEST(HandleTable, AFullTableReusesTheOldestFreedSlot) {
  HandleTable<int> t;
  std::vector<std::uint16_t> live;
  while (std::uint16_t h = t.add(std::make_unique<int>(0))) live.push_back(h);
  // Slots are freed in the order 7, 3, so the order of freeing decides, not the slot number.
  t.remove(live[7]);
  t.remove(live[3]);
  std::uint16_t again = t.add(std::make_unique<int>(5));
  EXPECT_EQ(again & 0xFFF, live[7] & 0xFFF);
  EXPECT_NE(again, live[7]);
  EXPECT_EQ(*t.get(again), 5);
}

TEST(HandleTable, ALimitedTableGivesNewSlotsOnlyInsideItsLimitAndKeepsOlderObjects) {
  HandleTable<int> t(32);
  std::uint16_t before = t.add(std::make_unique<int>(1));
  t.limit_to(512, 768);
  std::vector<std::uint16_t> live;
  while (std::uint16_t h = t.add(std::make_unique<int>(0))) live.push_back(h);
  // The limit runs from 512 up to but not including 768, which leaves 768 - 512 = 256 slots.
  EXPECT_EQ(live.size(), 256u);
  for (std::uint16_t h : live) {
    EXPECT_GE(h & 0xFFF, 512);
    EXPECT_LT(h & 0xFFF, 768);
  }
  EXPECT_EQ(*t.get(before), 1);
  t.remove(before);  // a slot outside the limit is never given again
  t.remove(live[0]);
  std::uint16_t again = t.add(std::make_unique<int>(2));
  EXPECT_EQ(again & 0xFFF, live[0] & 0xFFF);
  EXPECT_EQ(t.add(std::make_unique<int>(3)), 0);
}

}  // namespace
}  // namespace mrv::win
