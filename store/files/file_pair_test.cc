// The opener's rounds over a pair of files, and a file system that cannot lock.
#include <gtest/gtest.h>

#include "store/base/errors.h"
#include "store/files/opener.h"
#include "tests/temp_dir.h"

namespace mrv {
namespace {

class FilePair : public ::testing::Test {
 protected:
  void SetUp() override {
    session.retry.pause = std::chrono::microseconds(0);
    ASSERT_TRUE(dosfs::make_directory(dir.path() + "\\F001").ok());
    for (int type : {kAppointmentBook, kTextHeap}) {
      auto h = dosfs::create(BUILD_DATA_PATH(session, type, 1));
      ASSERT_TRUE(h.ok());
      dosfs::close(h.value);
    }
  }
  void TearDown() override { dosfs::clear_faults(); }

  // The second file answers "held elsewhere" to its next opens.
  void busy_second(int opens) {
    dosfs::set_faults({.busy_path = BUILD_DATA_PATH(session, kTextHeap, 1), .busy_count = opens});
  }
  bool open_pair() {
    return OPEN_FILE_PAIR(session, {kAppointmentBook, 1, 0x22}, {kTextHeap, 1, 0x40}, first, second);
  }

  testing::TempDir dir;
  ScriptedUi ui;
  FixedClock clock{{}};
  Session session = make_session({dir.path(), ui, clock});
  SharedFile first, second;
};

// A hundred rounds of a single try each, then the normal open: its first try and 200 more after that refusal.
// A second file that comes free at its 301st open is reached, one that comes free at its 302nd is not.
TEST_F(FilePair, TheSecondFileIsTriedInAHundredRoundsBeforeTheLastNormalOpen) {
  busy_second(300);
  EXPECT_TRUE(open_pair());
  EXPECT_TRUE(first && second);
  first.close();
  second.close();
  busy_second(301);
  EXPECT_THROW(open_pair(), FatalStoreError);
  EXPECT_FALSE(first) << "the first file is not left open";
}

TEST_F(FilePair, AFileSystemThatCannotLockEndsTheOpenAtOnce) {
  dosfs::set_faults({.cannot_lock = true});
  EXPECT_THROW(OPEN_DATA_FILE(session, kAppointmentBook, 1, 0x22), dosfs::LockingUnavailable);
  EXPECT_EQ(ui.count("message"), 0) << "no retries, no report of a busy file";
}

}  // namespace
}  // namespace mrv
