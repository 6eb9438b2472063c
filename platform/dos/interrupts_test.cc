/*
 * Checks how interrupt vectors are hooked, chained and released, and what the built-in keyboard
 * handler puts in the BIOS buffer. The fixture powers on a private machine, so vectors start at
 * their BIOS handlers. The chain tests then hook two addresses for owners 0x1000 and 0x2000 and
 * compare the live vector with the one each hook replaced.
 */
#include "platform/dos/interrupts.h"

#include <gtest/gtest.h>

namespace mrv::vpc {
namespace {

class HookChainTest : public ::testing::Test {
 protected:
  void SetUp() override { power_on(machine_, 0, 0); }
  Machine machine_ = Machine::create_private();
  const FarPtr a_{1, 0x1000};
  const FarPtr b_{1, 0x2000};
};

TEST_F(HookChainTest, EachHookRemembersTheVectorItReplaced) {
  set_shared_vector(machine_, 9, a_, 0x1000);
  set_shared_vector(machine_, 9, b_, 0x2000);
  EXPECT_EQ(machine_.vector(9), b_);
  EXPECT_EQ(replaced_vector(machine_, 9, b_), a_);
  EXPECT_EQ(replaced_vector(machine_, 9, a_), bios_handler(9));
}

TEST_F(HookChainTest, AProgramThatGoesIsUnlinkedFromTheMiddleOfTheChain) {
  set_shared_vector(machine_, 9, a_, 0x1000);
  set_shared_vector(machine_, 9, b_, 0x2000);
  // The owner leaving here sits below b_, so the live vector must not move; what b_ replaced
  // changes from a_ to the BIOS handler.
  unhook_program(machine_, 0x1000);
  EXPECT_EQ(machine_.vector(9), b_);
  EXPECT_EQ(replaced_vector(machine_, 9, b_), bios_handler(9));
  unhook_program(machine_, 0x2000);
  EXPECT_EQ(machine_.vector(9), bios_handler(9));
}

TEST_F(HookChainTest, PuttingTheOldVectorBackDropsTheHookRecord) {
  set_shared_vector(machine_, 0x2F, a_, 0x1000);
  set_shared_vector(machine_, 0x2F, bios_handler(0x2F), 0x1000);
  EXPECT_EQ(machine_.vector(0x2F), bios_handler(0x2F));
  for (const HookRecord& r : machine_.control().hooks) EXPECT_FALSE(r.in_use);
}

TEST_F(HookChainTest, BuiltinKeyboardHandlerStoresMakeCodesOnly) {
  ControlArea& c = machine_.control();
  c.keyboard_word = 0x1E61;
  Registers r{};
  // 0xE0 is a prefix, 0x9E is the release of 0x1E (0x1E | 0x80) and 0x1D is Ctrl, so one key word
  // is expected from four bytes.
  for (std::uint8_t data : {std::uint8_t{0xE0}, std::uint8_t{0x9E}, std::uint8_t{0x1D}, std::uint8_t{0x1E}}) {
    c.keyboard_data = data;
    run_builtin_handler(machine_, 9, r);
  }
  BiosDataArea& b = machine_.bda();
  EXPECT_EQ(b.kbd_tail - b.kbd_head, 2);
  EXPECT_EQ(b.kbd_buffer[0].get(), 0x1E61);
}

}  // namespace
}  // namespace mrv::vpc
