/*
 * Checks the log writer by the exact bytes it leaves on disk. The fixture sets up an installation
 * with one current user; a test appends entries through APPEND_LOG_ENTRY and compares the text of
 * the file that should have received them. The cases vary the current user, the date settings and
 * the state of the log: missing, held by another process, or written by two processes at once.
 */
#include "dos/store/log/log_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "tests/hold_in_child.h"
#include "tests/installation.h"
#include "tests/share_mounts.h"

namespace mrv::dos {
namespace {

using mrv::testing::file_bytes;

std::string text_of(const std::string& path) {
  const auto bytes = file_bytes(path);
  return std::string(bytes.begin(), bytes.end());
}

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override { user = inst.session.client.current_user = inst.add("ANNA"); }
  std::string log_path(int owner) { return inst.path(kLogFile, owner); }

  mrv::testing::Installation inst;
  // Built from inst.session, so it has to stay declared after inst: members are initialised in the
  // order of their declaration.
  DosFiles files{inst.session};
  int user = 0;
};

TEST_F(LogFileTest, EntriesByteForByte) {
  struct Case {
    LogEntry entry;
    int number;
    const char* expected;
  };
  // The 7 is expected behind two blanks and 1100 behind one, as a number padded to at least two
  // columns would stand. The other texts show no number, so the 0 passed with them must leave no
  // trace.
  const Case cases[] = {
      {kLogUserPurged, 7, "03/10/25> USER:  7  WAS PURGED. \r\n\r\n"},
      {kLogUserNotPurged, 1100, "03/10/25> ERROR:: USER: 1100  WAS NOT PURGED DUE TO MISSING FILES \r\n\r\n"},
      {kLogWanFileTooShort, 0, "03/10/25> ERROR: incoming wan file too short! \r\n\r\n"},
      {kLogAvailFileTooLong, 0, "03/10/25> ERROR: incoming wan file too long! see t\\availin.bad \r\n\r\n"},
      {kLogAvailCopyError, 0, "03/10/25> ERROR: Avail copy error \r\n\r\n"},
      {kLogGuestListTruncated, 0, "03/10/25> ERROR: guest list truncated \r\n\r\n"},
  };
  std::string expected;
  for (const Case& c : cases) {
    APPEND_LOG_ENTRY(files, c.entry, c.number);
    // The expected text grows with each case, so every comparison covers the whole log and an
    // entry that replaced its predecessors would be noticed.
    expected += c.expected;
    EXPECT_EQ(text_of(log_path(user)), expected) << c.expected;
  }
  EXPECT_EQ(inst.ui.count("message"), 0);
}

TEST_F(LogFileTest, TheFirstEntryOfAUserCreatesHisLog) {
  const std::string path = log_path(user);
  EXPECT_NE(path.find("\\T\\LOGFILE."), std::string::npos);
  // Without this the test could pass on a log that was there already and would say nothing about
  // its creation.
  ASSERT_FALSE(dosfs::host_path(path).ok());
  APPEND_LOG_ENTRY(files, "ONE");
  EXPECT_EQ(text_of(path), "03/10/25> ONE \r\n\r\n");
}

TEST_F(LogFileTest, TheSystemWideModeWritesUserZerosLog) {
  HolidayModeScope system_wide(inst.session.client);
  APPEND_LOG_ENTRY(files, "SYSTEM", "LOG");
  EXPECT_EQ(text_of(log_path(0)), "03/10/25> SYSTEM LOG \r\n\r\n");
  EXPECT_EQ(log_path(0), inst.data + "\\LOGFILE.000");
  EXPECT_FALSE(dosfs::host_path(log_path(user)).ok());
}

// The system manager's batch runs (current user 0xFFFF) have no log of their own: theirs is the server's,
// inside the data directory.
TEST_F(LogFileTest, TheSystemManagerWritesTheServersLog) {
  inst.session.client.current_user = 0xFFFF;
  APPEND_LOG_ENTRY(files, "CYCLE");
  EXPECT_EQ(text_of(log_path(0)), "03/10/25> CYCLE \r\n\r\n");
}

TEST_F(LogFileTest, AUserAboveAThousandWritesInHisOwnTree) {
  const int high = inst.add("HUGO", 1005);
  ASSERT_EQ(high, 1005);
  inst.session.client.current_user = high;
  APPEND_LOG_ENTRY(files, "HIGH");
  const std::string path = log_path(high);
  // Only as many characters as inst.data has are compared, so the expected directory name must
  // have exactly that length.
  EXPECT_EQ(path.substr(0, inst.data.size()), inst.temp.path() + "/MRVDA1");
  EXPECT_EQ(text_of(path), "03/10/25> HIGH \r\n\r\n");
  EXPECT_FALSE(dosfs::host_path(log_path(5)).ok()) << "user 5 shares the extension, not the file";
}

TEST_F(LogFileTest, TheDateFollowsTheUsersOrderAndSeparator) {
  // The date that reads 03/10/25 elsewhere is 10 March: day first and with dots it becomes
  // 10.03.25.
  inst.session.intl.intl_flags = kIntlDayFirst;
  inst.session.intl.date_separator = '.';
  APPEND_LOG_ENTRY(files, "X");
  EXPECT_EQ(text_of(log_path(user)), "10.03.25> X \r\n\r\n");
}

TEST_F(LogFileTest, ALogHeldElsewhereIsRetriedAndReported) {
  // Gives the log some content, so that the last check can tell an untouched file from an emptied
  // one.
  APPEND_LOG_ENTRY(files, "FIRST");
  {
    mrv::testing::HoldInChild holder(log_path(user), dosfs::kReadWrite | dosfs::kDenyAll);
    ASSERT_TRUE(holder.ok());
    EXPECT_THROW(APPEND_LOG_ENTRY(files, "SECOND"), FatalStoreError);
  }
  EXPECT_GT(inst.session.opener.last_open_attempts, 1);
  ASSERT_EQ(inst.ui.count("message"), 1);
  EXPECT_EQ(inst.ui.events[0].text, " ERROR: Cannot access file ");
  EXPECT_EQ(inst.ui.events[0].second_line, log_path(user));
  EXPECT_EQ(text_of(log_path(user)), "03/10/25> FIRST \r\n\r\n") << "not emptied";
}

TEST_F(LogFileTest, TwoClientsAppendingToAMissingLogLeaveBothEntries) {
  // The pipe is a starting gate: no byte is ever sent, and both children wait in read() until the
  // last write end is closed and they see the end of the file.
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  pid_t children[2];
  for (int n = 0; n < 2; ++n) {
    children[n] = fork();
    if (children[n] == 0) {
      // A child that kept its copy of the write end would hold the gate shut for both.
      close(go[1]);
      if (!mrv::testing::take_mount_of(n)) _exit(2);
      char c;
      (void)!read(go[0], &c, 1);
      mrv::testing::Client client(inst.data);
      try {
        client.session.client.current_user = user;
        client.session.retry.pause = RetrySettings{}.pause;  // the other child may hold the log a while
        DosFiles dos(client.session);
        APPEND_LOG_ENTRY(dos, n == 0 ? "FROM ONE" : "FROM TWO");
      } catch (const std::exception& e) {  // said, so that a failure shows which open failed and how
        std::fprintf(stderr, "client %d: %s (DOS error %u after %d attempts)\n", n, e.what(),
                     client.session.opener.last_open_error, client.session.opener.last_open_attempts);
        _exit(1);
      } catch (...) {
        _exit(1);
      }
      // _exit runs neither the destructors of the objects inherited from the parent nor the rest
      // of the test, so the installation stays there for the parent.
      _exit(0);
    }
  }
  close(go[0]);
  close(go[1]);  // both start
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string text = text_of(log_path(user));
  EXPECT_NE(text.find("03/10/25> FROM ONE \r\n\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("03/10/25> FROM TWO \r\n\r\n"), std::string::npos) << text;
  // Both entries are 23 bytes long, so 46 bytes in all leave no room for a doubled entry or stray
  // bytes between them.
  EXPECT_EQ(text.size(), 2 * std::string("03/10/25> FROM ONE \r\n\r\n").size());
}

}  // namespace
}  // namespace mrv::dos
