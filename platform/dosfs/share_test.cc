// Sharing between clients: share modes, region locks, and the operations that a held file refuses, across
// processes (forked clients with their own handles) and between handles of one process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "platform/dosfs/host_calls.h"
#include "platform/dosfs/remote_files.h"
#include "platform/dosfs/share_locks.h"
#include "platform/dosfs/test_support.h"

namespace mrv::dosfs {
namespace {

using testing::bytes_of;
using testing::Child;
using testing::read_all;
using testing::read_to_end;
using testing::ScratchDirectory;
using testing::StartingGun;

// 0x02 (compatibility) is there to show that it behaves as exclusive (0x12).
constexpr std::uint8_t kModes[] = {0x40, 0x42, 0x20, 0x22, 0x12, 0x02};
constexpr int kModeCount = sizeof kModes;
// Row: the open already held; column: the new one.
constexpr bool kGranted[kModeCount][kModeCount] = {
    {true, true, true, true, false, false},      //
    {true, true, false, false, false, false},    //
    {true, false, true, false, false, false},    //
    {true, false, false, false, false, false},   //
    {false, false, false, false, false, false},  //
    {false, false, false, false, false, false},  //
};

std::string cell(int held, int wanted) {
  char text[40];
  std::snprintf(text, sizeof text, "held 0x%02X, new 0x%02X", kModes[held], kModes[wanted]);
  return text;
}

class SharedFile : public ::testing::Test {
 protected:
  void SetUp() override {
    auto h = create(path);
    ASSERT_TRUE(h.ok());
    ASSERT_TRUE(write(h.value, bytes_of("shared contents")).ok());
    ASSERT_TRUE(close(h.value).ok());
  }

  // The file's gate as an opener stopped inside its call holds it: its own description, -1 when refused.
  int hold_gate() {
    const int fd = ::open(host_path(path).value.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return -1;
    struct flock gate{};
    gate.l_type = F_WRLCK;
    gate.l_whence = SEEK_SET;
    gate.l_start = static_cast<off_t>(gate_offset());
    gate.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &gate) == 0) return fd;
    ::close(fd);
    return -1;
  }

  ScratchDirectory dir;
  std::string path = dir.dos("SHARED.DAT");
};

// The new open against a held one, checked and closed again.
void expect_cell(const std::string& path, int held, int wanted) {
  auto h = open(path, kModes[wanted]);
  EXPECT_EQ(h.ok(), kGranted[held][wanted]) << cell(held, wanted);
  if (h.ok()) {
    EXPECT_TRUE(close(h.value).ok());
  } else {
    EXPECT_EQ(h.error, kAccessDenied) << cell(held, wanted);
  }
}

TEST_F(SharedFile, ShareModesFollowTheTableBetweenHandlesOfOneProcess) {
  for (int held = 0; held < kModeCount; ++held) {
    for (int wanted = 0; wanted < kModeCount; ++wanted) {
      auto h = open(path, kModes[held]);
      ASSERT_TRUE(h.ok()) << cell(held, wanted);
      expect_cell(path, held, wanted);
      EXPECT_TRUE(close(h.value).ok());
    }
  }
}

TEST_F(SharedFile, ShareModesFollowTheTableBetweenProcesses) {
  for (int held = 0; held < kModeCount; ++held) {
    Child holder([&](Child& self) {
      auto h = open(path, kModes[held]);
      if (!h.ok()) return 1;
      self.signal_parent();
      self.wait_for_parent();
      return close(h.value).ok() ? 0 : 2;
    });
    ASSERT_EQ(holder.wait_for_child(), '.') << "the holder could not open with mode " << int{kModes[held]};
    for (int wanted = 0; wanted < kModeCount; ++wanted) expect_cell(path, held, wanted);
    holder.release();
    EXPECT_EQ(holder.join(), 0);
    // Once the holder is gone, even an exclusive open is granted.
    auto h = open(path, 0x12);
    EXPECT_TRUE(h.ok());
    if (h.ok()) close(h.value);
  }
}

// Two clients, opening in the modes given, each add 1 to a counter 300 times and append a byte at the end,
// reading and writing only while they hold the file: a lost update or a lost byte would show that both held it
// at once, or that a size was taken before the holder had written. The clients are two processes, or two
// threads of this one (each with its own handles, as two clients in one process have).
enum class Clients { kProcesses, kThreads };

// One client's 300 rounds; 0 when every call went through.
int add_rounds(const std::string& path, std::uint8_t mode, int rounds) {
  for (int round = 0; round < rounds; ++round) {
    Result<Handle> held;
    while ((held = open(path, mode)).error == kAccessDenied) {
    }
    if (!held.ok()) return 1;
    std::uint32_t counter = 0;
    std::span<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(&counter), sizeof counter);
    if (read(held.value, bytes).value != sizeof counter) return 2;
    ++counter;
    if (!seek(held.value, 0, kFromStart).ok() || !write(held.value, bytes).ok()) return 3;
    const std::uint8_t one = 1;
    if (!seek(held.value, 0, kFromEnd).ok() || !write(held.value, {&one, 1}).ok()) return 4;
    if (!close(held.value).ok()) return 5;
  }
  return 0;
}

void expect_no_lost_update(const std::string& path, std::uint8_t first_mode, std::uint8_t second_mode,
                           Clients clients = Clients::kProcesses) {
  constexpr int kRounds = 300;
  auto h = create(path);
  ASSERT_TRUE(h.ok());
  std::uint32_t zero = 0;
  ASSERT_TRUE(write(h.value, {reinterpret_cast<std::uint8_t*>(&zero), sizeof zero}).ok());
  ASSERT_TRUE(close(h.value).ok());
  if (clients == Clients::kProcesses) {
    StartingGun gun;
    auto client = [&](std::uint8_t mode) {
      return [&, mode](Child&) {
        gun.wait();
        return add_rounds(path, mode, kRounds);
      };
    };
    Child first(client(first_mode)), second(client(second_mode));
    gun.fire();
    EXPECT_EQ(first.join(), 0);
    EXPECT_EQ(second.join(), 0);
  } else {
    std::atomic<bool> go{false};
    int first = -1, second = -1;
    auto client = [&](std::uint8_t mode, int& result) {
      return std::thread([&, mode] {
        while (!go) std::this_thread::yield();
        result = add_rounds(path, mode, kRounds);
      });
    };
    std::thread a = client(first_mode, first), b = client(second_mode, second);
    go = true;
    a.join();
    b.join();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
  }
  h = open(path, 0x40);
  ASSERT_TRUE(h.ok());
  std::uint32_t counter = 0;
  ASSERT_EQ(read(h.value, {reinterpret_cast<std::uint8_t*>(&counter), sizeof counter}).value, sizeof counter);
  EXPECT_EQ(counter, 2u * kRounds);
  EXPECT_EQ(seek(h.value, 0, kFromEnd).value, sizeof counter + 2u * kRounds);
  close(h.value);
}

TEST_F(SharedFile, ExclusiveOpensNeverOverlapUnderContention) { expect_no_lost_update(path, 0x12, 0x12); }

// The exclusive open's check and take are one lock; the deny-write open's are taken behind the gate.
TEST_F(SharedFile, AnExclusiveOpenAndADenyWriteOpenNeverHoldTheFileTogether) {
  expect_no_lost_update(path, 0x12, 0x22);
}

// Two threads of one process keep the same rules as two processes: no call holds the others up, so their
// opens meet in the share markers and the gate.
TEST_F(SharedFile, TwoThreadsKeepTheShareRulesAsTwoProcessesDo) {
  expect_no_lost_update(path, 0x12, 0x12, Clients::kThreads);
  expect_no_lost_update(path, 0x12, 0x22, Clients::kThreads);
  expect_no_lost_update(path, 0x22, 0x22, Clients::kThreads);
}

// An opener waiting for the gate of one file (another opener stopped inside its call) holds up no call on
// another file: the other thread's opens, writes and closes go through, and once the gate comes free the
// waiting open gets in.
TEST_F(SharedFile, AThreadWaitingForAGateHoldsUpNoCallOnAnotherFile) {
  const int fd = hold_gate();
  ASSERT_GE(fd, 0);
  // Long enough that the waiting open gives up only when the other thread was held up.
  set_gate_wait(std::chrono::seconds(20));
  start_host_call_recording();
  Result<Handle> waited{};
  std::thread waiting([&] { waited = open(path, 0x40); });
  while (host_calls()[HostCall::kLock] < 2) std::this_thread::yield();  // it is retrying the gate
  const std::string other = dir.dos("OTHER.DAT");
  for (int round = 0; round < 20; ++round) {
    auto h = round == 0 ? create(other) : open(other, 0x12);
    if (!h.ok()) {
      ADD_FAILURE() << "round " << round << ": error " << h.error;
      break;
    }
    EXPECT_TRUE(write(h.value, bytes_of("other")).ok());
    EXPECT_TRUE(close(h.value).ok());
  }
  ::close(fd);  // the stopped opener goes on
  waiting.join();
  stop_host_call_recording();
  set_gate_wait(kDefaultGateWait);
  ASSERT_TRUE(waited.ok());
  close(waited.value);
}

// The injected faults count the writes of every thread, each write once.
TEST_F(SharedFile, InjectedFaultsCountTheWritesOfEveryThread) {
  constexpr int kThreads = 4, kWrites = 50;
  set_faults({.fail_write_at = 77});
  std::atomic<int> failed{0};
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&, t] {
      auto h = create(dir.dos("W" + std::to_string(t) + ".DAT"));
      if (!h.ok()) return;
      for (int k = 0; k < kWrites; ++k)
        if (!write(h.value, bytes_of("x")).ok()) ++failed;
      close(h.value);
    });
  }
  for (std::thread& w : writers) w.join();
  EXPECT_EQ(writes_counted(), kThreads * kWrites);
  EXPECT_EQ(failed, 1);
  clear_faults();
}

TEST_F(SharedFile, AnotherProcessMeetsARegionLockAtOnce) {
  Child holder([&](Child& self) {
    auto h = open(path, 0x40);
    if (!h.ok() || !lock(h.value, 10).ok()) return 1;
    self.signal_parent();
    self.wait_for_parent();
    return close(h.value).ok() ? 0 : 2;
  });
  ASSERT_EQ(holder.wait_for_child(), '.');
  auto h = open(path, 0x42);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(lock(h.value, 10).error, kLockViolation);
  EXPECT_EQ(lock(h.value, 8, 4).error, kLockViolation);
  EXPECT_TRUE(lock(h.value, 11).ok());
  EXPECT_TRUE(unlock(h.value, 11).ok());
  holder.release();
  EXPECT_EQ(holder.join(), 0);
  EXPECT_TRUE(lock(h.value, 10).ok()) << "closing the holding handle releases its lock";
  close(h.value);
}

TEST_F(SharedFile, ARegionLockGoesWithAClientThatEndsWithoutClosing) {
  Child holder([&](Child& self) {
    auto h = open(path, 0x42);
    if (!h.ok() || !lock(h.value, 0).ok()) return 1;
    self.signal_parent();
    self.wait_for_parent();
    return 0;  // ends with the handle open, as a client that crashes
  });
  ASSERT_EQ(holder.wait_for_child(), '.');
  auto h = open(path, 0x42);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(lock(h.value, 0).error, kLockViolation);
  holder.release();
  EXPECT_EQ(holder.join(), 0);
  EXPECT_TRUE(lock(h.value, 0).ok());
  close(h.value);
}

TEST_F(SharedFile, RegionLocksBelongToTheHandleNotTheProcess) {
  auto holder = open(path, 0x40);  // a read-only handle may lock, as the directory-file lock needs
  auto other = open(path, 0x42);
  auto unrelated = open(path, 0x40);
  ASSERT_TRUE(holder.ok() && other.ok() && unrelated.ok());
  ASSERT_TRUE(lock(holder.value, 10).ok());
  EXPECT_EQ(lock(other.value, 10).error, kLockViolation);
  EXPECT_EQ(lock(holder.value, 10).error, kLockViolation) << "DOS refuses a second lock of the same bytes";
  EXPECT_EQ(unlock(other.value, 10).error, kLockViolation) << "only the holder may unlock";
  EXPECT_TRUE(close(unrelated.value).ok());
  EXPECT_EQ(lock(other.value, 10).error, kLockViolation) << "closing another descriptor keeps the lock";
  EXPECT_TRUE(close(holder.value).ok());
  EXPECT_TRUE(lock(other.value, 10).ok());
  close(other.value);
}

TEST_F(SharedFile, UnlockMustNameExactlyALockedRegion) {
  auto h = open(path, 0x42);
  ASSERT_TRUE(h.ok());
  ASSERT_TRUE(lock(h.value, 100, 4).ok());
  EXPECT_EQ(unlock(h.value, 100, 1).error, kLockViolation);
  EXPECT_EQ(unlock(h.value, 101, 4).error, kLockViolation);
  EXPECT_TRUE(unlock(h.value, 100, 4).ok());
  EXPECT_EQ(unlock(h.value, 100, 4).error, kLockViolation);
  EXPECT_EQ(lock(h.value, 5, 0).error, kInvalidFunction);
  close(h.value);
}

TEST_F(SharedFile, RegionLocksAtTheHighestOffsetLeaveTheShareModesAlone) {
  auto h = open(path, 0x42);
  ASSERT_TRUE(h.ok());
  ASSERT_TRUE(lock(h.value, 0xFFFFFFFF).ok());
  auto reader = open(path, 0x40);
  EXPECT_TRUE(reader.ok());
  if (reader.ok()) close(reader.value);
  close(h.value);
}

TEST_F(SharedFile, RefusedLocksFaultAnswersLockViolation) {
  auto h = open(path, 0x42);
  ASSERT_TRUE(h.ok());
  ASSERT_TRUE(lock(h.value, 1).ok());
  set_faults({.refuse_locks = true});
  EXPECT_EQ(lock(h.value, 2).error, kLockViolation);
  EXPECT_EQ(unlock(h.value, 1).error, kLockViolation);
  clear_faults();
  EXPECT_TRUE(lock(h.value, 2).ok());
  EXPECT_TRUE(unlock(h.value, 1).ok());
  close(h.value);
}

// An opener stopped inside its call, holding the file's gate: the others wait a bounded time, then meet the
// file as held by another; once it goes on, they get in.
TEST_F(SharedFile, AGateHeldByAStoppedOpenerIsWaitedForABoundedTimeOnly) {
  const int fd = hold_gate();
  ASSERT_GE(fd, 0);
  set_gate_wait(std::chrono::milliseconds(100));
  const auto started = std::chrono::steady_clock::now();
  auto refused = open(path, 0x40);
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(refused.error, kAccessDenied);
  EXPECT_GE(waited, std::chrono::milliseconds(100));
  EXPECT_LT(waited, std::chrono::seconds(2));
  EXPECT_EQ(remove(path).error, kAccessDenied);
  ::close(fd);  // the stopped opener goes on
  auto h = open(path, 0x40);
  EXPECT_TRUE(h.ok());
  if (h.ok()) close(h.value);
  set_gate_wait(kDefaultGateWait);
}

// An exclusive open takes the gate and the markers in one lock; an opener stopped while holding the gate
// keeps it out as it keeps out every other open.
TEST_F(SharedFile, AGateHeldByAStoppedOpenerKeepsOutAnExclusiveOpenToo) {
  const int fd = hold_gate();
  ASSERT_GE(fd, 0);
  set_gate_wait(std::chrono::milliseconds(50));
  EXPECT_EQ(open(path, 0x12).error, kAccessDenied);
  EXPECT_EQ(create(path).error, kAccessDenied);
  ::close(fd);
  auto h = open(path, 0x12);
  EXPECT_TRUE(h.ok());
  if (h.ok()) close(h.value);
  set_gate_wait(kDefaultGateWait);
}

// An opener that found the file and waits for its gate while the file is moved away or deleted and another
// file takes its name: once in, it opens the file that has the name by then, never the one it found first.
TEST_F(SharedFile, AnOpenerThatWaitedForTheGateOpensTheFileThatHasTheNameByThen) {
  const std::string host = host_path(path).value;
  for (bool moved_away : {true, false}) {
    SCOPED_TRACE(moved_away ? "moved away" : "deleted");
    const int fd = hold_gate();
    ASSERT_GE(fd, 0);
    set_gate_wait(std::chrono::seconds(20));
    start_host_call_recording();
    Result<Handle> waited{};
    std::thread waiting([&] { waited = open(path, 0x40); });
    while (host_calls()[HostCall::kLock] < 3) std::this_thread::yield();  // it found the file, and waits
    ASSERT_EQ(moved_away ? ::rename(host.c_str(), (host + ".OLD").c_str()) : ::unlink(host.c_str()), 0);
    const int replacement = ::open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
    ASSERT_GE(replacement, 0);
    ASSERT_EQ(::write(replacement, "the new file", 12), 12);
    ::close(replacement);
    ::close(fd);  // the stopped opener goes on
    waiting.join();
    stop_host_call_recording();
    set_gate_wait(kDefaultGateWait);
    ASSERT_TRUE(waited.ok());
    EXPECT_EQ(read_all(waited.value), "the new file");
    close(waited.value);
  }
}

// A file that kept its name since it was last changed: the open confirms its name from the open file alone,
// with no lookup by name (where the file system stamps moves in the change time, as the local ones do).
TEST_F(SharedFile, AnOpenOfAFileThatKeptItsNameLooksAtTheOpenFileOnly) {
  struct stat st{};
  const int fd = ::open(host_path(path).value.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::fstat(fd, &st), 0);
  const bool stamps_moves = mount_traits(fd, st.st_dev).stamps_moves;
  ::close(fd);
  if (!stamps_moves) GTEST_SKIP() << "a file system whose moves need not stamp the change time (a network one)";
  if (st.st_ctim.tv_nsec == 0) GTEST_SKIP() << "the file system keeps whole seconds only";
  timespec now{};
  do {
    std::this_thread::yield();
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  } while (now.tv_sec < st.st_ctim.tv_sec || (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec <= st.st_ctim.tv_nsec));
  start_host_call_recording();
  auto h = open(path, 0x22);
  stop_host_call_recording();
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(host_calls()[HostCall::kStat], 1) << "the open file's own status, and no more";
  close(h.value);
}

// A program of an earlier build, whose gate and four markers lay where this layout keeps bytes 0 to 4 of its
// own, holds the file or is deciding on it: every open, create, delete and rename refuses to share it, with
// its own error, rather than mix the two schemes; once that program is gone the file opens again.
TEST_F(SharedFile, AFileInUseByAProgramOfAnEarlierBuildIsNeverShared) {
  struct Lock {
    short type;
    std::uint64_t from, length;  // from the earlier gate
  };
  struct Holder {
    const char* as;
    std::vector<Lock> locks;
  };
  const Holder holders[] = {
      {"a reader denying nothing", {{F_RDLCK, 1, 1}}},
      {"a writer denying writes", {{F_RDLCK, 1, 2}, {F_RDLCK, 4, 1}}},
      {"an exclusive holder", {{F_WRLCK, 1, 4}}},
      {"an opener deciding", {{F_WRLCK, 0, 1}}},
  };
  set_gate_wait(std::chrono::milliseconds(50));
  for (const Holder& holder : holders) {
    SCOPED_TRACE(holder.as);
    const int fd = ::open(host_path(path).value.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (const Lock& l : holder.locks) {
      struct flock fl{};
      fl.l_type = l.type;
      fl.l_whence = SEEK_SET;
      fl.l_start = static_cast<off_t>(earlier_gate_offset() + l.from);
      fl.l_len = static_cast<off_t>(l.length);
      ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
    }
    for (std::uint8_t mode : kModes) EXPECT_THROW(open(path, mode), EarlierBuildInUse) << int{mode};
    EXPECT_THROW(create(path), EarlierBuildInUse);
    EXPECT_THROW(remove(path), EarlierBuildInUse);
    EXPECT_THROW(rename(path, dir.dos("MOVED.DAT")), EarlierBuildInUse);
    try {
      open(path, 0x40);
    } catch (const EarlierBuildInUse& e) {
      EXPECT_NE(std::string(e.what()).find("earlier build"), std::string::npos) << e.what();
    }
    ::close(fd);
    auto h = open(path, 0x12);
    EXPECT_TRUE(h.ok());
    if (h.ok()) close(h.value);
  }
  set_gate_wait(kDefaultGateWait);
}

TEST_F(SharedFile, CreateDeleteAndRenameAreRefusedWhileAnotherProcessHoldsTheFile) {
  Child holder([&](Child& self) {
    auto h = open(path, 0x40);  // the weakest hold: reading, denying nothing
    if (!h.ok()) return 1;
    self.signal_parent();
    self.wait_for_parent();
    return close(h.value).ok() ? 0 : 2;
  });
  ASSERT_EQ(holder.wait_for_child(), '.');
  EXPECT_EQ(create(path).error, kAccessDenied);
  EXPECT_EQ(remove(path).error, kAccessDenied);
  EXPECT_EQ(rename(path, dir.dos("MOVED.DAT")).error, kAccessDenied);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"SHARED.DAT"});
  auto h = open(path, 0x40);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(read_all(h.value), "shared contents") << "the refused create left the contents alone";
  close(h.value);
  holder.release();
  EXPECT_EQ(holder.join(), 0);

  EXPECT_TRUE(rename(path, dir.dos("MOVED.DAT")).ok());
  EXPECT_TRUE(remove(dir.dos("MOVED.DAT")).ok());
  h = create(path);
  EXPECT_TRUE(h.ok());
  if (h.ok()) close(h.value);
}

TEST_F(SharedFile, CreateDeleteAndRenameAreRefusedWhileAHandleOfThisProcessHoldsTheFile) {
  auto h = open(path, 0x40);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(create(path).error, kAccessDenied);
  EXPECT_EQ(remove(path).error, kAccessDenied);
  EXPECT_EQ(rename(path, dir.dos("MOVED.DAT")).error, kAccessDenied);
  close(h.value);
  EXPECT_TRUE(remove(path).ok());
}

TEST_F(SharedFile, CreateHoldsTheFileExclusively) {
  auto created = create(path);
  ASSERT_TRUE(created.ok());
  EXPECT_EQ(open(path, 0x40).error, kAccessDenied);
  close(created.value);
}

// 4 KiB of one client's own bytes.
std::vector<std::uint8_t> pattern_of(int client) {
  std::vector<std::uint8_t> bytes(4096);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(client * 41 + i * 7);
  return bytes;
}

bool is_one_clients_pattern(const std::string& contents, int clients) {
  for (int client = 0; client < clients; ++client) {
    auto expected = pattern_of(client);
    if (contents == std::string(expected.begin(), expected.end())) return true;
  }
  return false;
}

TEST(CreateWhenMissing, RacingProcessesLeaveOneWholeFileOfOneWriter) {
  constexpr int kClients = 8;
  ScratchDirectory dir;
  std::vector<std::string> expected_entries;
  for (int round = 0; round < 4; ++round) {
    std::string name = "RACE" + std::to_string(round) + ".DAT";
    std::string path = dir.dos(name);
    expected_entries.push_back(name);
    StartingGun gun;
    std::vector<std::unique_ptr<Child>> clients;
    for (int client = 0; client < kClients; ++client) {
      clients.push_back(std::make_unique<Child>([&, client](Child&) {
        gun.wait();
        int created = 0;
        auto h = open(path, 0x40);
        if (!h.ok()) {
          if (h.error != kFileNotFound) return 1;
          Status made = create_whole(path, pattern_of(client));
          if (made.ok()) {
            created = 1;
          } else if (made.error != kFileExists) {
            return 2;
          }
          h = open(path, 0x40);
          if (!h.ok()) return 3;
        }
        if (!is_one_clients_pattern(read_all(h.value), kClients)) return 4;
        close(h.value);
        return created ? 10 : 0;
      }));
    }
    gun.fire();
    int creators = 0;
    for (auto& client : clients) {
      int code = client->join();
      EXPECT_TRUE(code == 0 || code == 10) << "client ended with " << code;
      if (code == 10) ++creators;
    }
    EXPECT_EQ(creators, 1);
    auto h = open(path, 0x40);
    ASSERT_TRUE(h.ok());
    EXPECT_TRUE(is_one_clients_pattern(read_all(h.value), kClients));
    close(h.value);
    EXPECT_EQ(dir.entries(), expected_entries) << "no temporary file is left behind";
  }
}

// Both clients find the directory that they made at the same moment (a GlusterFS volume may tell both that it
// exists while neither made it).
TEST(MakeDirectory, TwoProcessesMakingOneDirectoryAtOnceBothFindIt) {
  constexpr int kRounds = 150;
  ScratchDirectory dir;
  for (int round = 0; round < kRounds; ++round) {
    const std::string path = dir.dos("D" + std::to_string(round));
    StartingGun gun;
    Child other([&](Child&) {
      gun.wait();
      (void)make_directory(path);
      return host_path(path).ok() ? 0 : 1;
    });
    gun.fire();
    (void)make_directory(path);
    EXPECT_TRUE(host_path(path).ok()) << path;
    EXPECT_EQ(other.join(), 0) << path;
  }
}

TEST(CreateUnique, TwoProcessesOfFiveHundredCreatesEachNeverShareAName) {
  constexpr int kCreates = 500;
  ScratchDirectory dir;
  StartingGun gun;
  auto client = [&](Child& self) {
    gun.wait();
    std::string names;
    for (int i = 0; i < kCreates; ++i) {
      std::string path = dir.host();
      auto h = create_unique(path);
      if (!h.ok() || !close(h.value).ok()) return 1;
      names += path + "\n";
    }
    return ::write(self.to_parent(), names.data(), names.size()) == static_cast<ssize_t>(names.size()) ? 0 : 2;
  };
  Child first(client), second(client);
  gun.fire();
  std::string reported = read_to_end(first.from_child()) + read_to_end(second.from_child());
  EXPECT_EQ(first.join(), 0);
  EXPECT_EQ(second.join(), 0);

  std::set<std::string> names;
  std::istringstream lines(reported);
  for (std::string line; std::getline(lines, line);) {
    ASSERT_EQ(line.rfind(dir.host() + "\\", 0), 0u) << line;
    std::string name = line.substr(dir.host().size() + 1);
    EXPECT_EQ(name.size(), 8u) << line;
    EXPECT_EQ(name.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << line;
    EXPECT_TRUE(names.insert(name).second) << "duplicate " << name;
  }
  EXPECT_EQ(names.size(), 2u * kCreates);
  EXPECT_EQ(dir.entries().size(), 2u * kCreates);
}

}  // namespace
}  // namespace mrv::dosfs
