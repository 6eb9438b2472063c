/*
 * Checks the DOS and network services against a temporary data directory and a clock that the test
 * sets. Sessions made by one fixture share that directory and so compete for the same connection
 * table. A lock conflict needs a holder outside the test's own handle, which HoldInChild supplies.
 */
#include "store/files/dos_services.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/dosfs/host_storage.h"
#include "store/files/file_layer.h"
#include "tests/hold_in_child.h"
#include "tests/temp_dir.h"

namespace mrv {
namespace {

class DosServices : public ::testing::Test {
 protected:
  // Each call makes a new session on the same directory, so two live clients stand for two
  // workstations of one installation.
  Session client() { return make_session({dir.path(), ui, clock}); }
  testing::TempDir dir;
  ScriptedUi ui;
  FixedClock clock{{{0, 0, 0, 9}, {15, 3, 1993}}};  // a Monday
};

TEST_F(DosServices, TheDateComesWithItsDayOfTheWeek) {
  Session s = client();
  DosDate date{};
  EXPECT_EQ(GET_DOS_DATE(s, date) & 0xFF, 1);
  EXPECT_EQ(date.day, 15);
  EXPECT_EQ(date.year.get(), 1993);
  // One day earlier is a Sunday, which checks the 0 end of the weekday range.
  clock.set({{}, {14, 3, 1993}});
  EXPECT_EQ(GET_DOS_DATE(s, date) & 0xFF, 0);
}

TEST_F(DosServices, ALockHeldElsewhereIsRefusedAtOnce) {
  const std::string path = dir.path() + "\\LOCKED.DAT";
  Session s = client();
  // The file must exist before OPEN_FILE and the child can open it; the creating handle is closed
  // at once.
  CLOSE_FILE(CREATE_SHARED_FILE(s, path, 0));
  SharedFile file(OPEN_FILE(path, 0x42).value);
  // The child holds offset 0x10005, the same byte that DOS_LOCK is given below as 0x0005 and
  // 0x0001. The next byte, 0x10006, must stay free.
  testing::HoldInChild other(path, 0x42, 0x10005);
  ASSERT_TRUE(other.ok());
  EXPECT_EQ(DOS_LOCK(file.handle(), 0x0005, 0x0001, 0), dosfs::kLockViolation);
  EXPECT_EQ(DOS_LOCK(file.handle(), 0x0006, 0x0001, 0), 0);
  EXPECT_EQ(DOS_LOCK(file.handle(), 0x0006, 0x0001, 1), 0);
}

TEST_F(DosServices, EverySessionHasItsOwnConnectionNumberAndAnEndedOnesNumberIsFreeAgain) {
  Session first = client();
  const int a = GET_CONNECTION_NUMBER(first);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(GET_CONNECTION_NUMBER(first), a) << "the same for the session's life";
  int b = 0;
  {
    Session second = client();
    b = GET_CONNECTION_NUMBER(second);
    EXPECT_EQ(b, 2);
  }
  // The first session still holds slot 1 and the second ended with its block, so the search stops
  // at slot 2 again.
  Session third = client();
  EXPECT_EQ(GET_CONNECTION_NUMBER(third), b);
}

TEST_F(DosServices, WithoutNetWareTwoDrivesAreLocal) {
  Session s = client();
  EXPECT_EQ(GET_LOCAL_DRIVE_COUNT(s), 2);
}

TEST_F(DosServices, TheServersTimeIsTheClockOfTheDataDirectorysFileSystem) {
  Session s = client();
  ServerDateTime reply{};
  const std::time_t before = std::time(nullptr);
  ASSERT_EQ(GET_SERVER_DATE_TIME(s, reply), 0);
  std::tm local{};
  localtime_r(&before, &local);
  // The clocks are read at different moments, so the fields compared are slow-changing ones: year,
  // month and weekday.
  EXPECT_EQ(reply[0], local.tm_year % 100);
  EXPECT_EQ(reply[1], local.tm_mon + 1);
  EXPECT_EQ(reply[6], local.tm_wday);
  dosfs::FindData found;
  EXPECT_FALSE(dosfs::find_first(dir.path() + "\\*.*", 0, found).ok()) << "no scratch file is left";
  // The reply still holds the time from the successful call, so the comparison with zeros proves
  // that a failure clears it.
  Session elsewhere = make_session({dir.path() + "/MISSING", ui, clock});
  EXPECT_NE(GET_SERVER_DATE_TIME(elsewhere, reply), 0);
  EXPECT_EQ(reply, ServerDateTime{});
}

}  // namespace
}  // namespace mrv
