/*
 * Runs the file creators against a scratch installation and compares the bytes on disk before and
 * after. The cases cover when an activity file may be replaced, which group file a call without a
 * user touches, and what a new book holds.
 */
#include "store/users/user_files.h"

#include <gtest/gtest.h>

#include "store/users/activity_file.h"
#include "tests/hold_in_child.h"
#include "tests/installation.h"

namespace mrv {
namespace {

using testing::file_bytes;
using testing::Installation;
using testing::patch_file;

TEST(UserFiles, AnActivityFileIsReplacedOnlyWhenForcedOrMissing) {
  Installation inst;
  const int n = inst.add("ANNA");
  const std::string path = inst.path(kActivityFile, n);
  const std::uint8_t news[2] = {0x01, 0x00};
  // A new file starts with a zero byte, so this 0x01 marks the file as live: any replacement would
  // show as a change in the bytes.
  patch_file(path, 0, news);
  const auto live = file_bytes(path);

  CREATE_ACTIVITY_FILE(inst.session, n, false);
  EXPECT_EQ(file_bytes(path), live);
  {
    // Busy is not missing: a client holding the queue keeps it.
    mrv::testing::HoldInChild holder(path, 0x12);
    ASSERT_TRUE(holder.ok());
    CREATE_ACTIVITY_FILE(inst.session, n, false);
  }
  EXPECT_EQ(file_bytes(path), live);

  ASSERT_TRUE(dosfs::remove(path).ok());
  CREATE_ACTIVITY_FILE(inst.session, n, false);
  EXPECT_EQ(file_bytes(path).size(), 512u);
  // Marks the fresh file again, so that the zero read back below can come only from the forced
  // call having replaced it.
  patch_file(path, 0, news);
  CREATE_ACTIVITY_FILE(inst.session, n, true);
  EXPECT_EQ(file_bytes(path)[0], 0);
}

TEST(UserFiles, NoUserMeansUserZerosGroupFileNeverTheFirstActiveUsers) {
  Installation inst;
  const int n = inst.add("ANNA");
  const auto anna = file_bytes(inst.path(kUserSettings, n));
  // User 0's file has to go first, since the call makes it only when it is missing.
  ASSERT_TRUE(dosfs::remove(inst.path(kUserSettings, 0)).ok());
  CREATE_GROUP_FILE(inst.session, kNoUser);
  EXPECT_EQ(file_bytes(inst.path(kUserSettings, 0)).size(), kSystemGroupFileSize);
  EXPECT_EQ(file_bytes(inst.path(kUserSettings, n)), anna);
}

TEST(UserFiles, BookFilesOfEveryTypeHoldAnEmptyDayIndex) {
  Installation inst;
  ASSERT_TRUE(dosfs::make_directory(inst.path(kUserDirectory, 3)).ok());
  CREATE_BOOK_FILE(inst.session, 7, 3);  // any other type is the task book
  const auto tasks = file_bytes(inst.path(kTaskBook, 3));
  EXPECT_EQ(tasks, std::vector<std::uint8_t>(2048, 0xFF));
}

}  // namespace
}  // namespace mrv
