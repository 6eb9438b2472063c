/*
 * Pins down how a jump point behaves: the body runs again with the jump's value, a jump meant for
 * another context passes through, a point that has ended refuses jumps, and unwinding releases
 * what the body held. The bodies tell their first run from a later one by the value passed in or
 * by counting runs, and must stop jumping at some point, or SET_JUMP_POINT would loop for good.
 */
#include "dos/runtime/base/jump_point.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "platform/dos/vpc/machine.h"

namespace mrv::rt {
namespace {

TEST(JumpPointTest, BodyRunsOnceWithZeroWhenNothingJumps) {
  JumpContext point;
  std::vector<int> values;
  EXPECT_EQ(SET_JUMP_POINT(point,
                           [&](int v) {
                             values.push_back(v);
                             return 7;
                           }),
            7);
  EXPECT_EQ(values, std::vector<int>{0});
  EXPECT_EQ(point.depth, 0);
}

TEST(JumpPointTest, AJumpFromDeepInsideComesBackWithItsValueAndZeroBecomesOne) {
  JumpContext point;
  std::vector<int> values;
  std::function<void(int)> deep = [&](int level) {
    // The first run has one value recorded and jumps with 5; the second has two and jumps with 0,
    // which arrives as 1; the third does not jump and returns that 1.
    if (level == 0) JUMP_TO_POINT(point, values.size() == 1 ? 5 : 0);
    deep(level - 1);
  };
  int result = SET_JUMP_POINT(point, [&](int v) {
    values.push_back(v);
    if (values.size() < 3) deep(10);
    return v;
  });
  EXPECT_EQ(values, (std::vector<int>{0, 5, 1}));
  EXPECT_EQ(result, 1);
}

TEST(JumpPointTest, AJumpToAnOuterPointPassesInnerPoints) {
  JumpContext outer, inner;
  int inner_runs = 0;
  int result = SET_JUMP_POINT(outer, [&](int v) {
    // The second run has to leave here with the 3; otherwise it would enter the inner point and
    // jump again.
    if (v != 0) return v;
    return SET_JUMP_POINT(inner, [&](int) {
      ++inner_runs;
      JUMP_TO_POINT(outer, 3);
      return 0;
    });
  });
  EXPECT_EQ(result, 3);
  EXPECT_EQ(inner_runs, 1);
  // The inner point rethrows the foreign jump, and its depth still has to come back to 0 on the
  // way out.
  EXPECT_EQ(inner.depth, 0);
}

TEST(JumpPointTest, AJumpToAPointThatIsNotLiveIsAFaultOfTheProgram) {
  JumpContext gone;
  // The point was live once, but its depth is 0 again after the body returns.
  SET_JUMP_POINT(gone, [](int) { return 0; });
  EXPECT_THROW(JUMP_TO_POINT(gone, 1), std::logic_error);
}

// What the code between the point and the jump held is given back on the way: a lock in shared memory and
// an open file that denied every other opener.
TEST(JumpPointTest, EveryLockAndHandleHeldInBetweenIsReleased) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("jp" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string file = dir.string() + "\\HELD.DAT";
  // Closes the file from its destructor, which the jump's unwinding runs.
  struct OpenFile {
    dosfs::Handle handle;
    ~OpenFile() { dosfs::close(handle); }
  };
  vpc::SharedMutex lock_mutex;
  vpc::init_shared_mutex(lock_mutex);
  JumpContext point;
  SET_JUMP_POINT(point, [&](int v) {
    if (v != 0) return 0;
    vpc::SharedLock lock(lock_mutex);
    auto created = dosfs::create(file, 0);
    EXPECT_TRUE(created.ok());
    OpenFile held{created.value};
    // Shows that the handle really shuts others out, so that the open after the jump proves its
    // release.
    EXPECT_EQ(dosfs::open(file, dosfs::kReadWrite | dosfs::kDenyNone).error, dosfs::kAccessDenied);
    JUMP_TO_POINT(point, 1);
  });
  // With no waiting time, a lock still held would show up at once as not owned.
  EXPECT_TRUE(vpc::SharedLock(lock_mutex, std::chrono::milliseconds(0)).owns());
  auto again = dosfs::open(file, dosfs::kReadWrite | dosfs::kDenyAll);
  EXPECT_TRUE(again.ok());
  if (again.ok()) dosfs::close(again.value);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mrv::rt
