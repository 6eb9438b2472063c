// Programs of a session that die at the worst moment, killed by a signal: a resident in the middle of the
// keyboard chain, a pop-up's owner, the program a pop-up holds, the host itself, a program holding the
// kernel lock in the middle of a memory chain change, and a handler that answers after its raiser gave up.
// Each time the session goes on: keys reach the ring, the held program runs again, the chain is whole.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/dos/console/kernel_session_fixture.h"

namespace mrv::vpc {
namespace {

using namespace std::chrono_literals;
using testing::eventually;

class DyingProgramsTest : public testing::KernelSessionTest {
 protected:
  // The Linux state letter of a process ("T" stopped), "" once it is gone.
  static std::string state_of(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::size_t close = text.rfind(')');
    return close == std::string::npos ? "" : text.substr(close + 2, 1);
  }

  // A resident of the probe, started by the test; its slot.
  ProcessSlot* start_resident(const char* tail) {
    DosResult r = kernel_->exec("T:\\VPCPROBE.EXE", tail);
    EXPECT_EQ(r.value, (kEndedResident << 8) | 7u);
    for (ProcessSlot& s : machine().control().slots) {
      if (slot_state(s) == SlotState::kResident && s.parent_psp == kernel_->psp() && !(s.flags & kSlotGone)) return &s;
    }
    return nullptr;
  }

  // The probe hanging in the foreground, run by the test from a thread of its own.
  ProcessSlot* start_foreground() {
    foreground_ = std::thread([this] { foreground_result_ = kernel_->exec("T:\\VPCPROBE.EXE", " HANG"); });
    ProcessSlot* child = nullptr;
    EXPECT_TRUE(eventually([&] { return (child = child_slot()) != nullptr; }));
    EXPECT_TRUE(eventually([&] { return child && machine().dos().foreground_psp == child->psp; }));
    return child;
  }

  void inject(std::uint8_t scan) {
    {
      SharedLock lock = lock_injected_keys(machine());
      ControlArea& c = machine().control();
      c.injected[c.inject_count] = InjectedKey{scan, 0, 0, 0, 0, 0, 0};
      c.inject_count += 1;
    }
    ring_host_doorbell(machine());
  }

  void TearDown() override {
    if (foreground_.joinable()) foreground_.join();
    KernelSessionTest::TearDown();
  }

  std::thread foreground_;
  DosResult foreground_result_;
};

TEST_F(DyingProgramsTest, ResidentKilledUnderAnotherHookLeavesTheChainWalkedToTheBiosAndTheVectorRestorable) {
  ProcessSlot* resident = start_resident(" KEYHOOK");
  ASSERT_NE(resident, nullptr);
  std::uint16_t resident_psp = resident->psp;
  FarPtr copy = kernel_->get_vector(9);
  ASSERT_EQ(copy.segment, resident_psp);
  FarPtr mine = kernel_->add_interrupt_handler([&](InterruptFrame& f) { f.chain_to(copy); });
  kernel_->set_vector(9, mine);
  kill(static_cast<pid_t>(resident->pid.get()), SIGKILL);
  ASSERT_TRUE(eventually([&] { return !slot_names(resident_psp); }));

  inject(0x1E);
  std::optional<std::uint16_t> key;
  EXPECT_TRUE(eventually([&] { return (key = take_key(machine())).has_value(); }));
  EXPECT_EQ(key, 0x1E61) << "through this handler's copy, which names the dead one, to the BIOS";

  kernel_->set_vector(9, copy);
  EXPECT_EQ(kernel_->get_vector(9), bios_handler(9)) << "the live link, not the dead program's handler";
  resident = start_resident(" KEYHOOK");
  ASSERT_NE(resident, nullptr);
  EXPECT_EQ(resident->psp, resident_psp) << "a new program at the same place";
  inject(0x30);
  EXPECT_TRUE(eventually([&] { return (key = take_key(machine())).has_value(); }));
  EXPECT_EQ(key, 0x3062);
  EXPECT_EQ(journal_text(machine()).find("comes back"), std::string::npos) << journal_text(machine());
}

TEST_F(DyingProgramsTest, PopUpOwnerKilledResumesTheHeldProgramAndGivesItTheConsole) {
  ProcessSlot* holder = start_resident(" HOLDTSR");
  ASSERT_NE(holder, nullptr);
  ProcessSlot* held = start_foreground();
  ASSERT_NE(held, nullptr);
  auto held_pid = static_cast<pid_t>(held->pid.get());
  kernel_->raise(0x60, Registers{});
  ASSERT_TRUE(held->flags & kSlotHeld);
  EXPECT_EQ(held->held_by, holder->psp);
  EXPECT_EQ(state_of(held_pid), "T");

  kill(static_cast<pid_t>(holder->pid.get()), SIGKILL);
  EXPECT_TRUE(eventually([&] { return state_of(held_pid) != "T"; })) << "running again";
  // The repair resumes the process before it hands back the console: both follow, in that order.
  EXPECT_TRUE(eventually([&] { return machine().dos().foreground_psp == held->psp; })) << "the console";
  EXPECT_FALSE(held->flags & kSlotHeld);
  kill(held_pid, SIGKILL);
}

TEST_F(DyingProgramsTest, HeldProgramKilledDuringAPopUpLeavesThePopUpTheConsoleAndItsSuccessorAlone) {
  ProcessSlot* holder = start_resident(" HOLDTSR");
  ASSERT_NE(holder, nullptr);
  ProcessSlot* held = start_foreground();
  ASSERT_NE(held, nullptr);
  std::uint16_t held_psp = held->psp;
  kernel_->raise(0x60, Registers{});
  ASSERT_TRUE(held->flags & kSlotHeld);
  kill(static_cast<pid_t>(held->pid.get()), SIGKILL);
  foreground_.join();
  EXPECT_EQ(foreground_result_.value >> 8, kEndedAbnormally);
  EXPECT_EQ(machine().dos().foreground_psp, holder->psp) << "the pop-up keeps the console while it runs";
  EXPECT_EQ(machine().control().console_holder, holder->psp);
  // The next program takes the same slot and place before the pop-up ends.
  ProcessSlot* next = start_foreground();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->psp, held_psp);
  auto next_pid = static_cast<pid_t>(next->pid.get());
  kernel_->raise(0x61, Registers{});
  EXPECT_EQ(machine().dos().foreground_psp, next->psp) << "the console stays with the program that runs";
  EXPECT_EQ(machine().control().console_holder, 0);
  EXPECT_FALSE(next->flags & kSlotHeld);
  EXPECT_NE(state_of(next_pid), "T");
  kill(next_pid, SIGKILL);
}

TEST_F(DyingProgramsTest, HostKilledWhileAProgramIsHeldTheNextHostOverTheSessionResumesIt) {
  ProcessSlot* holder = start_resident(" HOLDTSR");
  ASSERT_NE(holder, nullptr);
  ProcessSlot* held = start_foreground();
  ASSERT_NE(held, nullptr);
  auto held_pid = static_cast<pid_t>(held->pid.get());
  kernel_->raise(0x60, Registers{});
  ASSERT_EQ(state_of(held_pid), "T");
  kill(host_, SIGKILL);
  waitpid(host_, nullptr, 0);
  foreground_.join();
  EXPECT_EQ(foreground_result_.error, 8) << "no host to wait for";
  EXPECT_FALSE(machine().host_alive());
  EXPECT_EQ(state_of(held_pid), "T") << "stopped, its end pending";

  host_ = start_host();
  EXPECT_TRUE(eventually([&] { return state_of(held_pid) != "T"; })) << "resumed (and so ended)";
  EXPECT_TRUE(eventually([&] {
    auto m = Machine::attach(session_);
    return m && m->host_alive() && m->control().host_pid == static_cast<std::uint32_t>(host_);
  }));
}

TEST_F(DyingProgramsTest, ProgramKilledInTheMiddleOfAChainChangeHoldingTheKernelLockIsRolledBack) {
  std::uint16_t largest = largest_free_block(machine()).value;
  DosResult r = kernel_->exec("T:\\VPCPROBE.EXE", " DIEINLOCK");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value, (kEndedAbnormally << 8) | 0x80u | SIGKILL);
  std::string journal = journal_text(machine());
  EXPECT_NE(journal.find("kernel lock: its owner died holding it; a chain change undone"), std::string::npos)
      << journal;
  KernelLock lock(machine());
  EXPECT_FALSE(lock.owner_died()) << "consistent again";
  EXPECT_TRUE(walk_chain(machine(), [](const ChainBlock&) {}).ok());
  EXPECT_EQ(largest_free_block(machine()).value, largest);
}

TEST_F(DyingProgramsTest, HandlerThatAnswersAfterItsRaiserGaveUpLeavesTheNextRaisersCallAlone) {
  std::atomic<int> calls{0};
  FarPtr slow = kernel_->add_interrupt_handler([&](InterruptFrame& f) {
    if (calls++ == 0) {
      std::this_thread::sleep_for(2500ms);
      f.registers.ax = 0x1111;
    } else {
      f.registers.ax = static_cast<std::uint16_t>(f.registers.bx + 1);
    }
  });
  kernel_->set_vector(0x62, slow);
  Registers first{};
  first.bx = 100;
  raise_interrupt(machine(), 0x62, first, nullptr);
  EXPECT_EQ(first.ax, 0) << "given up after two seconds: the BIOS handler returns at once";
  Registers second{};
  second.bx = 5;
  raise_interrupt(machine(), 0x62, second, nullptr);
  EXPECT_EQ(second.ax, 6) << "its own registers, answered";
  kernel_->set_vector(0x62, bios_handler(0x62));
}

}  // namespace
}  // namespace mrv::vpc
