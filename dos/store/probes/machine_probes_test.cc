/*
 * Checks the probes against a virtual DOS machine whose BIOS data, interrupt vectors and notifier
 * block the tests set by hand. The simple probes are tried with and without a program runtime or
 * link. VINES is played by two interrupt handlers, one giving the number of the other. The last
 * test runs a second process against the notifier's shared block to show that taking requests
 * neither loses nor repeats a bit.
 */
#include "dos/store/probes/machine_probes.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <chrono>
#include <cstring>
#include <string>

#include "dos/runtime/memory/dos_memory.h"
#include "dos/runtime/notifier/notifier_test_support.h"
#include "tests/installation.h"

namespace mrv::dos {
namespace {

class MachineProbesTest : public rt::testing::WithResidentNotifier<> {
 protected:
  // The file layer keeps a pointer to the runtime, so the runtime is made first, within the same
  // call.
  void SetUp() override {
    rt::ProgramImage image;
    image.static_data_bytes = 64;
    files.emplace(inst.session, &runtime(std::move(image)));
  }
  void TearDown() override { files.reset(); }

  mrv::testing::Installation inst;
  std::optional<DosFiles> files;
};

TEST_F(MachineProbesTest, TheShiftFlagsAreTheBiosWord) {
  machine().bda().kbd_flags = 0x45;
  machine().bda().kbd_flags2 = 0x02;
  // The two BIOS bytes are read as one little-endian word: 0x45 is the low byte and 0x02 the high
  // one.
  EXPECT_EQ(GET_SHIFT_FLAGS(*files), 0x0245);
  DosFiles without_program(inst.session);
  EXPECT_EQ(GET_SHIFT_FLAGS(without_program), 0);
}

TEST_F(MachineProbesTest, KeyLinesByNumber) {
  // Entry 0 is filled too, so the empty answer for 0 below comes from the range check and not from
  // an empty entry.
  for (int n = 0; n <= kKeyLineCount; ++n) files->key_lines[n] = "line " + std::to_string(n);
  struct Case {
    int n;
    const char* expected;
  };
  for (const Case& c : {Case{1, "line 1"}, Case{66, "line 66"}, Case{0, ""}, Case{67, ""}, Case{-1, ""}})
    EXPECT_EQ(GET_KEY_LINE_TEXT(*files, c.n), c.expected) << c.n;
}

TEST_F(MachineProbesTest, VinesIsNotInstalledOnTheStandIn) {
  const std::uint32_t at = rt::ALLOCATE_PARAGRAPHS(*rt_, 4);
  const vpc::FarPtr buffer{0, static_cast<std::uint16_t>(at)};
  // The filler shows that a failed query leaves the buffer alone.
  std::memset(machine().at(buffer.segment, 0), 'x', 16);
  EXPECT_EQ(GET_VINES_USER_NAME(*files, buffer), 0);
  EXPECT_EQ(machine().at(buffer.segment, 0)[0], 'x');
}

TEST_F(MachineProbesTest, AnInstalledVinesGivesTheLogInName) {
  const std::uint32_t at = rt::ALLOCATE_PARAGRAPHS(*rt_, 4);
  const vpc::FarPtr buffer{0, static_cast<std::uint16_t>(at)};
  const vpc::FarPtr previous = kernel().get_vector(0x2F);
  kernel().set_vector(0x2F, kernel().add_interrupt_handler([&](vpc::InterruptFrame& frame) {
    // Other multiplex calls must still reach the handler that was there before.
    if (frame.registers.ax.get() != 0xD701) return frame.chain_to(previous);
    frame.registers.ax = 0;
    frame.registers.bx = 0x61;
  }));
  kernel().set_vector(0x61, kernel().add_interrupt_handler([&](vpc::InterruptFrame& frame) {
    if (frame.registers.ax.get() != 7 || frame.registers.bx.get() != 5) return;
    std::strcpy(reinterpret_cast<char*>(machine().at(frame.registers.ds.get(), frame.registers.dx.get())),
                "EVA@SALES@ACME");
  }));
  EXPECT_EQ(GET_VINES_USER_NAME(*files, buffer), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(machine().at(buffer.segment, 0)), "EVA@SALES@ACME");
  // The handler refers to locals of this test, so the vector must not point to it once the test
  // returns.
  kernel().set_vector(0x2F, previous);
}

TEST_F(MachineProbesTest, NoNotifierLinkTakesNothing) {
  EXPECT_EQ(TAKE_NOTIFIER_REQUEST(*files), 0);
  // The link of a client on its own (started with no start code) reaches no notifier: the request stays.
  make_resident();
  // Four bits wait in the block; they must still be there after the client has asked through a
  // link that reaches no notifier.
  block().request = 0x000F;
  set_tail(" /X");
  ASSERT_EQ(rt::ATTACH_NOTIFIER_LINK(*rt_, link_), 1);
  files->notifier_link = &link_;
  EXPECT_EQ(TAKE_NOTIFIER_REQUEST(*files), 0);
  EXPECT_EQ(block().request, 0x000F);
  DosFiles without_program(inst.session);
  without_program.notifier_link = &link_;
  EXPECT_EQ(TAKE_NOTIFIER_REQUEST(without_program), 0);
  files->notifier_link = nullptr;
}

// Another process posts requests into the notifier's shared block while the client takes them through its
// link: each bit is taken once.
TEST_F(MachineProbesTest, EveryRequestBitIsTakenExactlyOnce) {
  // The posts go round the 16 bits, so each bit is posted 4000 / 16 = 250 times.
  constexpr int kPosts = 4000;
  attach_to_resident();
  le16* request = &block().request;
  const pid_t poster = fork();
  if (poster == 0) {
    std::atomic_ref<std::uint16_t> word(*reinterpret_cast<std::uint16_t*>(request->bytes));
    for (int k = 0; k < kPosts; ++k) {
      const auto bit = static_cast<std::uint16_t>(1u << (k % 16));
      // A bit is posted again only after the client has cleared it; otherwise two posts would
      // merge into one and the totals would not add up.
      while (word.load() & bit) {
      }
      word.fetch_or(bit);
    }
    // Leaves the child at once, without running the test framework's exit code a second time.
    _exit(0);
  }
  files->notifier_link = &link_;
  std::array<int, 16> taken{};
  int total = 0;
  // The deadline ends the loop if a bit is lost, since the total would then never reach kPosts.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const auto take = [&] {
    const std::uint16_t word = TAKE_NOTIFIER_REQUEST(*files);
    for (int b = 0; b < 16; ++b)
      if (word & (1u << b)) ++taken[b], ++total;
  };
  while (total < kPosts && std::chrono::steady_clock::now() < deadline) take();
  if (total < kPosts) kill(poster, SIGKILL);  // a lost bit leaves the poster waiting for ever
  int status = 0;
  waitpid(poster, &status, 0);
  // One more take after the poster has ended: a bit delivered twice would push the total above
  // kPosts.
  take();
  EXPECT_EQ(total, kPosts);
  for (int b = 0; b < 16; ++b) EXPECT_EQ(taken[b], kPosts / 16) << "bit " << b;
  files->notifier_link = nullptr;
}

}  // namespace
}  // namespace mrv::dos
