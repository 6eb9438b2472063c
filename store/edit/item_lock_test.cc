/*
 * Checks the item lock between clients, once against a forked process and once between two
 * sessions in this process. OtherProcess runs its list of steps in the child, one for each next()
 * call, with one pipe carrying the request and the other the answer. The steps work on the child's
 * copy of memory, so the lock they take is recorded there and the parent's copy of that session
 * does not show it.
 */
#include "store/edit/item_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "store/books/text_heap.h"
#include "store/edit/delete_checked.h"
#include "store/edit/series_fixture.h"
#include "tests/share_mounts.h"

namespace mrv {
namespace {

using testing::set_of;

// Another client in a process of its own, which runs its steps one at a time: each step when the test asks for
// it, its answer ('y' or 'n') back.
class OtherProcess {
 public:
  // Each side closes the pipe ends it does not use. Since the child has closed its own write end,
  // its read returns 0 once the parent closes to_, and it can finish.
  explicit OtherProcess(std::vector<std::function<bool()>> steps) {
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      close(to_child[1]);
      close(from_child[0]);
      // If this fails the child exits, and next() returns false because its pipe has no writer
      // left.
      if (!testing::move_to_other_mount()) _exit(2);
      char c;
      for (auto& step : steps) {
        if (read(to_child[0], &c, 1) != 1) break;
        const char answer = step() ? 'y' : 'n';
        (void)!write(from_child[1], &answer, 1);
      }
      (void)!read(to_child[0], &c, 1);
      // _exit skips the destructors and exit handlers copied by fork, which belong to the parent's
      // test run.
      _exit(0);
    }
    close(to_child[0]);
    close(from_child[1]);
    to_ = to_child[1];
    from_ = from_child[0];
  }
  // The pipes are closed before the wait, because the child sits in a read until then and waitpid
  // would not return.
  ~OtherProcess() {
    close(to_);
    close(from_);
    int status;
    waitpid(pid_, &status, 0);
  }
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;

  bool next() {
    const char go = 'g';
    char answer = 'n';
    if (write(to_, &go, 1) != 1 || read(from_, &answer, 1) != 1) return false;
    return answer == 'y';
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
};

class ItemLock : public testing::SeriesFixture {};

// The same delete is tried three times: refused after the take, refused again after the text read
// has closed its own heap handle, and carried out after the release.
TEST_F(ItemLock, ADeleteWaitsForTheOtherProcessToReleaseTheItem) {
  save_series();
  const ItemRecord item = *stored_copy(kOwner, 2);
  auto other = inst.another_client();
  Session& theirs = other->session;
  theirs.client.current_user = kOwner;
  OtherProcess holder({
      [&] { return LOCK_ITEM(theirs, item, kTakeItemLock); },
      [&] {  // reading a text opens and closes another handle of the same heap
        std::vector<std::uint8_t> text(item.description_length);
        return READ_ITEM_TEXT(theirs, kOwner, item.description_offset, text, kAppointments);
      },
      [&] { return LOCK_ITEM(theirs, item, kReleaseItemLock); },
  });
  ASSERT_TRUE(holder.next());
  ItemRecord* copy = open_copy(kOwner, 2);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(DELETE_ITEM_CHECKED(session, *copy, false, false), kNothingDeleted);
  EXPECT_EQ(ui.last("message")->text, "ACCESS DENIED: Data in use by another user. ");
  ASSERT_TRUE(holder.next());
  EXPECT_EQ(DELETE_ITEM_CHECKED(session, *copy, false, false), kNothingDeleted);
  EXPECT_EQ(copies_held(kOwner), "11111");
  ASSERT_TRUE(holder.next());
  EXPECT_EQ(DELETE_ITEM_CHECKED(session, *copy, false, false), kItemDeleted1);
  EXPECT_EQ(copies_held(kOwner), "10111");
}

// Moving the first session's lock from copy 2 to copy 3 frees copy 2 for the other session. That
// one's failed try for copy 3 then costs it copy 2 as well, since LOCK_ITEM drops the old lock
// before it tries the new one.
TEST_F(ItemLock, AClientHoldsOneLockAndLosesItWithTheItem) {
  save_series();
  session.client.current_user = kOwner;
  const ItemRecord second = *stored_copy(kOwner, 2);
  const ItemRecord third = *stored_copy(kOwner, 3);
  auto other = inst.another_client();
  other->session.client.current_user = kOwner;

  EXPECT_FALSE(LOCK_ITEM(session, second, kReleaseItemLock));  // nothing held
  ASSERT_TRUE(LOCK_ITEM(session, second, kTakeItemLock));
  EXPECT_FALSE(LOCK_ITEM(other->session, second, kTakeItemLock));  // another client, even in this process
  ASSERT_TRUE(LOCK_ITEM(session, third, kTakeItemLock));           // the second lock goes with the first
  EXPECT_TRUE(LOCK_ITEM(other->session, second, kTakeItemLock));
  EXPECT_FALSE(LOCK_ITEM(other->session, third, kTakeItemLock));   // refused, and its lock of copy 2 is gone
  EXPECT_FALSE(other->session.edit.lock.held());
  EXPECT_TRUE(LOCK_ITEM(session, third, kReleaseItemLock));
  EXPECT_FALSE(session.edit.lock.held());

  ItemRecord* copy = open_copy(kOwner, 3);
  ASSERT_NE(copy, nullptr);
  const ItemRecord gone = *copy;
  ASSERT_EQ(DELETE_ITEM_CHECKED(session, *copy, false, false), kItemDeleted1);
  EXPECT_FALSE(LOCK_ITEM(session, gone, kTakeItemLock));  // deleted meanwhile
  EXPECT_FALSE(session.edit.lock.held());
}

}  // namespace
}  // namespace mrv
