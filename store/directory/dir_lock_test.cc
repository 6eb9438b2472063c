/*
 * Checks that the directory lock nests within one client, keeps others out and is given back when
 * an operation fails, and that processes changing the directory at once leave it and its name
 * index in step. The first tests stay in one client, with a second client or a child holding the
 * lock where one is needed. The later ones fork through run_together, whose children report by
 * exit code and files because memory is not shared, and the parent then compares what is on disk.
 */
#include "store/directory/dir_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "store/directory/dir_create.h"
#include "store/directory/dir_edit.h"
#include "store/directory/dir_users.h"
#include "store/base/errors.h"
#include "store/users/namestr_file.h"
#include "store/users/user_records.h"
#include "tests/hold_in_child.h"
#include "tests/directory_support.h"
#include "tests/share_mounts.h"

namespace mrv {
namespace {

using testing::DirectoryTest;
using testing::file_bytes;
using testing::named_entry;

// Runs `work` in `count` children that start together; true when every child exited 0.
bool run_together(int count, const std::function<int(int)>& work) {
  int gate[2];
  if (pipe(gate) != 0) std::abort();
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      // A read on the pipe ends once no write end is open, so each child drops the copy it
      // inherited; the parent's close after the last fork then starts them together.
      close(gate[1]);
      if (!testing::take_mount_of(i)) _exit(3);
      char c;
      (void)!read(gate[0], &c, 1);  // every child waits until the gate closes
      // Work that throws leaves 2 here, so an abandoned operation counts as a failure.
      int code = 2;
      try {
        code = work(i);
      } catch (...) {
      }
      // _exit keeps the child from running the fixture's teardown and the exit handlers inherited
      // from the parent.
      _exit(code);
    }
    children.push_back(pid);
  }
  close(gate[0]);
  close(gate[1]);
  bool all = true;
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    all = all && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return all;
}

using DirLockTest = DirectoryTest;

TEST_F(DirLockTest, ANestedLockSharesTheOuterOneAndOnlyTheOuterReleases) {
  DirFile file(session, 0);
  {
    DirLock outer(session, file.handle());
    EXPECT_EQ(outer.token(), 1);
    {
      DirLock inner(session, file.handle());
      EXPECT_EQ(inner.token(), 0);
    }
    EXPECT_EQ(session.dirstore.lock_count, 1);
    // The lock count belongs to a session, so the refusal has to be tried from another client's
    // session; calling LOCK_REGION directly avoids DirLock's repeated attempts.
    auto other = inst.another_client();
    DirFile theirs(other->session, 0);
    EXPECT_EQ(LOCK_REGION(theirs.handle(), 0, 0), dosfs::kLockViolation);
  }
  EXPECT_EQ(session.dirstore.lock_count, 0);
  DirFile again(session, 0);
  EXPECT_EQ(LOCK_REGION(again.handle(), 0, 0), 0);
}

TEST_F(DirLockTest, AHeldLockAbandonsAChangeAfterItsAttemptsWritingNothing) {
  add("ANNA");
  const auto before = file_bytes(dirstr_path());
  const auto keys_before = file_bytes(cname_path());
  testing::HoldInChild holder(dirstr_path(), 0x42, 0);  // another client holding the directory's lock
  ASSERT_TRUE(holder.ok());
  DirFile mine(session, 0);  // the caller's own handle stays his
  DirEntry e = named_entry("BERT");
  DirHeader h{};
  EXPECT_THROW(ADD_DIR_ENTRY(session, mine.handle(), e, h), AbandonOperation);
  EXPECT_EQ(session.dirstore.last_lock_attempts, kDirLockAttempts);
  EXPECT_EQ(ui.last("message")->text, "EC04 ERROR: File DIRSTR.DAT is locked.");
  EXPECT_EQ(file_bytes(dirstr_path()), before);
  EXPECT_EQ(file_bytes(cname_path()), keys_before);
  EXPECT_EQ(session.dirstore.lock_count, 0);
  EXPECT_TRUE(dosfs::file_size(mine.handle()).ok());
}

TEST_F(DirLockTest, AnIndexThatCannotBeOpenedAbandonsTheChangeWithTheLockReleased) {
  add("ANNA");
  ASSERT_TRUE(dosfs::remove(cname_path()).ok());
  EXPECT_THROW(add("BERT"), AbandonOperation);
  EXPECT_EQ(ui.last("message")->text, "EC05 Error: Cannot access file CNAME.IDX");
  EXPECT_EQ(session.dirstore.lock_count, 0);
  // The file has room for one entry, so ANNA is there and BERT was not appended.
  EXPECT_EQ(file_bytes(dirstr_path()).size(), kFirstDirEntryOffset + kDirEntrySize);
  auto other = inst.another_client();
  DirFile theirs(other->session, 0);
  EXPECT_EQ(LOCK_REGION(theirs.handle(), 0, 0), 0);
}

TEST_F(DirLockTest, TheDosClientShowsTheIndexErrorAndGivesNothingWhereTheWindowsClientAbandons) {
  add("ANNA");
  ASSERT_TRUE(dosfs::remove(cname_path()).ok());
  session.flavour = ClientFlavour::kDos;
  DirEntry anna{};
  READ_DIR_ENTRY(session, 0, 1, anna);
  DirHeader h{};
  const std::uint32_t added = add("BERT");
  const int renamed = RENAME_DIR_ENTRY(session, 0, 1, "ANNE", anna);
  const int owned = SET_KEY_OWNER(session, 0, nullptr, 1, "ANNA", 7);
  const bool deleted = DELETE_DIR_ENTRY(session, 0, 1, anna, h);
  // With this flavour the four calls return their value for nothing done, 0 or false, instead of
  // throwing, and the message is counted four times below.
  EXPECT_EQ(added, 0u);
  EXPECT_EQ(renamed, 0);
  EXPECT_EQ(owned, 0);
  EXPECT_FALSE(deleted);
  int index_errors = 0;
  for (const auto& e : ui.events) index_errors += e.text == "EC05 Error: Cannot access file CNAME.IDX" ? 1 : 0;
  EXPECT_EQ(index_errors, 4);
  EXPECT_EQ(session.dirstore.lock_count, 0);
  EXPECT_EQ(field_text(read(1).name), "ANNA");
}

// Two clients each add, delete and rename their own entries at the same time, sharing one free chain.
TEST_F(DirLockTest, TwoProcessesChangingTheDirectoryLeaveItSound) {
  constexpr int kOperations = 200;
  const std::string data = inst.data;
  const std::string out = inst.temp.path() + "/live.";
  ASSERT_TRUE(run_together(2, [&](int child) {
    testing::Client client(data);
    client.session.retry.pause = std::chrono::microseconds(1000);
    LOAD_SYSTEM_HEADER(client.session);
    Session& s = client.session;
    // The seeds 1 and 2 repeat the same draws in each run; how the two processes interleave still
    // varies.
    std::mt19937 random(static_cast<unsigned>(child + 1));
    std::map<std::uint32_t, std::string> live;
    int made = 0;
    for (int op = 0; op < kOperations; ++op) {
      // 0 and 1 add, 2 deletes and 3 renames, so the directory tends to grow; a child with no live
      // entry adds whatever it drew.
      const unsigned pick = random() % 4;
      if (live.empty() || pick < 2) {
        // Names start with A in one child and B in the other, so an entry that changed hands shows
        // by its name.
        const std::string name = std::string(1, static_cast<char>('A' + child)) + std::to_string(made++);
        DirEntry e = named_entry(name);
        DirHeader h{};
        const std::uint32_t id = ADD_DIR_ENTRY(s, 0, e, h);
        if (id == 0 || live.count(id)) return 3;
        live[id] = name;
      } else {
        auto it = std::next(live.begin(), static_cast<long>(random() % live.size()));
        DirEntry e{};
        READ_DIR_ENTRY(s, 0, it->first, e);
        if (field_text(e.name) != it->second) return 4;  // the other client moved my entry
        DirHeader h{};
        if (pick == 2) {
          if (!DELETE_DIR_ENTRY(s, 0, it->first, e, h)) return 5;
          live.erase(it);
        } else {
          const std::string name = it->second + "R";
          if (RENAME_DIR_ENTRY(s, 0, it->first, name, e) != 1) return 6;
          it->second = name;
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The stream closes when this function returns, before the child's _exit, which would not
    // write out buffered text.
    std::ofstream file(out + std::to_string(child));
    for (const auto& [id, name] : live) file << id << ' ' << name << '\n';
    return 0;
  }));

  // Merging both lists also checks that no id ended up with both children, as a second emplace of
  // the same id fails.
  std::map<std::uint32_t, std::string> expected;
  for (int child = 0; child < 2; ++child) {
    std::ifstream file(out + std::to_string(child));
    std::uint32_t id;
    std::string name;
    while (file >> id >> name) EXPECT_TRUE(expected.emplace(id, name).second) << id;
  }
  std::map<std::uint32_t, std::string> keyed;
  for (const auto& k : name_keys()) EXPECT_TRUE(keyed.emplace(k.record, k.text).second) << k.record;
  // Equal maps mean that no live entry lost its key and no deleted or renamed one left an old key
  // behind.
  EXPECT_EQ(keyed, expected);
  for (const auto& [id, name] : expected) EXPECT_EQ(field_text(read(id).name), name);
  expect_sound();
}

// Four clients start on an installation whose directory is gone; one makes it, once.
TEST_F(DirLockTest, FourProcessesFindingNoDirectoryMakeItOnce) {
  for (const char* name : {"ANNA", "BERT", "CARL"}) ASSERT_NE(inst.add(name), 0);
  for (const auto& path : {dirstr_path(), cname_path(), inst.data + "\\sname.idx"})
    ASSERT_TRUE(dosfs::remove(path).ok());
  const std::string data = inst.data;
  ASSERT_TRUE(run_together(4, [&](int) {
    testing::Client client(data);
    client.session.retry.pause = std::chrono::microseconds(1000);
    LOAD_SYSTEM_HEADER(client.session);
    return 0;
  }));
  // Three entries for three users: a second client adding them again would make the file longer.
  EXPECT_EQ(file_bytes(dirstr_path()).size(), kFirstDirEntryOffset + 3 * kDirEntrySize);
  EXPECT_EQ(key_texts(), (std::vector<std::string>{"ANNA", "BERT", "CARL"}));
  expect_sound();
}

TEST_F(DirLockTest, AStaleNameIndexIsEmptiedWhenTheDirectoryIsMadeAgain) {
  // GHOST's key outlives the removed directory file and would point to an entry that the new file
  // does not have.
  add("GHOST");
  ASSERT_TRUE(dosfs::remove(dirstr_path()).ok());
  CREATE_DIRSTR(session);
  EXPECT_TRUE(name_keys().empty());
  expect_sound();
}

}  // namespace
}  // namespace mrv
