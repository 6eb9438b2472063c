/*
 * Checks path building and opening separately. The BuildDataPath tests compare returned strings
 * and need no files, while the OpenDataFile tests work on real files in a temporary directory,
 * with a second holder where a refusal is wanted. Besides the returned file, the tests read
 * session.opener for the error and the number of tries, and the scripted user interface for
 * messages and hourglass calls.
 */
#include "store/files/opener.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "store/base/errors.h"
#include "tests/hold_in_child.h"
#include "tests/temp_dir.h"

namespace mrv {
namespace {

struct PathCase {
  int type;
  int user;
  const char* path;  // under the data directory /srv/MRVDAT
};

// The data directory need not exist, since building a path never touches the disk. It ends in T so
// that a tree digit shows up as MRVDA1 or MRVDA2. The session is declared last because its
// initialiser uses ui and clock.
class BuildDataPath : public ::testing::Test {
 protected:
  ScriptedUi ui;
  FixedClock clock{{}};
  Session session = make_session({"/srv/MRVDAT", ui, clock});
};

// The users sit on both sides of each boundary: 9 and 10 for the directory, 504 and 505 or 1008
// and 1009 for the tree, 999 and 1000 for the extension. User 1200, for instance, gives directory
// 1199 / 9 + 1 = 134, tree 1199 / 504 = 2 and extension 1199 % 999 + 1 = 201.
TEST_F(BuildDataPath, FollowsThePerUserPathRuleAndTheTreeDigit) {
  const PathCase cases[] = {
      {kAppointmentBook, 1, "/srv/MRVDAT\\F001\\a.001"},
      {kAppointmentBook, 9, "/srv/MRVDAT\\F001\\a.009"},
      {kAppointmentBook, 10, "/srv/MRVDAT\\F002\\a.010"},
      {kAppointmentBook, 54, "/srv/MRVDAT\\F006\\a.054"},
      {kAppointmentBook, 55, "/srv/MRVDAT\\F007\\a.055"},
      {kAppointmentBook, 504, "/srv/MRVDAT\\F056\\a.504"},
      {kAppointmentBook, 505, "/srv/MRVDA1\\F057\\a.505"},
      {kAppointmentBook, 999, "/srv/MRVDA1\\F111\\a.999"},
      {kAppointmentBook, 1000, "/srv/MRVDA1\\F112\\a.001"},
      {kAppointmentBook, 1008, "/srv/MRVDA1\\F112\\a.009"},
      {kAppointmentBook, 1009, "/srv/MRVDA2\\F113\\a.010"},
      {kAppointmentBook, 1200, "/srv/MRVDA2\\F134\\a.201"},
      {kTextHeap, 55, "/srv/MRVDAT\\F007\\d.055"},
      {kActivityFile, 0, "/srv/MRVDAT\\F282\\n.000"},
      {kActivityFile, 1009, "/srv/MRVDA2\\F113\\n.010"},
      {kUserSettings, 0, "/srv/MRVDAT\\F282\\c.000"},
      {kUserSettings, 505, "/srv/MRVDA1\\F057\\c.505"},
      {kUserDirectory, 1, "/srv/MRVDAT\\F001"},
      {kUserDirectory, 1200, "/srv/MRVDA2\\F134"},
      // In-tray, log, sync and transfer files stay in the main tree up to user 999 ...
      {kInTray, 505, "/srv/MRVDAT\\T\\i.505"},
      {kInTray, 999, "/srv/MRVDAT\\T\\i.999"},
      {kLogFile, 54, "/srv/MRVDAT\\T\\L.054"},
      {kLogFile, 0, "/srv/MRVDAT\\L.000"},
      {kSyncIn, 1, "/srv/MRVDAT\\T\\SYNCOTRI.001"},
      {kSyncOut, 504, "/srv/MRVDAT\\T\\SYNCOTRO.504"},
      {kTransferFile, 10, "/srv/MRVDAT\\T\\e.010"},
      // ... and go under their own tree from user 1000 on, where extensions repeat.
      {kInTray, 1000, "/srv/MRVDA1\\T\\i.001"},
      {kInTray, 1, "/srv/MRVDAT\\T\\i.001"},
      {kLogFile, 1009, "/srv/MRVDA2\\T\\L.010"},
      {kSyncIn, 1008, "/srv/MRVDA1\\T\\SYNCOTRI.009"},
      {kSyncOut, 1200, "/srv/MRVDA2\\T\\SYNCOTRO.201"},
      {kTransferFile, 1000, "/srv/MRVDA1\\T\\e.001"},
      {kNameFile, 1009, "/srv/MRVDAT\\namestr.dat"},
      {kDirectoryFile, 505, "/srv/MRVDAT\\dirstr.dat"},
      {kGroupDirectory, 0, "/srv/MRVDAT\\deptmnts\\"},
      {kGroupDirectory, 7, "/srv/MRVDAT\\GROUPS\\"},
      {kWorkDirectory, 0, "/srv/MRVDAT\\T"},
      {kIncomingDirectory, 0, "/srv/MRVDAT\\in"},
      {kNameIndex, 0, "/srv/MRVDAT\\cname.idx"},
      {kBackupNameIndex, 1009, "/srv/MRVDAT\\cnamebck.idx"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BUILD_DATA_PATH(session, c.type, c.user), c.path) << "code " << c.type << " user " << c.user;
}

// The user number alone separates the two kinds: 0 means a system group under deptmnts, whose name
// stays as it is, and any other user a personal group under GROUPS with the user's digits after
// the dot. User 1001 gets extension 002 and tree 1.
TEST_F(BuildDataPath, GroupFilesOfPersonalAndSystemGroups) {
  session.opener.group_file_name = "\\SALES.";
  EXPECT_EQ(BUILD_DATA_PATH(session, kGroupFile, 0), "/srv/MRVDAT\\deptmnts\\SALES.");
  EXPECT_EQ(BUILD_DATA_PATH(session, kGroupFile, 12), "/srv/MRVDAT\\GROUPS\\SALES.012");
  EXPECT_EQ(BUILD_DATA_PATH(session, kGroupFile, 1001), "/srv/MRVDA1\\GROUPS\\SALES.002");

  session.opener.keep_extension = true;
  EXPECT_EQ(BUILD_DATA_PATH(session, kGroupFile, 12), "/srv/MRVDAT\\GROUPS\\SALES.");
  EXPECT_FALSE(session.opener.keep_extension) << "every build clears the keep-extension mark";

  session.opener.index_group_file_name = "\\TEAM.";
  // Any number but 0 selects the group; the path takes its name from index_group_file_name and its
  // directory from the user argument.
  session.opener.selected_group = 1205;
  EXPECT_EQ(BUILD_DATA_PATH(session, kNameIndex, 3), "/srv/MRVDAT\\GROUPS\\TEAM.003");
  EXPECT_EQ(BUILD_DATA_PATH(session, kBackupNameIndex, 0), "/srv/MRVDAT\\deptmnts\\TEAM.");
  // The sname selector wins over the group that is still selected, and the file is back in the
  // data directory without a user number.
  session.opener.use_sname_index = true;
  EXPECT_EQ(BUILD_DATA_PATH(session, kNameIndex, 3), "/srv/MRVDAT\\sname.idx");
  EXPECT_EQ(BUILD_DATA_PATH(session, kBackupNameIndex, 3), "/srv/MRVDAT\\snamebck.idx");
}

// User 1009 would belong to tree 2, yet the path stays in the main tree, because these files are
// named after a server and not a user.
TEST_F(BuildDataPath, AvailabilityNamesAreCutToEightCharacters) {
  session.opener.avail_file_name = "HEADOFFICE";
  EXPECT_EQ(BUILD_DATA_PATH(session, kAvailRecords, 1009), "/srv/MRVDAT\\avail\\HEADOFFI.DAT");
  EXPECT_EQ(BUILD_DATA_PATH(session, kAvailIndex, 0), "/srv/MRVDAT\\avail\\HEADOFFI.IDX");
}

TEST_F(BuildDataPath, TheDosClientNamesItsLogFileAndKnowsTheRestrictFile) {
  session.flavour = ClientFlavour::kDos;
  EXPECT_EQ(BUILD_DATA_PATH(session, kLogFile, 54), "/srv/MRVDAT\\T\\LOGFILE.054");
  EXPECT_EQ(BUILD_DATA_PATH(session, kRestrictFile, 0), "/srv/MRVDAT\\RESTRICT.");
}

// A number has to be listed in in_use to count at all; the other two lists only disqualify it from
// being the first choice.
class Users : public UserLookup {
 public:
  std::vector<int> in_use, inactive, resources;
  bool is_number_in_use(int n) const override { return has(in_use, n); }
  bool is_inactive_user(int n) const override { return has(inactive, n); }
  bool is_resource(int n) const override { return has(resources, n); }

 private:
  static bool has(const std::vector<int>& v, int n) { return std::find(v.begin(), v.end(), n) != v.end(); }
};

TEST_F(BuildDataPath, NoUserMeansTheFirstActivePerson) {
  EXPECT_EQ(BUILD_DATA_PATH(session, kAppointmentBook, -1), "/srv/MRVDAT\\F001\\a.001") << "nobody in use";
  Users users;
  session.users = &users;
  users.in_use = {3, 12, 20};
  users.inactive = {3};
  users.resources = {12};
  EXPECT_EQ(BUILD_DATA_PATH(session, kAppointmentBook, -1), "/srv/MRVDAT\\F003\\a.020");
  // With 20 inactive as well, nobody qualifies. The path is the same as before but is now reached
  // through the fallback to the last number in use.
  users.inactive = {3, 20};
  EXPECT_EQ(BUILD_DATA_PATH(session, kAppointmentBook, -1), "/srv/MRVDAT\\F003\\a.020") << "the last in use";
}

}  // namespace
}  // namespace mrv

namespace mrv {
namespace {

class OpenDataFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without this the tests that use up all their tries would sleep between them.
    session.retry.pause = std::chrono::microseconds(0);
    ASSERT_TRUE(dosfs::make_directory(dir.path() + "\\F001").ok());
    book = BUILD_DATA_PATH(session, kAppointmentBook, 1);
    auto h = dosfs::create(book);
    ASSERT_TRUE(h.ok());
    dosfs::close(h.value);
  }
  testing::TempDir dir;
  ScriptedUi ui;
  FixedClock clock{{}};
  Session session = make_session({dir.path(), ui, clock});
  std::string book;
};

TEST_F(OpenDataFile, OpensAndKeepsThePath) {
  SharedFile f = OPEN_DATA_FILE(session, kAppointmentBook, 1, 0x12);
  EXPECT_TRUE(f);
  EXPECT_EQ(session.opener.data_path, book);
  EXPECT_EQ(session.opener.last_open_attempts, 1);
  EXPECT_EQ(session.opener.last_open_error, 0);
}

// The holder stays for the whole test, so each try is refused: the first one, then the 200 that
// the refusal allows. The hourglass begins at the first refusal only, hence a single wait and a
// single unwait.
TEST_F(OpenDataFile, AFileHeldByAnotherClientIsTried201TimesUnderTheHourglassThenReported) {
  testing::HoldInChild other(book, 0x12);
  ASSERT_TRUE(other.ok());
  EXPECT_THROW(OPEN_DATA_FILE(session, kAppointmentBook, 1, 0x12), FatalStoreError);
  EXPECT_EQ(session.opener.last_open_attempts, 201);
  EXPECT_EQ(session.opener.last_open_error, 5);
  EXPECT_EQ(ui.count("wait"), 1);
  EXPECT_EQ(ui.count("unwait"), 1);
  ASSERT_NE(ui.last("message"), nullptr);
  EXPECT_EQ(ui.last("message")->text, " ERROR: Cannot access file ");
  EXPECT_EQ(ui.last("message")->second_line, book);
}

// A book that another member of the office group made a link to one of his victim's files is refused as a
// file that cannot be accessed, and nothing is written through the link.
TEST_F(OpenDataFile, ALinkInPlaceOfABookIsReportedAndNeverWrittenThrough) {
  testing::TempDir outside;
  const std::string victim = outside.path() + "/private.txt";
  std::filesystem::remove(dosfs::host_path(book).value);
  { std::ofstream(victim) << "his own"; }
  // The link is stored as A.001 while the opener asks for a.001. Error 5 below, and not 2, shows
  // that the link was found and refused.
  std::filesystem::create_symlink(victim, dir.path() + "/F001/A.001");
  EXPECT_THROW(OPEN_DATA_FILE(session, kAppointmentBook, 1, 0x12), FatalStoreError);
  EXPECT_EQ(session.opener.last_open_error, 5);
  EXPECT_EQ(ui.last("message")->text, " ERROR: Cannot access file ");
  // Seven bytes is the length of the text written above, so the target was neither emptied nor
  // extended.
  EXPECT_EQ(std::filesystem::file_size(victim), 7u);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/F001/AB001"));
}

// The caller gets an empty file and no message, but the reason can still be read from
// last_open_error.
TEST_F(OpenDataFile, WithoutRetriesARefusalIsSilentAfterOneAttempt) {
  testing::HoldInChild other(book, 0x12);
  ASSERT_TRUE(other.ok());
  OpenOptions once;
  once.retry_allowed = false;
  EXPECT_FALSE(OPEN_DATA_FILE(session, kAppointmentBook, 1, 0x40, once));
  EXPECT_EQ(session.opener.last_open_attempts, 1);
  EXPECT_EQ(session.opener.last_open_error, 5);
  EXPECT_EQ(ui.count("message"), 0);
}

// A missing task book also passes through the compaction recovery, which finds no sibling files
// and so adds no second try.
TEST_F(OpenDataFile, MissingFilesAndDirectoriesAreTriedOnce) {
  EXPECT_THROW(OPEN_DATA_FILE(session, kTaskBook, 1, 0x12), FatalStoreError);
  EXPECT_EQ(session.opener.last_open_attempts, 1);
  EXPECT_EQ(session.opener.last_open_error, 2);
  EXPECT_EQ(ui.count("wait"), 0);

  OpenOptions missing_ok;
  missing_ok.may_be_missing = true;
  ui.events.clear();
  // User 10 belongs in F002, which the fixture does not make, so the error is 3 for the directory
  // and not 2 for the file.
  EXPECT_FALSE(OPEN_DATA_FILE(session, kAppointmentBook, 10, 0x12, missing_ok));
  EXPECT_EQ(session.opener.last_open_attempts, 1);
  EXPECT_EQ(session.opener.last_open_error, 3);
  EXPECT_EQ(ui.count("message"), 0);
}

// The ten bytes are written in a block of their own, so that the file is closed again before the
// create-first open empties it.
TEST_F(OpenDataFile, CreateFirstEmptiesTheFileAndSaysSo) {
  {
    SharedFile f = OPEN_DATA_FILE(session, kAppointmentBook, 1, 0x12);
    std::uint8_t data[10] = {1};
    ASSERT_TRUE(WRITE_FILE(session, f.handle(), data).ok);
  }
  OpenOptions create;
  create.create_first = true;
  SharedFile f = OPEN_DATA_FILE(session, kAppointmentBook, 1, 0x12, create);
  ASSERT_TRUE(f);
  EXPECT_TRUE(session.opener.open_created);
  EXPECT_EQ(dosfs::file_size(f.handle()).value, 0u);
  // The text heap did not exist before, unlike the book. The flag is true for both, so it tells
  // that the creation succeeded and not that the file is new.
  SharedFile again = OPEN_DATA_FILE(session, kTextHeap, 1, 0x12, create);
  EXPECT_TRUE(session.opener.open_created);
  EXPECT_TRUE(again);
}

// The order matters: the reset of an absent file must come before the outgoing file is made by
// hand, and the incoming file is never made at all.
TEST_F(OpenDataFile, SyncFilesResetAndAppend) {
  ASSERT_TRUE(dosfs::make_directory(dir.path() + "\\T").ok());
  EXPECT_EQ(RESET_SYNC_FILE(session, true, 1), -1) << "an absent file is not created";
  {
    auto h = dosfs::create(BUILD_DATA_PATH(session, kSyncOut, 1));
    std::uint8_t data[3] = {1, 2, 3};
    dosfs::write(h.value, data);
    dosfs::close(h.value);
  }
  {
    SharedFile out = OPEN_SYNC_FILE(session, true, 1);
    ASSERT_TRUE(out);
    // A seek of 0 from the current position only reports it; 3 is the number of bytes written
    // above.
    EXPECT_EQ(dosfs::seek(out.handle(), 0, dosfs::kFromCurrent).value, 3u) << "outgoing is opened at its end";
  }
  EXPECT_EQ(RESET_SYNC_FILE(session, true, 1), 1);
  SharedFile out = OPEN_SYNC_FILE(session, true, 1);
  EXPECT_EQ(dosfs::file_size(out.handle()).value, 0u);
  EXPECT_FALSE(OPEN_SYNC_FILE(session, false, 1)) << "a missing incoming file is no error";
}

TEST_F(OpenDataFile, APairIsOpenedWithoutHoldingTheFirstWhileTheSecondIsBusy) {
  auto heap = dosfs::create(BUILD_DATA_PATH(session, kTextHeap, 1));
  dosfs::close(heap.value);
  SharedFile a, b;
  EXPECT_TRUE(OPEN_FILE_PAIR(session, {kAppointmentBook, 1, 0x22}, {kTextHeap, 1, 0x40}, a, b));
  EXPECT_TRUE(a && b);
  // Both must be closed here: the other holder needs the heap, and the last check on a means
  // something only if a was empty before the failing call.
  a.close();
  b.close();
  testing::HoldInChild other(BUILD_DATA_PATH(session, kTextHeap, 1), 0x12);
  // The heap stays held through all the rounds and the final normal open. OPEN_FILE_PAIR hands its
  // files over only once both are open, so the exception leaves a and b as they were.
  EXPECT_THROW(OPEN_FILE_PAIR(session, {kAppointmentBook, 1, 0x22}, {kTextHeap, 1, 0x40}, a, b), FatalStoreError);
  EXPECT_FALSE(a) << "the first file is not left open";
}

}  // namespace
}  // namespace mrv
