// The kernel services across processes: a headless host runs in a child process, the test takes a slot of
// its own in the session and runs the probe program (programs/vpcprobe.cc) and the resident test program.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/dos/console/kernel_session_fixture.h"
#include "platform/dosfs/share_locks.h"

namespace mrv::vpc {
namespace {

using namespace std::chrono_literals;
using testing::eventually;
using testing::KernelSessionTest;

// A normal ending has 0 in the high byte of the result, so the whole value equals the exit code,
// up to 255. The largest free block is compared after three runs, so memory left behind by one of
// them would show.
TEST_F(KernelSessionTest, ExecReturnsExitCodesAndFreesTheChildsMemory) {
  std::uint16_t largest = largest_free_block(machine()).value;
  for (int code : {0, 5, 255}) {
    DosResult r = kernel_->exec("T:\\VPCPROBE.EXE", " EXIT " + std::to_string(code));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.value, static_cast<std::uint32_t>(code));
    EXPECT_EQ(kernel_->child_return_word(), code);
  }
  EXPECT_EQ(largest_free_block(machine()).value, largest);
}

TEST_F(KernelSessionTest, ProgramNamesWithoutExtensionOrDirectoryAreFound) {
  ASSERT_TRUE(kernel_->change_directory("T:\\").ok());
  // Drives count from A as 0, so 19 is T. Changing the directory of T does not make T the current
  // drive, and the bare name below is looked for on the current one.
  kernel_->set_current_drive(19);
  DosResult r = kernel_->exec("vpcprobe", " EXIT 3");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.value, 3u);
}

// Error 2 means that the directory was reached but holds no such file; error 3 means that the way
// there already failed, at a drive outside the map or at a directory that does not exist.
TEST_F(KernelSessionTest, MissingProgramIsError2AndAnUnknownDriveError3) {
  EXPECT_EQ(kernel_->exec("T:\\NOSUCH.EXE", "").error, 2);
  EXPECT_EQ(kernel_->exec("Q:\\VPCPROBE.EXE", "").error, 3);
  EXPECT_EQ(kernel_->exec("T:\\NODIR\\VPCPROBE.EXE", "").error, 3);
}

TEST_F(KernelSessionTest, ChildKilledBySignalEndsAbnormallyNeverWithCodeZero) {
  DosResult r;
  // exec returns when the child has ended, so it runs in a thread of its own while this one finds
  // the child and kills it. The result is read after the join.
  std::thread parent([&] { r = kernel_->exec("T:\\VPCPROBE.EXE", " HANG"); });
  ProcessSlot* child = nullptr;
  EXPECT_TRUE(eventually([&] { return (child = child_slot()) != nullptr; }));
  if (child) kill(static_cast<pid_t>(child->pid.get()), SIGKILL);
  parent.join();
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value >> 8, kEndedAbnormally);
  // The low byte is 0x80 with the signal number in it, for SIGKILL 0x80 | 9 = 0x89, so a killed
  // child cannot be taken for one that ended with code 0.
  EXPECT_EQ(r.value & 0xFF, 0x80u | SIGKILL);
}

TEST_F(KernelSessionTest, StayResidentReturnsToTheParentAndKeepsTheShrunkBlock) {
  DosResult r = kernel_->exec("T:\\VPCPROBE.EXE", " TSR");
  ASSERT_TRUE(r.ok());
  // The high byte says how the program ended and the low byte holds its own exit code, 7.
  EXPECT_EQ(r.value, (kEndedResident << 8) | 7u);
  ProcessSlot* resident = nullptr;
  for (ProcessSlot& s : machine().control().slots) {
    if (slot_state(s) == SlotState::kResident) resident = &s;
  }
  ASSERT_NE(resident, nullptr);
  std::uint16_t psp = resident->psp;
  bool kept = false;
  // A block begins one paragraph after its MCB, so the block at the PSP is the one whose mcb + 1
  // equals it. Its size must be the 0x20 paragraphs the probe kept.
  for (const ChainBlock& b : blocks_of(psp)) kept = kept || (b.mcb + 1 == psp && b.size == 0x20);
  EXPECT_TRUE(kept);
  // The resident goes on as its own process; when it dies the host tidies after it.
  kill(static_cast<pid_t>(resident->pid.get()), SIGKILL);
  EXPECT_TRUE(eventually([&] { return blocks_of(psp).empty() && !slot_names(psp); }));
}

// The host marks a program started only after its fork; the program may stay resident before that mark.
TEST_F(KernelSessionTest, ProgramThatStaysResidentBeforeTheHostMarksItStartedStaysResident) {
  // Seizing does not stop the host; the option makes it stop at its next fork, which is the moment
  // this test needs.
  if (ptrace(PTRACE_SEIZE, host_, 0, PTRACE_O_TRACEFORK) != 0) GTEST_SKIP() << "the host cannot be traced here";
  DosResult r;
  // Trace requests must come from the thread that seized the host, so that thread stays here and
  // exec goes into another.
  std::thread parent([&] { r = kernel_->exec("T:\\VPCPROBE.EXE", " TSR"); });
  pid_t child = hold_host_at_fork();
  EXPECT_GT(child, 0);
  // Looks the slot up by process number anew at each call, because the state must be read both
  // before and after the host goes on.
  auto resident = [&] {
    ProcessSlot* s = child > 0 ? slot_of_pid(child) : nullptr;
    return s && slot_state(*s) == SlotState::kResident;
  };
  // The host is still stopped at its fork here, so the program reaches the resident state before
  // the host can set its mark.
  EXPECT_TRUE(eventually(resident));
  ptrace(PTRACE_DETACH, host_, 0, 0);
  // Without this wait the check below could run before the late mark and pass for the wrong
  // reason.
  host_round_trip();
  EXPECT_TRUE(resident()) << "the host's late mark took the resident state back";
  if (!resident() && child > 0) kill(child, SIGKILL);  // lets a parent that missed it go
  parent.join();
  EXPECT_EQ(r.value, (kEndedResident << 8) | 7u);
}

// The parent is held stopped while its child stays resident and dies; it must still learn how the child went.
TEST_F(KernelSessionTest, ResidentThatDiesBeforeItsParentLooksStillReturnsToTheParent) {
  DosResult r;
  // Three programs are in play: the test runs the probe, and the probe runs KEYTSR. It is the
  // probe, the parent in the middle, that is held stopped.
  std::thread test_parent([&] { r = kernel_->exec("T:\\VPCPROBE.EXE", " RUN KEYTSR"); });
  ProcessSlot* parent = nullptr;
  ProcessSlot* child = nullptr;
  EXPECT_TRUE(eventually([&] { return (parent = child_slot()) && (child = child_slot(parent->psp)); }));
  if (child) {
    auto parent_pid = static_cast<pid_t>(parent->pid.get());
    auto child_pid = static_cast<pid_t>(child->pid.get());
    // The process numbers and the PSP are copied now, since the slots may be freed or reused once
    // the programs end.
    std::uint16_t child_psp = child->psp;
    kill(parent_pid, SIGSTOP);
    // SIGSTOP takes effect some time after kill returns. The state letter stands two places behind
    // the last closing parenthesis of the stat line; searching from the end copes with a program
    // name that contains one itself.
    EXPECT_TRUE(eventually([&] {
      std::ifstream stat("/proc/" + std::to_string(parent_pid) + "/stat");
      std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
      return text.substr(text.rfind(')') + 2, 1) == "T";
    }));
    // Enter (scan code 1C, character 0D) is the key the child waits for before it stays resident,
    // so it cannot do so before the parent is stopped.
    push_key(machine(), 0x1C0D);
    EXPECT_TRUE(eventually([&] { return slot_state(*child) == SlotState::kResident; }));
    kill(child_pid, SIGKILL);
    EXPECT_TRUE(eventually([&] { return blocks_of(child_psp).empty(); }));
    host_round_trip();  // the host has finished with the dead resident
    kill(parent_pid, SIGCONT);
    bool answered = eventually([&] { return transcript().find("run=") != std::string::npos; });
    EXPECT_TRUE(answered) << "the parent waits on";
    // A parent that never learns of its child would keep the join below waiting for ever.
    if (!answered) kill(parent_pid, SIGKILL);
    // The slot goes once the parent has taken the answer from it, so this is checked after the
    // parent runs again.
    EXPECT_TRUE(eventually([&] { return !slot_names(child_psp); }));
  }
  test_parent.join();
  // In 0307 the high byte 03 means ended resident and the low byte 07 is the exit code.
  EXPECT_NE(transcript().find("run=0307 error=0\r\n"), std::string::npos) << transcript();
}

// The same program is run three times: the first stays resident with code 0, the second finds the
// first and ends normally with 1, and the third, with /U, has it removed and ends with 0.
TEST_F(KernelSessionTest, ResidentIsFoundBySignatureAndARemovalRequestFreesItsBlocks) {
  DosResult first = kernel_->exec("T:\\VPCTSR.EXE", "");
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.value, kEndedResident << 8);
  EXPECT_EQ(kernel_->exec("T:\\VPCTSR.EXE", "").value, 1u);
  EXPECT_NE(transcript().find("VPCTSR is resident at "), std::string::npos);
  EXPECT_EQ(kernel_->exec("T:\\VPCTSR.EXE", " /U").value, 0u);
  EXPECT_NE(transcript().find("VPCTSR removed"), std::string::npos);
  // The resident's slot may change a little after the /U run returns, so it is polled.
  EXPECT_TRUE(eventually([&] {
    for (ProcessSlot& s : machine().control().slots) {
      if (slot_state(s) == SlotState::kResident) return false;
    }
    return true;
  }));
  // The resident's hook has to leave the multiplex interrupt too, or the vector would point into
  // freed memory.
  EXPECT_EQ(machine().vector(0x2F), bios_handler(0x2F));
}

// A resident that frees its own PSP's block has left once the block is free, though its process may still be
// ending its call and the host not have seen it end (here held stopped): the PSP names it no more, so the
// next program loaded there finds its own slot, and its end later leaves that program's memory alone.
TEST_F(KernelSessionTest, AResidentThatFreesItsOwnPspHasLeftOnceTheBlockIsFree) {
  ASSERT_EQ(kernel_->exec("T:\\VPCTSR.EXE", "").value, kEndedResident << 8);
  ProcessSlot* resident = nullptr;
  for (ProcessSlot& s : machine().control().slots) {
    if (slot_state(s) == SlotState::kResident) resident = &s;
  }
  ASSERT_NE(resident, nullptr);
  const std::uint16_t psp = resident->psp;
  const auto resident_pid = static_cast<pid_t>(resident->pid.get());
  // While stopped, the host can neither reap the resident nor tidy after it, so what the next
  // checks see is the work of the resident's own call.
  kill(host_, SIGSTOP);
  Registers r{};
  r.ax = 0xC701;  // its removal request
  kernel_->raise(0x2F, r);
  EXPECT_TRUE(blocks_of(psp).empty());
  // Checked without waiting: by the time the removal request returns, the PSP must already lead to
  // no slot.
  EXPECT_EQ(find_slot(machine(), psp), nullptr);
  // Its process ends; the host, stopped, has not reaped it.
  EXPECT_TRUE(eventually([&] {
    std::ifstream stat("/proc/" + std::to_string(resident_pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    // Ended means either that the stat file has gone, leaving no parenthesis to find, or that the
    // state is Z, a process that has ended but has not been reaped.
    return close == std::string::npos || (close + 2 < text.size() && text[close + 2] == 'Z');
  }));
  // A block of this program's own where the resident was: the host's tidying after it must leave it be.
  const ChainResult mine = kernel_->allocate_memory(0x10);
  ASSERT_TRUE(mine.ok());
  kill(host_, SIGCONT);
  EXPECT_TRUE(eventually([&] { return !slot_names(psp); }));
  // The slot's end alone does not show that the host's tidying is over; the round trip does, and
  // then the block is looked for.
  host_round_trip();
  bool kept = false;
  for (const ChainBlock& b : blocks_of(kernel_->psp())) kept = kept || b.mcb + 1 == mine.value;
  EXPECT_TRUE(kept);
  EXPECT_TRUE(kernel_->free_memory(mine.value).ok());
}

// As in DOS, another program removes a resident one by freeing its PSP block (having put its vectors back).
TEST_F(KernelSessionTest, FreeingAResidentsBlockEndsItAndItsBlocksAndHooksGo) {
  ASSERT_EQ(kernel_->exec("T:\\VPCTSR.EXE", "").value, kEndedResident << 8);
  ProcessSlot* resident = nullptr;
  for (ProcessSlot& s : machine().control().slots) {
    if (slot_state(s) == SlotState::kResident) resident = &s;
  }
  ASSERT_NE(resident, nullptr);
  const std::uint16_t psp = resident->psp;
  const auto pid = static_cast<pid_t>(resident->pid.get());
  // Makes sure that the resident really holds the vector, as otherwise the later check that it
  // went back would prove nothing.
  ASSERT_EQ(machine().vector(0x2F).segment, psp);
  const ChainResult r = kernel_->free_memory(psp);
  EXPECT_TRUE(r.ok()) << r.error;
  // Done when the call returns: nothing of the program is left to take its segment's next owner for it.
  EXPECT_TRUE(blocks_of(psp).empty());
  EXPECT_EQ(machine().vector(0x2F), bios_handler(0x2F));
  // The memory and the vector are checked at once, but the process and its slot may take a little
  // longer to go, so those two are polled.
  EXPECT_TRUE(eventually([&] { return !task_alive(static_cast<std::uint32_t>(pid)); }));
  EXPECT_TRUE(eventually([&] { return !slot_names(psp); }));
  // A block of the program's own is freed as before.
  const ChainResult own = kernel_->allocate_memory(4);
  ASSERT_TRUE(own.ok());
  EXPECT_TRUE(kernel_->free_memory(own.value).ok());
  // The freed block must not be listed under this program any more.
  for (const ChainBlock& b : blocks_of(kernel_->psp())) EXPECT_NE(b.mcb + 1, own.value);
}

TEST_F(KernelSessionTest, EnvironmentEndsWithTheProgramsDosPath) {
  // The extension is left out on purpose: the path in the environment must be that of the file
  // found, not the name as it was given.
  ASSERT_TRUE(kernel_->exec("T:\\VPCPROBE", " PATH").ok());
  EXPECT_NE(transcript().find("path=T:\\VPCPROBE.EXE\r\n"), std::string::npos);
}

TEST_F(KernelSessionTest, TwoProgramsOpeningOneFileGetTheShareRefusalOfDosfs) {
  DosResult created = kernel_->create_file("C:\\SHARED.DAT", 0);
  ASSERT_TRUE(created.ok());
  kernel_->close_file(static_cast<std::uint16_t>(created.value));
  // The low bits of an open mode give the access and bits 4 to 6 the sharing. The probe takes its
  // mode in hex and returns the error number as its exit code.
  DosResult held = kernel_->open_file("C:\\SHARED.DAT", dosfs::kReadWrite | dosfs::kDenyWrite);
  ASSERT_TRUE(held.ok());
  // 02 asks to write, which the holder denies: error 5. 40 reads and denies nothing, so it fits
  // beside the holder. 12 denies everything to others and succeeds once the holder has closed the
  // file.
  EXPECT_EQ(kernel_->exec("T:\\VPCPROBE.EXE", " OPEN C:\\SHARED.DAT 02").value, 5u);
  EXPECT_EQ(kernel_->exec("T:\\VPCPROBE.EXE", " OPEN C:\\SHARED.DAT 40").value, 0u);
  kernel_->close_file(static_cast<std::uint16_t>(held.value));
  EXPECT_EQ(kernel_->exec("T:\\VPCPROBE.EXE", " OPEN C:\\SHARED.DAT 12").value, 0u);
}

TEST_F(KernelSessionTest, KeyboardHookInAnotherProcessSwallowsItsKeyAndPassesTheRest) {
  std::atomic<int> caught{0};
  FarPtr previous = kernel_->get_vector(9);
  FarPtr hook = kernel_->add_interrupt_handler([&](InterruptFrame& f) {
    std::uint8_t data = machine().control().keyboard_data;
    // 0x58 is F12 and its release is 0xD8; masking bit 7 catches both, so with Ctrl down neither
    // reaches the previous handler. The press alone is counted, which gives 1 for one keystroke.
    if ((data & 0x7F) == 0x58 && (machine().bda().kbd_flags & kCtrl)) {
      if (data == 0x58) ++caught;
      return;
    }
    // Any other key goes on to the handler that was there before; returning without this is what
    // swallows a key.
    f.chain_to(previous);
  });
  kernel_->set_vector(9, hook);
  ControlArea& c = machine().control();
  {
    SharedLock lock = lock_injected_keys(machine());
    // Ctrl-F12 is for the hook. Plain F12 and the A key must come through, as 0x8600 and 0x1E61.
    c.injected[0] = InjectedKey{0x58, kCtrl, 0, 0, 0, 0, 0};
    c.injected[1] = InjectedKey{0x58, 0, 0, 0, 0, 0, 0};
    c.injected[2] = InjectedKey{0x1E, 0, 0, 0, 0, 0, 0};
    c.inject_count = 3;
  }
  ring_host_doorbell(machine());
  std::vector<std::uint16_t> keys;
  EXPECT_TRUE(eventually([&] {
    while (auto k = take_key(machine())) keys.push_back(*k);
    return keys.size() >= 2;
  }));
  EXPECT_EQ(caught.load(), 1);
  EXPECT_EQ(keys, (std::vector<std::uint16_t>{0x8600, 0x1E61}));
  // The hook refers to locals of this test, so the vector goes back before they end.
  kernel_->set_vector(9, previous);
}

// 30 keys are twice the 15 that the standard BIOS ring of 16 words can hold, so some must wait
// until the program has read others.
TEST_F(KernelSessionTest, BurstOfKeysLongerThanTheRingReachesTheProgramWhole) {
  DosResult r;
  std::thread parent([&] { r = kernel_->exec("T:\\VPCPROBE.EXE", " KEYS 30"); });
  ControlArea& c = machine().control();
  {
    SharedLock lock = lock_injected_keys(machine());
    // Each key has its own low byte, 0x1E00 to 0x1E1D, so a lost, doubled or swapped key changes
    // the transcript.
    for (std::uint8_t i = 0; i < 30; ++i)
      c.injected[i] = InjectedKey{0x1E, 0, 0, 1, static_cast<std::uint16_t>(0x1E00 + i), 0, 0};
    c.inject_count = 30;
  }
  ring_host_doorbell(machine());
  parent.join();
  ASSERT_TRUE(r.ok());
  std::string expected;
  for (int i = 0; i < 30; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "key=%04X\r\n", 0x1E00 + i);
    expected += line;
  }
  // Searching for the 30 lines as one string checks their order and that nothing stands between
  // them.
  EXPECT_NE(transcript().find(expected), std::string::npos) << transcript();
}

TEST_F(KernelSessionTest, FilesDirectoriesAndSearchesGoThroughTheDriveMap) {
  ASSERT_TRUE(kernel_->make_directory("C:\\F001").ok());
  ASSERT_TRUE(kernel_->change_directory("C:\\F001").ok());
  std::string cwd;
  ASSERT_TRUE(kernel_->get_current_directory(3, cwd).ok());
  EXPECT_EQ(cwd, "F001");
  // A relative name in small letters: it must land in the current directory and appear on the host
  // in capitals.
  DosResult h = kernel_->create_file("a.001", 0);
  ASSERT_TRUE(h.ok());
  const std::uint8_t data[] = {'x', 'y', 'z'};
  EXPECT_EQ(kernel_->write_file(static_cast<std::uint16_t>(h.value), data).value, 3u);
  EXPECT_TRUE(kernel_->close_file(static_cast<std::uint16_t>(h.value)).ok());
  // The handle was closed just before, so a second close finds it invalid.
  EXPECT_EQ(kernel_->close_file(static_cast<std::uint16_t>(h.value)).error, 6);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "F001" / "A.001"));
  DosFindRecord found{};
  ASSERT_TRUE(kernel_->find_first("C:\\F001\\*.*", 0, found).ok());
  EXPECT_EQ(field_text(found.name), "A.001");
  EXPECT_EQ(found.size.get(), 3u);
  // A search that runs out gives 18, while one that matches nothing from the start gives 2.
  EXPECT_EQ(kernel_->find_next(found).error, 18);
  EXPECT_EQ(kernel_->find_first("C:\\F001\\*.DAT", 0, found).error, 2);
  EXPECT_EQ(kernel_->get_attributes("C:\\F001").value, dosfs::kAttrDirectory);
  EXPECT_EQ(kernel_->change_directory("C:\\NOWHERE").error, 3);
}

TEST_F(KernelSessionTest, MemoryServicesWorkOnTheSharedChain) {
  ChainResult a = kernel_->allocate_memory(0x100);
  ASSERT_TRUE(a.ok());
  ChainResult too_big = kernel_->allocate_memory(0xFFFF);
  EXPECT_EQ(too_big.error, kErrorNoMemory);
  // No block can have 0xFFFF paragraphs, almost 1 MB, so the call fails and its value is the
  // largest size to be had instead.
  EXPECT_GT(too_big.value, 0x1000);
  EXPECT_TRUE(kernel_->resize_memory(a.value, 0x80).ok());
  EXPECT_TRUE(kernel_->free_memory(a.value).ok());
  // One paragraph past the start of a block is not a block, even where the segment lies in memory
  // that was just freed.
  EXPECT_EQ(kernel_->free_memory(a.value + 1).error, kErrorInvalidBlock);
  EXPECT_EQ(kernel_->dos_version() & 0xFF, 5);
  // SetUp shrank the program's block to 0x40 paragraphs, but the PSP keeps the top it had at
  // loading.
  EXPECT_GT(kernel_->psp_record().memory_top, kernel_->psp() + 0x40) << "the top of the block it was loaded into";
}

TEST_F(KernelSessionTest, PopUpHoldsTheForegroundProgramStoppedAndGivesItBack) {
  DosResult r;
  std::thread parent([&] { r = kernel_->exec("T:\\VPCPROBE.EXE", " HANG"); });
  ProcessSlot* child = nullptr;
  ASSERT_TRUE(eventually([&] { return (child = child_slot()) != nullptr; }));
  auto pid = static_cast<pid_t>(child->pid.get());
  auto state_of = [&] {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    return text.substr(text.rfind(')') + 2, 1);
  };
  // A running slot does not yet mean that the child is in the foreground, and hold_foreground acts
  // on the program that is.
  EXPECT_TRUE(eventually([&] { return machine().dos().foreground_psp == child->psp; }));
  ASSERT_TRUE(kernel_->hold_foreground());
  // Read once, without polling: hold_foreground must not return before the program has really
  // stopped.
  EXPECT_EQ(state_of(), "T");
  EXPECT_TRUE(child->flags & kSlotHeld);
  EXPECT_EQ(machine().dos().foreground_psp, kernel_->psp());
  EXPECT_EQ(find_live_slot(machine(), child->psp), nullptr) << "a held program answers no interrupt";
  kernel_->give_back_foreground();
  // Going on takes effect with some delay, so here the state is polled.
  EXPECT_TRUE(eventually([&] { return state_of() != "T"; }));
  EXPECT_EQ(machine().dos().foreground_psp, child->psp);
  // The probe hangs until it is killed, and the join waits for its end.
  kill(pid, SIGKILL);
  parent.join();
}

TEST_F(KernelSessionTest, PopUpDoesNotHoldAProgramInsideAFileServiceUntilItHasLeftIt) {
  std::filesystem::path file = dir_ / "GATED.DAT";
  std::ofstream(file) << "x";
  // Opened directly on the host and not through the kernel, so that the test itself can hold the
  // gate of the file the child wants.
  int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // The child's open waits for the gate inside dosfs (for less than its bound).
  auto gate = std::make_unique<dosfs::Gate>(fd, std::chrono::milliseconds(0));
  ASSERT_TRUE(gate->held());
  DosResult r;
  std::thread parent([&] { r = kernel_->exec("T:\\VPCPROBE.EXE", " OPEN C:\\GATED.DAT 02"); });
  ProcessSlot* child = nullptr;
  // in_dos is set while the child is inside a service, here its open, which waits for the gate.
  ASSERT_TRUE(eventually([&] { return (child = child_slot()) != nullptr && child->in_dos != 0; }));
  // Stopped here, the child would stay in the middle of its file service. The request is refused
  // and must leave the child's flag and the foreground as they were.
  EXPECT_FALSE(kernel_->hold_foreground());
  EXPECT_FALSE(child->flags & kSlotHeld);
  EXPECT_EQ(machine().dos().foreground_psp, child->psp);
  // The gate is released before the join, since the child's open waits for it, and before its
  // descriptor is closed.
  gate.reset();
  parent.join();
  ::close(fd);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value, 0u) << "the open went on once the gate was free";
}

TEST_F(KernelSessionTest, RegisterGateAnswersAsDosDoes) {
  ChainResult block = kernel_->allocate_memory(0x100);
  ASSERT_TRUE(block.ok());
  std::uint16_t ds = block.value;
  auto put = [&](std::uint16_t off, const std::string& text) {
    std::memcpy(machine().at(ds, off), text.c_str(), text.size() + 1);
  };
  // Starts from zeroed registers with DS set; set fills in what the function needs, and ES stays 0
  // unless it does so.
  auto call = [&](std::uint16_t ax, auto&& set) {
    Registers r{};
    r.ax = ax;
    r.ds = ds;
    set(r);
    kernel_->dos_call(r);
    return r;
  };
  auto none = [](Registers&) {};
  EXPECT_EQ(call(0x3000, none).ax & 0xFF, 5);
  EXPECT_EQ(call(0xDC00, none).ax & 0xFF, 0) << "no network shell";

  // A refused allocation reports twice: the error in AX and the largest available size in BX.
  Registers big = call(0x4800, [](Registers& r) { r.bx = 0xFFFF; });
  EXPECT_TRUE(big.flags & kCarryFlag);
  EXPECT_EQ(big.ax.get(), kErrorNoMemory);
  EXPECT_GT(big.bx.get(), 0x1000);

  put(0, "C:\\REG.DAT");
  Registers created = call(0x3C00, [](Registers& r) {
    r.dx = 0;
    r.cx = 0;
  });
  ASSERT_FALSE(created.flags & kCarryFlag);
  std::uint16_t handle = created.ax;
  put(0x100, "abc");
  EXPECT_EQ(call(0x4000,
                 [&](Registers& r) {
                   r.bx = handle;
                   r.cx = 3;
                   r.dx = 0x100;
                 })
                .ax.get(),
            3);
  // The file position stands behind the three bytes just written, so without this seek the read
  // would find nothing.
  EXPECT_EQ(call(0x4200,
                 [&](Registers& r) {
                   r.bx = handle;
                   r.cx = 0;
                   r.dx = 0;
                 })
                .ax.get(),
            0);
  // Asks for 10 bytes of a 3-byte file: a short read is no error, and AX gives the count.
  EXPECT_EQ(call(0x3F00,
                 [&](Registers& r) {
                   r.bx = handle;
                   r.cx = 10;
                   r.dx = 0x200;
                 })
                .ax.get(),
            3);
  EXPECT_EQ(std::memcmp(machine().at(ds, 0x200), "abc", 3), 0);
  EXPECT_FALSE(call(0x3E00, [&](Registers& r) { r.bx = handle; }).flags & kCarryFlag);

  // Sets the transfer area to offset 0x300. The find functions put their record there, and 4F00h
  // takes the search up again from it, so it must stay untouched between the two.
  call(0x1A00, [](Registers& r) { r.dx = 0x300; });
  put(0x80, "C:\\*.DAT");
  Registers found = call(0x4E00, [](Registers& r) {
    r.dx = 0x80;
    r.cx = 0;
  });
  ASSERT_FALSE(found.flags & kCarryFlag);
  EXPECT_EQ(field_text(machine().record_at<DosFindRecord>(ds, 0x300).name), "REG.DAT");
  EXPECT_EQ(call(0x4F00, none).ax.get(), dosfs::kNoMoreFiles);

  put(0x80, "C:\\MISSING.DAT");
  Registers missing = call(0x3D02, [](Registers& r) { r.dx = 0x80; });
  EXPECT_TRUE(missing.flags & kCarryFlag);
  EXPECT_EQ(missing.ax.get(), 2);

  // 4B00h with its parameter block: environment, command tail (length, text, CR).
  put(0x400, "T:\\VPCPROBE.EXE");
  // The environment word is 0, for the parent's own; then follows the far pointer to the tail,
  // offset 0x0500 and segment ds, both low byte first. The remaining bytes are 0.
  const std::uint8_t params[14] = {0, 0, 0x00, 0x05, static_cast<std::uint8_t>(ds), static_cast<std::uint8_t>(ds >> 8)};
  std::memcpy(machine().at(ds, 0x480), params, sizeof params);
  // The length byte 7 counts the text " EXIT 9" without the CR, so 1 + 7 + 1 = 9 bytes are copied.
  std::memcpy(machine().at(ds, 0x500), "\x07 EXIT 9\r", 9);
  Registers ran = call(0x4B00, [&](Registers& r) {
    r.dx = 0x400;
    r.es = ds;
    r.bx = 0x480;
  });
  EXPECT_FALSE(ran.flags & kCarryFlag);
  // AH is 0 for a normal ending, so all of AX equals the exit code.
  EXPECT_EQ(call(0x4D00, none).ax.get(), 9);

  ClockDate today = kernel_->get_date();
  EXPECT_EQ(call(0x2A00, none).cx.get(), today.year);
  Registers lol = call(0x5200, none);
  // Function 52h returns ES:BX, and the word just before that address holds the segment of the
  // first MCB, where a walk of the memory chain begins.
  EXPECT_EQ(machine().record_at<le16>(lol.es, static_cast<std::uint16_t>(lol.bx - 2)).get(), kFirstMcbSegment);
}

}  // namespace
}  // namespace mrv::vpc
