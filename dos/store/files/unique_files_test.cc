/*
 * Runs the creation of DOS-named files and the directory guard against an emulated DOS machine
 * whose drive D is the installation's data directory. The program starts in D:\T and the files go
 * to the user's group directory, so a directory that was not put back shows up in current(). Busy
 * faults on the target path decide how many creation attempts fail.
 */
#include "dos/store/files/unique_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dos/runtime/base/runtime_test_support.h"
#include "platform/dos/vpc/dos_paths.h"
#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "tests/installation.h"

namespace mrv::dos {
namespace {

// A DOS client on the stand-in: its program's drive D is the data directory, its current directory D:\T.
class UniqueFilesTest : public rt::testing::RuntimeTest {
 protected:
  void SetUp() override {
    rt::Runtime& r = runtime();
    ASSERT_TRUE(vpc::map_drive(machine(), 'D', inst.data));
    // Drives count from 0 for A, so 3 is D; it has to be mapped before it is made current.
    kernel().set_current_drive(3);
    (void)kernel().make_directory("\\T");
    ASSERT_TRUE(kernel().change_directory("\\T").ok());
    inst.session.client.current_user = inst.add("ANNA");
    files.emplace(inst.session, &r);
    groups = inst.path(kGroupDirectory, inst.session.client.current_user);
    MAKE_DIRECTORY_PATH(groups);
  }
  void TearDown() override {
    // Ends the DosFiles while the runtime it points to and the session are still there.
    files.reset();
    dosfs::clear_faults();
  }
  // The kernel gives the directory without drive or leading backslash, so 3 and "T" become "D:\T".
  std::string current() {
    std::string path;
    EXPECT_TRUE(kernel().get_current_directory(0, path).ok());
    return std::string(1, static_cast<char>('A' + kernel().current_drive())) + ":\\" + path;
  }

  mrv::testing::Installation inst;
  std::optional<DosFiles> files;
  std::string groups;
};

TEST_F(UniqueFilesTest, TheDataDirectoryHasItsDosPath) {
  EXPECT_EQ(dos_path_of(*rt_, inst.data), "D:\\");
  EXPECT_EQ(dos_path_of(*rt_, inst.data + "\\GROUPS"), "D:\\GROUPS");
  // Shares the data directory's text as a prefix but is a sibling of it, so no drive covers it.
  EXPECT_EQ(dos_path_of(*rt_, inst.data + "X\\GROUPS"), std::nullopt) << "another directory beside it";
}

TEST_F(UniqueFilesTest, TheCurrentDirectoryIsPutBackAfterASuccessAndAfterTheLastTry) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "100 failed tries" : "a success");
    inst.session.file_layer.system_options = kOptionChangeToTarget;
    std::string directory = groups;
    // As many busy answers as there are tries, so that the last one fails too.
    if (fails) dosfs::set_faults({.busy_path = directory, .busy_count = kUniqueFileTries});
    HandleResult made = CREATE_UNIQUE_FILE(*files, directory, dosfs::kAttrNormal);
    EXPECT_EQ(made.ok, !fails);
    EXPECT_EQ(current(), "D:\\T");
    if (fails) {
      // After failure the caller gets its directory back unchanged, with no leftover of a chosen
      // name.
      EXPECT_EQ(directory, groups);
      EXPECT_EQ(rt_->control.LastDosError, dosfs::kAccessDenied);
      dosfs::clear_faults();
    } else {
      EXPECT_EQ(directory.substr(0, groups.size()), groups);
      EXPECT_GT(directory.size(), groups.size());
      EXPECT_EQ(rt_->control.LastDosError, 0);
    }
  }
}

TEST_F(UniqueFilesTest, TheTargetIsCurrentWhileTheGuardLives) {
  {
    CurrentDirectoryChange change(rt_.get(), groups);
    EXPECT_EQ(current(), "D:\\GROUPS");
  }
  EXPECT_EQ(current(), "D:\\T");
}

TEST_F(UniqueFilesTest, OneFailedTryOfManyIsTriedAgain) {
  std::string directory = groups;
  // Ninety-nine failures leave the hundredth and last try to succeed.
  dosfs::set_faults({.busy_path = directory, .busy_count = kUniqueFileTries - 1});
  HandleResult made = CREATE_UNIQUE_FILE(*files, directory, dosfs::kAttrNormal);
  EXPECT_TRUE(made.ok);
  EXPECT_TRUE(dosfs::host_path(directory).ok());
}

TEST_F(UniqueFilesTest, ATempFileIsOneTry) {
  std::string directory = groups;
  // One busy answer is enough to fail the first call, as there is no second try in it; that spends
  // the fault, and the next call succeeds.
  dosfs::set_faults({.busy_path = directory, .busy_count = 1});
  EXPECT_FALSE(CREATE_TEMP_FILE(*files, directory).ok);
  EXPECT_EQ(directory, groups);
  HandleResult made = CREATE_TEMP_FILE(*files, directory);
  EXPECT_TRUE(made.ok);
  EXPECT_NE(directory, groups);
}

}  // namespace
}  // namespace mrv::dos
