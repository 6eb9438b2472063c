/*
 * Checks the life of the scratch group index on a test installation: a selection makes the file, a
 * second request within it changes nothing, and the file is gone after a normal end, a fatal end,
 * or the end of a DosFiles that still has it. The path is copied out while the index exists,
 * because dropping it clears the stored one.
 */
#include "dos/store/files/scratch_group.h"

#include <gtest/gtest.h>

#include <string>

#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "tests/installation.h"

namespace mrv::dos {
namespace {

class ScratchGroupTest : public ::testing::Test {
 protected:
  void SetUp() override { user = inst.session.client.current_user = inst.add("ANNA"); }
  bool exists(const std::string& path) { return dosfs::host_path(path).ok(); }
  const GroupFileState& state() const { return inst.session.group_files; }

  mrv::testing::Installation inst;
  int user = 0;
};

TEST_F(ScratchGroupTest, EachSelectionOfARunGetsAFreshIndexThatGoesWithIt) {
  DosFiles files(inst.session);
  std::string paths[2];
  for (std::string& path : paths) {
    {
      ScratchGroupSelection selection(files, user);
      path = state().guest_index_path;
      ASSERT_FALSE(path.empty());
      EXPECT_TRUE(exists(path));
      // A second request while the index exists must keep the file already in use.
      OPEN_SCRATCH_GROUP_INDEX(files);
      EXPECT_EQ(state().guest_index_path, path) << "made once";
    }
    EXPECT_FALSE(exists(path));
    EXPECT_FALSE(state().guest_index_exists);
    EXPECT_TRUE(state().guest_index_path.empty());
    EXPECT_FALSE(inst.session.directory.name_list_stale) << "the name list was rebuilt";
  }
  EXPECT_NE(paths[0], paths[1]);
}

TEST_F(ScratchGroupTest, AFatalEndDeletesTheIndex) {
  std::string path;
  const auto fatal_end = [&] {
    DosFiles files(inst.session);
    ScratchGroupSelection selection(files, user);
    path = state().guest_index_path;
    // The error is filled in by hand, since ABORT_ON_WRITE_ERROR throws from these fields without
    // any real write.
    files.error = {5, 9, 0};
    ABORT_ON_WRITE_ERROR(files);
  };
  EXPECT_THROW(fatal_end(), DiskFatalError);
  ASSERT_FALSE(path.empty());
  EXPECT_FALSE(exists(path));
}

TEST_F(ScratchGroupTest, ARunThatEndsWithTheIndexStillMadeDeletesIt) {
  std::string path;
  {
    DosFiles files(inst.session);
    // No selection guards this index, so its removal falls to the end of the DosFiles.
    OPEN_SCRATCH_GROUP_INDEX(files);
    path = state().guest_index_path;
    EXPECT_TRUE(exists(path));
  }
  EXPECT_FALSE(exists(path));
}

}  // namespace
}  // namespace mrv::dos
