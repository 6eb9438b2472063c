// A session for tests of the kernel services across processes: a headless host runs in a child process
// (its first program the probe, hanging), and the test takes a slot of its own in the session.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/dos/console/console_host.h"
#include "platform/dos/vpc/kernel.h"
#include "platform/dos/vpc/kernel_lock.h"
#include "platform/dos/vpc/keyboard_ring.h"
#include "platform/dos/vpc/memory_chain.h"
#include "platform/dos/vpc/process_table.h"

namespace mrv::vpc::testing {

using namespace std::chrono_literals;

template <typename Predicate>
bool eventually(Predicate p, std::chrono::milliseconds limit = 5000ms) {
  auto give_up = std::chrono::steady_clock::now() + limit;
  while (!p()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

class KernelSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    session_ = "kt" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    dir_ = std::filesystem::temp_directory_path() / session_;
    std::filesystem::create_directories(dir_);
    host_ = start_host();
    ASSERT_TRUE(eventually([&] {
      auto m = Machine::attach(session_);
      if (!m || m->control().host_pid == 0) return false;
      // The first program has its image and has given back the memory DOS handed it (the arena is all free
      // before the host builds the image, too).
      KernelLock lock(*m);
      bool first = false;
      for (ProcessSlot& s : m->control().slots)
        first = first || (slot_state(s) != SlotState::kFree && (s.flags & kSlotRoot));
      return first && largest_free_block(*m).value > 0x8000;
    }));
    kernel_ = Kernel::start_detached(*Machine::attach(session_), "C:\\TEST.EXE");
    ASSERT_TRUE(kernel_);
    kernel_->resize_memory(kernel_->psp(), 0x40);
  }

  void TearDown() override {
    kernel_.reset();
    kill(host_, SIGTERM);
    int status = 0;
    waitpid(host_, &status, 0);
    std::filesystem::remove_all(dir_);
    EXPECT_FALSE(Machine::attach(session_)) << "the host removes its session";
  }

  Machine& machine() { return kernel_->machine(); }

  // A headless host of the session in a child process.
  pid_t start_host() {
    pid_t pid = fork();
    if (pid == 0) {
      HostOptions o;
      o.session = session_;
      o.headless = true;
      o.drives = {{'C', dir_.string()}, {'T', MRV_VPC_PROGRAM_DIR}};
      o.environment = {"PATH=T:\\"};
      o.program_host_path = std::string(MRV_VPC_PROGRAM_DIR) + "/vpcprobe";
      o.program_dos_path = "T:\\VPCPROBE.EXE";
      o.program_tail = " HANG";
      ConsoleHost host(std::move(o));
      _exit(host.run());
    }
    return pid;
  }

  // The blocks the chain gives a PSP.
  std::vector<ChainBlock> blocks_of(std::uint16_t psp) {
    std::vector<ChainBlock> out;
    walk_chain(machine(), [&](const ChainBlock& b) {
      if (b.owner == psp) out.push_back(b);
    });
    return out;
  }

  // A running child of `parent` (0: of the test).
  ProcessSlot* child_slot(std::uint16_t parent = 0) {
    for (ProcessSlot& s : machine().control().slots) {
      if (slot_state(s) == SlotState::kRunning && s.parent_psp == (parent ? parent : kernel_->psp()) && s.pid != 0)
        return &s;
    }
    return nullptr;
  }

  // Whether a slot in any state but free still names the PSP: a program's slot is freed once it is done with.
  bool slot_names(std::uint16_t psp) {
    for (ProcessSlot& s : machine().control().slots) {
      if (slot_state(s) != SlotState::kFree && s.psp == psp) return true;
    }
    return false;
  }

  ProcessSlot* slot_of_pid(pid_t pid) {
    for (ProcessSlot& s : machine().control().slots) {
      if (slot_state(s) != SlotState::kFree && s.pid == static_cast<std::uint32_t>(pid)) return &s;
    }
    return nullptr;
  }

  // Returns once the host has finished the step it was in: it answers a clock request only after it.
  void host_round_trip() {
    ControlArea& c = machine().control();
    c.clock_request = static_cast<std::uint32_t>(ClockRequest::kNone);
    std::uint32_t seq = atomic_word(c.clock_request_sequence).fetch_add(1) + 1;
    ring_host_doorbell(machine());
    EXPECT_TRUE(eventually([&] { return atomic_word(c.clock_request_done).load() == seq; }));
  }

  // With the host traced, waits until it forks a program and holds it stopped there; the program runs on.
  pid_t hold_host_at_fork() {
    for (;;) {
      int status = 0;
      if (waitpid(host_, &status, __WALL) != host_ || !WIFSTOPPED(status)) return -1;
      if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_FORK << 8))) break;
      ptrace(PTRACE_CONT, host_, 0, WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status));
    }
    unsigned long child = 0;
    ptrace(PTRACE_GETEVENTMSG, host_, 0, &child);
    auto pid = static_cast<pid_t>(child);
    int status = 0;
    waitpid(pid, &status, __WALL);  // a traced fork starts stopped
    ptrace(PTRACE_DETACH, pid, 0, 0);
    return pid;
  }

  std::string transcript() {
    ControlArea& c = machine().control();
    return std::string(reinterpret_cast<const char*>(c.transcript),
                       std::min<std::size_t>(c.transcript_written, kTranscriptBytes));
  }

  std::string session_;
  std::filesystem::path dir_;
  pid_t host_ = -1;
  std::unique_ptr<Kernel> kernel_;
};

}  // namespace mrv::vpc::testing
