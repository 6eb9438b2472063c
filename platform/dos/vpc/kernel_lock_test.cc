// The shared locks when their owner dies holding them: a child process takes the lock, changes the shared
// data part way and is killed by a signal there; the next taker is told, repairs, and the lock is whole.
#include "platform/dos/vpc/kernel_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/dos/vpc/keyboard_ring.h"
#include "platform/dos/vpc/memory_chain.h"
#include "platform/dos/vpc/process_table.h"

namespace mrv::vpc {
namespace {

// The blocks of the chain as (control block, owner, size), and whether it walks to its end.
std::vector<std::uint32_t> chain_of(const Machine& m) {
  std::vector<std::uint32_t> out;
  ChainResult r = walk_chain(m, [&](const ChainBlock& b) {
    out.push_back((static_cast<std::uint32_t>(b.mcb) << 16) ^ (static_cast<std::uint32_t>(b.owner) << 8) ^ b.size);
  });
  if (!r.ok()) out.push_back(0xFFFFFFFF);
  return out;
}

class DeadOwnerTest : public ::testing::Test {
 protected:
  void SetUp() override { power_on(machine_, 0, 0); }

  // Runs `body` in a child process, which gets itself killed by SIGKILL inside it, its locks held.
  void die_in_child(const std::function<void()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
      body();
      raise(SIGKILL);
      _exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  }

  Machine machine_ = Machine::create_private();
};

int g_writes_left = 0;
void kill_at_the_last_write() {
  if (--g_writes_left == 0) raise(SIGKILL);
}
int g_writes = 0;
void count_write() { ++g_writes; }

// The logged writes a change makes; the machine's memory is put back as it was.
int writes_of(Machine& m, const std::function<void()>& change) {
  std::vector<std::uint8_t> saved(m.memory(), m.memory() + kAddressSpaceBytes);
  pid_t pid = fork();
  if (pid == 0) {
    set_chain_write_observer(count_write);
    change();
    _exit(g_writes);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::copy(saved.begin(), saved.end(), m.memory());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(DeadOwnerTest, ChainChangeCutShortAtEachOfItsWritesIsUndoneByTheNextTaker) {
  {
    KernelLock lock(machine_);
    allocate_block(machine_, 0x100, 0x300);
    ChainResult freed = allocate_block(machine_, 0x100, 0x400);
    allocate_block(machine_, 0x100, 0x500);
    free_block(machine_, freed.value);
  }
  const std::vector<std::uint32_t> before = chain_of(machine_);
  // Allocating 0x80 paragraphs splits the freed block; resizing the first joins and splits.
  const std::vector<std::function<void()>> changes = {
      [&] { allocate_block(machine_, 0x80, 0x600); },
      [&] { resize_block(machine_, 0x201, 0x40); },
      [&] { allocate_block(machine_, 0x2000, 0x600); },
  };
  for (std::size_t c = 0; c < changes.size(); ++c) {
    int writes = writes_of(machine_, changes[c]);
    EXPECT_GE(writes, 2) << "change " << c;
    for (int cut = 1; cut <= writes; ++cut) {
      die_in_child([&] {
        KernelLock lock(machine_);
        g_writes_left = cut;
        set_chain_write_observer(kill_at_the_last_write);
        changes[c]();
      });
      KernelLock lock(machine_);
      EXPECT_TRUE(lock.owner_died()) << "change " << c << " cut at write " << cut;
      EXPECT_EQ(chain_of(machine_), before) << "change " << c << " cut at write " << cut;
    }
  }
  KernelLock lock(machine_);
  EXPECT_FALSE(lock.owner_died());
}

TEST_F(DeadOwnerTest, ProgramImageLeftHalfBuiltLosesItsBlocksAndItsSlot) {
  const std::vector<std::uint32_t> before = chain_of(machine_);
  die_in_child([&] {
    KernelLock lock(machine_);
    allocate_block(machine_, 0x10, kOwnerKernel);
    ProcessSlot* s = claim_slot(machine_);
    s->psp = 0x300;
    raise(SIGKILL);
  });
  KernelLock lock(machine_);
  EXPECT_TRUE(lock.owner_died());
  for (ProcessSlot& s : machine_.control().slots) EXPECT_EQ(slot_state(s), SlotState::kFree);
  std::uint16_t largest = 0;
  walk_chain(machine_, [&](const ChainBlock& b) {
    EXPECT_EQ(b.owner, kOwnerFree);
    largest = std::max(largest, b.size);
  });
  EXPECT_NE(journal_text(machine_).find("1 half-built blocks and 1 unfinished slots freed"), std::string::npos)
      << journal_text(machine_);
}

TEST_F(DeadOwnerTest, KeyboardRingLeftUnsoundByItsDeadWriterIsEmptied) {
  die_in_child([&] {
    RingLock lock(machine_);
    machine_.bda().kbd_tail = 0x1F;
    raise(SIGKILL);
  });
  EXPECT_TRUE(push_key(machine_, 0x1E61));
  EXPECT_EQ(take_key(machine_), 0x1E61);
  EXPECT_NE(journal_text(machine_).find("keyboard ring: its writer died holding it; emptied"), std::string::npos);
}

TEST_F(DeadOwnerTest, LockOfADeadOwnerIsTakenAtOnceWhateverBecameOfItsId) {
  die_in_child([&] {
    SharedLock held(machine_.control().inject_lock);
    raise(SIGKILL);
  });
  auto start = std::chrono::steady_clock::now();
  SharedLock lock(machine_.control().inject_lock, std::chrono::milliseconds(50));
  EXPECT_TRUE(lock.owns());
  EXPECT_TRUE(lock.owner_died());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

}  // namespace
}  // namespace mrv::vpc
