/*
 * Feeds key words into the BIOS ring and checks what peeking, reading and flushing make of them.
 */
#include "dos/runtime/keys/keyboard.h"

#include <gtest/gtest.h>

#include "dos/runtime/base/runtime_test_support.h"
#include "platform/dos/vpc/keyboard_ring.h"

namespace mrv::rt {
namespace {

class KeyboardTest : public testing::RuntimeTest {
 protected:
  void SetUp() override { runtime(); }
};

TEST_F(KeyboardTest, PeekTellsNoKeyFromAKeyWordOfZero) {
  EXPECT_EQ(PEEK_KEY(*rt_), 0);
  vpc::push_key(machine(), 0x0000);
  EXPECT_EQ(PEEK_KEY(*rt_), 0xFFFF);
  EXPECT_EQ(READ_KEY(*rt_), 0x0000);
  vpc::push_key(machine(), 0x1E61);
  EXPECT_EQ(PEEK_KEY(*rt_), 0x1E61);
  EXPECT_EQ(PEEK_KEY(*rt_), 0x1E61) << "peeking takes nothing";
  EXPECT_EQ(READ_KEY(*rt_), 0x1E61);
  EXPECT_EQ(PEEK_KEY(*rt_), 0);
}

TEST_F(KeyboardTest, PeekKeepsTheShiftStateAndReadGivesStandardKeyWords) {
  machine().bda().kbd_flags = 0x06;
  machine().bda().kbd_flags2 = 0x01;
  PEEK_KEY(*rt_);
  // The second flag byte goes high: 0x06 | 0x01 << 8 = 0x0106.
  EXPECT_EQ(rt_->keyboard.shift_word, 0x0106);
  vpc::push_key(machine(), 0x8600);  // F12, which the standard read cannot report
  vpc::push_key(machine(), 0x48E0);  // grey Up
  // The read drops the F12 word and turns the grey key's 0xE0 into 0, as for the keypad key.
  EXPECT_EQ(READ_KEY(*rt_), 0x4800);
}

TEST_F(KeyboardTest, FlushTakesEveryWaitingKeyAKeyWordOfZeroToo) {
  // The 0 in the middle would stop a flush that took it for an empty ring.
  for (std::uint16_t w : {0x1E61, 0x0000, 0x3062}) vpc::push_key(machine(), w);
  FLUSH_KEYS(*rt_);
  EXPECT_TRUE(vpc::ring_empty(machine()));
}

}  // namespace
}  // namespace mrv::rt
