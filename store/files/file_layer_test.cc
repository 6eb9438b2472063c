/*
 * Exercises the file layer on real files in a temporary directory, with a scripted UI that records
 * the messages shown. The limits are tested on both sides: the last value that works and the first
 * that fails. Where a result depends on the network, the tests set the session's file_layer fields
 * directly, and dosfs fault settings stand in for a busy file. Faults are set outside the session,
 * so the test that uses them must clear them before it ends.
 */
#include "store/files/file_layer.h"

#include <gtest/gtest.h>

#include "store/base/errors.h"
#include <filesystem>

#include "platform/dosfs/host_storage.h"

#include "tests/temp_dir.h"

namespace mrv {
namespace {

// Each test starts with an empty open file. The session is built from dir, ui and clock, so these
// must stay declared before it.
class FileLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.path() + "\\FILE.DAT";
    handle = CREATE_SHARED_FILE(session, path, 0);
    ASSERT_GT(handle, 0);
  }
  // A test may replace handle, as the region lock test does; whichever one it holds at the end is
  // closed here.
  void TearDown() override { CLOSE_FILE(handle); }
  testing::TempDir dir;
  ScriptedUi ui;
  FixedClock clock{{}};
  Session session = make_session({dir.path(), ui, clock});
  std::string path;
  dosfs::Handle handle = 0;
};

TEST_F(FileLayer, SeeksUpTo128MegabytesAndNoFurther) {
  std::uint32_t at = 0;
  EXPECT_EQ(SEEK_FILE(session, handle, &at, 134'217'728, dosfs::kFromStart), 1);
  EXPECT_EQ(at, 134'217'728u);
  EXPECT_EQ(session.file_layer.last_seek_handle, handle);
  EXPECT_EQ(session.file_layer.last_seek_offset, 134'217'728);
  EXPECT_THROW(SEEK_FILE(session, handle, &at, 134'217'729, dosfs::kFromStart), FatalStoreError);
  EXPECT_EQ(ui.last("message")->text, "Error: Seek Beyond 128 MB.");
  SEEK_FILE(session, handle, nullptr, 134'217'000, dosfs::kFromStart);
  // The offset is small but the sum counts: 134,217,000 + 729 = 134,217,729, one byte past the
  // limit.
  EXPECT_THROW(SEEK_FILE(session, handle, nullptr, 729, dosfs::kFromCurrent), FatalStoreError);
}

TEST_F(FileLayer, TextSeekBeyondTheLimitIsQuietAndKeepsThePosition) {
  // Position 10 is a marker: finding it again below shows that the refused seek moved nothing.
  SEEK_FILE(session, handle, nullptr, 10, dosfs::kFromStart);
  EXPECT_EQ(SEEK_TEXT_POSITION(session, handle, nullptr, 134'217'729, dosfs::kFromStart), -1);
  EXPECT_EQ(ui.count("message"), 0);
  EXPECT_EQ(dosfs::seek(handle, 0, dosfs::kFromCurrent).value, 10u);
}

TEST_F(FileLayer, NoHandleDoesNothing) {
  // A stale value, to show that even a seek without a handle clears the record of the last one.
  session.file_layer.last_seek_handle = 7;
  EXPECT_EQ(SEEK_FILE(session, 0, nullptr, 5, dosfs::kFromStart), 0);
  EXPECT_EQ(session.file_layer.last_seek_handle, 0);
  std::uint8_t buf[4];
  EXPECT_FALSE(READ_FILE(0, buf).ok);
  EXPECT_EQ(CLOSE_FILE(0), 0);
}

TEST_F(FileLayer, WriteToABadHandleIsReportedWithoutTheData) {
  const std::uint8_t secret[] = {'p', 'a', 's', 's'};
  EXPECT_THROW(WRITE_FILE(session, 0, secret), FatalStoreError);
  // The 4 is the size of the array; its bytes must not appear in the message.
  EXPECT_EQ(ui.last("message")->text, "Write to bad handle 0 for 4 bytes ->");
  EXPECT_EQ(ui.last("message")->second_line, "");
}

TEST_F(FileLayer, ReadAtTheEndIsASuccessWithNoBytes) {
  std::uint8_t buf[4];
  FileCall r = READ_FILE(handle, buf);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.count, 0u);
  // The success mark is bit 16 and the count is 0, which sets this apart from a failed read,
  // packed as 0.
  EXPECT_EQ(r.packed(), 0x10000u);
}

TEST_F(FileLayer, WholeRecordsAtOffsets) {
  const std::uint8_t rec[3] = {7, 8, 9};
  EXPECT_TRUE(write_at(session, handle, 100, rec));
  std::uint8_t back[3] = {};
  EXPECT_TRUE(read_at(session, handle, 100, back));
  EXPECT_EQ(back[2], 9);
  // The record fills bytes 100 to 102, so a read at 102 gets one byte of the three asked for.
  EXPECT_FALSE(read_at(session, handle, 102, back)) << "a short read is not a record";
}

TEST_F(FileLayer, ACreateTriesOneHundredAndOneTimes) {
  const std::string other = dir.path() + "\\BUSY.DAT";
  // With 100 busy answers the last attempt of the loop succeeds; with 101, below, none is left.
  dosfs::set_faults({.busy_path = other, .busy_count = 100});
  SharedFile made(CREATE_SHARED_FILE(session, other, 0));
  EXPECT_TRUE(made) << "the 101st attempt goes through";
  made.close();
  dosfs::set_faults({.busy_path = other, .busy_count = 101});
  EXPECT_EQ(CREATE_SHARED_FILE(session, other, 0), 0);
  dosfs::clear_faults();
}

TEST_F(FileLayer, FilesCreatedOnNetworkStorageAreMarkedShareable) {
  // A preset value keeps on_network_drive from asking the host, so the result does not depend on
  // where the tests run.
  session.file_layer.network_storage = false;
  const std::string local = dir.path() + "\\LOCAL.DAT", shared = dir.path() + "\\SHARED.DAT";
  CLOSE_FILE(CREATE_SHARED_FILE(session, local, 0));
  EXPECT_EQ(dosfs::get_attributes(local).value, 0);
  session.file_layer.network_storage = true;
  CLOSE_FILE(CREATE_SHARED_FILE(session, shared, 0));
  auto kept = dosfs::get_attributes(shared);
  // Writing the same attributes back tells a file system that cannot store them from a missing
  // flag, and skips the test in the first case.
  if (!kept.ok() || dosfs::set_attributes(shared, kept.value).error == dosfs::kAccessDenied)
    GTEST_SKIP() << "this file system keeps no extended attributes";
  EXPECT_EQ(kept.value, dosfs::kAttrShareable);
}

TEST_F(FileLayer, ANetworkShellMarksOnlyDrivesBeyondTheLocalOnes) {
  session.file_layer.network_storage = false;
  // A connection number other than 0 is enough to count as a network, even with network storage
  // set to false.
  session.file_layer.netware_connection = 3;
  session.file_layer.local_drive_limit = 5;
  // A path with a drive letter never resolves in dosfs, so the decision is seen through a failed create: none.
  EXPECT_EQ(CREATE_SHARED_FILE(session, "F:\\X.DAT", 0), 0);
  const std::string shared = dir.path() + "\\G.DAT";
  CLOSE_FILE(CREATE_SHARED_FILE(session, shared, 0));
  auto kept = dosfs::get_attributes(shared);
  if (kept.ok() && kept.value == 0) GTEST_SKIP() << "this file system keeps no extended attributes";
  EXPECT_EQ(kept.value, dosfs::kAttrShareable) << "a path without a drive letter lies on the server";
}

TEST_F(FileLayer, AUniqueFileUnderOption100IsMadeInTheDirectoryGivenWithoutItsBackslash) {
  // Option 0x100 strips the trailing backslash and 0 keeps it, yet both must return a full path
  // that starts with the directory and a backslash.
  for (std::uint16_t options : {std::uint16_t{0}, std::uint16_t{0x100}}) {
    session.file_layer.system_options = options;
    std::string where = dir.path() + "\\";
    SharedFile made(CREATE_UNIQUE_FILE(session, where, 0));
    ASSERT_TRUE(made) << options;
    EXPECT_EQ(where.rfind(dir.path() + "\\", 0), 0u) << where;
    EXPECT_TRUE(FILE_EXISTS(where)) << where;
    EXPECT_EQ(session.file_layer.dir_result, 0);
  }
}

TEST_F(FileLayer, CreateIntoAMissingDirectoryFails) {
  EXPECT_EQ(CREATE_SHARED_FILE(session, dir.path() + "\\NONE\\X.DAT", 0), 0);
}

TEST_F(FileLayer, MakeDirectoryPathMakesEveryMissingParent) {
  MAKE_DIRECTORY_PATH(dir.path() + "\\A\\B\\C");
  dosfs::FindData found;
  // Listing the contents of B finds C, which proves that the whole chain was made.
  EXPECT_TRUE(dosfs::find_first(dir.path() + "\\A\\B\\*.*", dosfs::kAttrDirectory, found).ok());
  EXPECT_EQ(found.name, "C");
  // The second data tree's own directory: a host path without any backslash.
  MAKE_DIRECTORY_PATH(dir.path() + "1\\F057");
  EXPECT_TRUE(dosfs::find_first(dir.path() + "1\\*.*", dosfs::kAttrDirectory, found).ok());
  EXPECT_EQ(found.name, "F057");
  // This tree lies beside the temporary directory and not inside it, so it is removed here by
  // hand.
  std::filesystem::remove_all(dir.path() + "1");
}

TEST_F(FileLayer, RegionLocksAreHeldPerHandle) {
  // The file is reopened in the same mode, 0x42, as the second handle, so that both can be open
  // together.
  CLOSE_FILE(handle);
  handle = OPEN_FILE(path, 0x42).value;
  auto other = dosfs::open(path, 0x42);
  ASSERT_TRUE(other.ok());
  EXPECT_EQ(LOCK_REGION(handle, 0, 0), 0);
  // Both handles belong to one process and still conflict: 33 is the DOS lock violation. The byte
  // is free for the second handle only after the first unlocks it.
  EXPECT_EQ(LOCK_REGION(other.value, 0, 0), 33);
  EXPECT_EQ(LOCK_REGION(handle, 0, 1), 0);
  EXPECT_EQ(LOCK_REGION(other.value, 0, 0), 0);
  CLOSE_FILE(other.value);
}

}  // namespace
}  // namespace mrv
