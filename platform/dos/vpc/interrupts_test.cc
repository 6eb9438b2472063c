/*
 * Checks how hook records keep an interrupt chain intact while programs set, restore and abandon
 * vectors, and how a walk along such a chain ends. The fixture's tests work on the tables of a
 * private machine, with handler addresses that have no program behind them, so they raise nothing.
 * The looping chain needs handlers that really run, so that test starts a detached kernel.
 */
#include "platform/dos/vpc/interrupts.h"

#include <gtest/gtest.h>

#include "platform/dos/vpc/kernel.h"
#include "platform/dos/vpc/keyboard_ring.h"

namespace mrv::vpc {
namespace {

class HookChainTest : public ::testing::Test {
 protected:
  void SetUp() override { power_on(machine_, 0, 0); }
  Machine machine_ = Machine::create_private();
  // Offset first, then segment: handler 1 of the program whose PSP is 1000h. The segment is what
  // ties a handler to its owner.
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
  // The vector names b, so only the link in b's record has to change, from a to the BIOS handler.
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
  // Restoring the vector must also free the record, or the table would fill up with dead hooks.
  for (const HookRecord& r : machine_.control().hooks) EXPECT_FALSE(r.in_use);
}

TEST_F(HookChainTest, PuttingTheOldVectorBackOnceTheProgramBelowHasGoneWritesTheLiveLink) {
  set_shared_vector(machine_, 9, a_, 0x1000);
  set_shared_vector(machine_, 9, b_, 0x2000);
  unhook_program(machine_, 0x1000);
  // The call asks for a, which is gone. It matches the replaced vector in b's record, so the
  // record's live link is written instead, and that already leads to the BIOS.
  set_shared_vector(machine_, 9, a_, 0x2000);  // b's own copy names a
  EXPECT_EQ(machine_.vector(9), bios_handler(9));
}

TEST_F(HookChainTest, PuttingTheOldVectorBackUnderAnotherProgramLeavesTheChainLinked) {
  set_shared_vector(machine_, 9, a_, 0x1000);
  set_shared_vector(machine_, 9, b_, 0x2000);
  // Here a is no longer on top, so writing the BIOS address would cut b out of the chain. The call
  // changes neither vector nor records and only logs the attempt.
  set_shared_vector(machine_, 9, bios_handler(9), 0x1000);
  EXPECT_EQ(machine_.vector(9), b_);
  EXPECT_EQ(replaced_vector(machine_, 9, b_), a_);
  EXPECT_EQ(replaced_vector(machine_, 9, a_), bios_handler(9)) << "a stays, passing everything on";
  EXPECT_NE(journal_text(machine_).find("int 09h: program 1000 restores it under another"), std::string::npos);
  unhook_program(machine_, 0x1000);
  EXPECT_EQ(replaced_vector(machine_, 9, b_), bios_handler(9));
}

TEST_F(HookChainTest, HookingAVectorThatAlreadyNamesTheSameHandlerLinksItToTheBios) {
  machine_.vector(9) = a_;  // left by a program gone before at the same PSP
  // Taking the old vector as the link would make a its own successor, and a walk would come
  // straight back to it.
  set_shared_vector(machine_, 9, a_, 0x1000);
  EXPECT_EQ(machine_.vector(9), a_);
  EXPECT_EQ(replaced_vector(machine_, 9, a_), bios_handler(9));
}

TEST_F(HookChainTest, AProgramThatGoesLeavesNoVectorNamingIt) {
  machine_.vector(0x1C) = FarPtr{7, 0x1000};  // set when the record table was full
  set_shared_vector(machine_, 9, a_, 0x1000);
  set_shared_vector(machine_, 8, b_, 0x2000);
  // No record describes handler 3 of program 1000h, so matching records by handler cannot mend
  // this link. The final sweep of unhook_program does, by comparing segments.
  machine_.control().hooks[1].previous = FarPtr{3, 0x1000};
  unhook_program(machine_, 0x1000);
  EXPECT_EQ(machine_.vector(0x1C), bios_handler(0x1C));
  EXPECT_EQ(machine_.vector(9), bios_handler(9));
  EXPECT_EQ(replaced_vector(machine_, 8, b_), bios_handler(8));
}

// Handlers of one program that pass the interrupt to each other: the walk notices, the BIOS handler stores
// the key, and the journal says so.
TEST(InterruptWalkTest, ChainThatLoopsEndsInTheBiosHandlerAndIsLogged) {
  Machine m = Machine::create_private();
  power_on(m, 0, 0);
  auto kernel = Kernel::start_detached(std::move(m), "C:\\TEST.EXE");
  Machine& machine = kernel->machine();
  int runs = 0;
  // Written out before the handler exists, because the first handler has to name it. Handlers are
  // numbered from 1 in the order they are added, so the next one added below gets offset 2.
  FarPtr second{2, kernel->psp()};
  FarPtr first = kernel->add_interrupt_handler([&](InterruptFrame& f) {
    ++runs;
    f.chain_to(second);
  });
  kernel->add_interrupt_handler([&](InterruptFrame& f) {
    ++runs;
    f.chain_to(first);
  });
  kernel->set_vector(9, first);
  machine.control().keyboard_data = 0x1E;
  machine.control().keyboard_word = 0x1E61;
  kernel->raise(9, Registers{});
  // Each handler runs once: the walk goes first, second, and then finds first among those already
  // run.
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(take_key(machine), 0x1E61);
  EXPECT_NE(journal_text(machine).find("int 09h: the chain of handlers comes back to "), std::string::npos)
      << journal_text(machine);
}

TEST_F(HookChainTest, BuiltinKeyboardHandlerStoresMakeCodesOnly) {
  ControlArea& c = machine_.control();
  c.keyboard_word = 0x1E61;
  Registers r{};
  // A prefix, a release (1Eh with the high bit set), a shift-state key and an ordinary key. The
  // word to store is the same throughout, so a wrong store would show up as an extra entry.
  for (std::uint8_t data : {std::uint8_t{0xE0}, std::uint8_t{0x9E}, std::uint8_t{0x1D}, std::uint8_t{0x1E}}) {
    c.keyboard_data = data;
    run_builtin_handler(machine_, 9, r);
  }
  BiosDataArea& b = machine_.bda();
  // An entry takes two bytes, so a distance of 2 means exactly one key was stored.
  EXPECT_EQ(b.kbd_tail - b.kbd_head, 2);
  EXPECT_EQ(b.kbd_buffer[0].get(), 0x1E61);
}

}  // namespace
}  // namespace mrv::vpc
