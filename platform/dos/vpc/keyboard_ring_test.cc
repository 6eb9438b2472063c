/*
 * Tests the ring on a private machine: order and capacity, the filtering done by the standard read
 * functions, and two readers competing with one writer. Each test starts from a freshly powered-on
 * machine with an empty ring.
 */
#include "platform/dos/vpc/keyboard_ring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace mrv::vpc {
namespace {

class KeyboardRingTest : public ::testing::Test {
 protected:
  // power_on sets the ring's bounds, head and tail; on zeroed memory push_key would have no buffer
  // to walk.
  void SetUp() override { power_on(machine_, 0, 0); }
  Machine machine_ = Machine::create_private();
};

TEST_F(KeyboardRingTest, HoldsFifteenKeysInOrderAndRefusesTheSixteenth) {
  for (std::uint16_t i = 1; i <= 15; ++i) EXPECT_TRUE(push_key(machine_, i));
  EXPECT_FALSE(push_key(machine_, 16));
  EXPECT_EQ(peek_key(machine_), 1);
  for (std::uint16_t i = 1; i <= 15; ++i) EXPECT_EQ(take_key(machine_), i);
  EXPECT_FALSE(take_key(machine_));
  EXPECT_TRUE(ring_empty(machine_));
}

TEST_F(KeyboardRingTest, StandardReadDropsEnhancedOnlyKeysAndTranslatesGreyOnes) {
  push_key(machine_, 0x8600);  // F12
  push_key(machine_, 0x48E0);  // grey Up
  push_key(machine_, 0x8DE0);  // Ctrl+grey Up
  push_key(machine_, 0x1E61);
  // The peek already throws F12 away to reach grey Up, and the read after it returns that same
  // key.
  EXPECT_EQ(bios_peek_key(machine_, false), 0x4800);
  EXPECT_EQ(bios_read_key(machine_, false), 0x4800);
  EXPECT_EQ(bios_read_key(machine_, false), 0x1E61);
  push_key(machine_, 0x8600);
  EXPECT_EQ(bios_peek_key(machine_, true), 0x8600);
  EXPECT_EQ(bios_read_key(machine_, true), 0x8600);
}

TEST_F(KeyboardRingTest, CtrlBreakWordZeroIsReportedByBothForms) {
  push_key(machine_, 0x0000);
  EXPECT_EQ(bios_peek_key(machine_, false), 0x0000);
  EXPECT_EQ(bios_read_key(machine_, false), 0x0000);
  push_key(machine_, 0x0000);
  EXPECT_EQ(bios_read_key(machine_, true), 0x0000);
}

TEST_F(KeyboardRingTest, OneWriterTwoReadersUnderLoadLoseAndDuplicateNothing) {
  constexpr int kKeys = 20000;
  // Indexed by key word, which runs from 1 to 20000; entry 0 stays unused.
  std::vector<std::atomic<int>> seen(kKeys + 1);
  std::atomic<int> taken{0};
  auto reader = [&] {
    // Readers stop on the shared total, not on an empty ring, which only means the writer is
    // behind.
    while (taken.load() < kKeys) {
      if (auto w = take_key(machine_)) {
        seen[*w].fetch_add(1);
        taken.fetch_add(1);
      }
    }
  };
  std::thread r1(reader), r2(reader);
  // A full ring refuses the key, so the writer retries until a reader makes room.
  for (int i = 1; i <= kKeys; ++i) {
    while (!push_key(machine_, static_cast<std::uint16_t>(i))) std::this_thread::yield();
  }
  r1.join();
  r2.join();
  for (int i = 1; i <= kKeys; ++i) ASSERT_EQ(seen[i].load(), 1) << "key " << i;
}

}  // namespace
}  // namespace mrv::vpc
