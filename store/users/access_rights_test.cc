/*
 * Runs the access table calls against a test installation with two users and compares their
 * answers with the bytes left in the files. Several tests first shorten a user's settings file,
 * because the interesting rules concern tables that are partly or wholly absent. The default table
 * is given words unlike the built-in default there, so that an answer shows which table it came
 * from.
 */
#include "store/users/access_rights.h"

#include <gtest/gtest.h>

#include "tests/installation.h"

namespace mrv {
namespace {

using testing::file_bytes;
using testing::Installation;
using testing::record_at;

// Shortens the file by seeking to the new length and writing zero bytes, which under DOS sets the
// end of the file at the current position.
void cut_file(const std::string& path, std::uint32_t length) {
  auto h = dosfs::open(path, 0x12);
  ASSERT_TRUE(h.ok());
  ASSERT_TRUE(dosfs::seek(h.value, static_cast<std::int32_t>(length), dosfs::kFromStart).ok());
  ASSERT_TRUE(dosfs::write(h.value, {}).ok());
  dosfs::close(h.value);
}

// Each test gets its own installation, and the numbers given to the two users are used instead of
// fixed ones.
class AccessRights : public ::testing::Test {
 protected:
  AccessRights() {
    anna = inst.add("ANNA");
    bob = inst.add("BOB");
  }
  Installation inst;
  int anna = 0;
  int bob = 0;
};

TEST(AccessRightsOffsets, TablesLieInUserZerosFileForNoUserAndInTheirOwnersOtherwise) {
  EXPECT_EQ(ACCESS_TABLE_OFFSET(0, 1), 20304u);
  EXPECT_EQ(ACCESS_TABLE_OFFSET(-1, 2), 20306u);
  // Entry 1200 is the last one: (1200 - 1) * 2 = 2398 bytes after the start.
  EXPECT_EQ(ACCESS_TABLE_OFFSET(5, 1200), 572u + 2398u);
  EXPECT_EQ(ACCESS_TABLE_OFFSET(5, 0), 572u);
}

TEST_F(AccessRights, OwnBookAndGroupsNeedNoFile) {
  EXPECT_EQ(GET_ACCESS_RIGHTS(inst.session, 5, 5), kRightsOwnBook);  // user 5 has no files at all
  // 1201 lies just above the last user number, and the answer 0 comes before any file is opened.
  EXPECT_EQ(GET_ACCESS_RIGHTS(inst.session, 5, 1201), 0);
}

TEST_F(AccessRights, TheWordsOfANewInstallationAreTheDefaultAndSetWordsStay) {
  EXPECT_EQ(GET_ACCESS_RIGHTS(inst.session, anna, bob), kRightsBuiltInDefault);
  EXPECT_EQ(SET_ACCESS_RIGHTS(inst.session, anna, bob, 0x0006), 1);
  EXPECT_EQ(GET_ACCESS_RIGHTS(inst.session, anna, bob), 0x0006);
  EXPECT_EQ(GET_ACCESS_RIGHTS(inst.session, bob, anna), kRightsBuiltInDefault);
  // The word 0 passed here is replaced by the own-book word, which the next line finds in the
  // file.
  SET_ACCESS_RIGHTS(inst.session, anna, anna, 0);
  EXPECT_EQ(record_at<AccessTable>(inst.path(kUserSettings, anna), 572)[anna - 1], kRightsOwnBook);
  EXPECT_EQ(SET_ACCESS_RIGHTS(inst.session, 77, anna, 1), 0);  // no group file: nothing stored, no message
  EXPECT_EQ(inst.ui.count("message"), 0);
}

TEST_F(AccessRights, AShortTableAnswersWithTheDefaultTablesEntryAndIsMadeFromIt) {
  // 0x0002 differs from the built-in 0x0226, so finding it in Anna's table proves that it was
  // copied from the default table.
  SET_ACCESS_RIGHTS(inst.session, 0, bob, 0x0002);
  const std::string file = inst.path(kUserSettings, anna);
  // Ending one byte after the entry's offset is as short as ending before it.
  for (std::uint32_t length : {100u, ACCESS_TABLE_OFFSET(anna, bob) + 1}) {
    // The previous pass has made the table whole again, so each length starts from a full file.
    cut_file(file, length);
    EXPECT_EQ(GET_ACCESS_RIGHTS(inst.session, anna, bob), 0x0002) << length;
    EXPECT_EQ(record_at<AccessTable>(file, 572)[bob - 1], 0x0002) << length;
    EXPECT_EQ(file_bytes(file).size(), 572u + 2400u);
  }
}

TEST_F(AccessRights, AShortTableIsReadWholeFromTheDefaultTable) {
  SET_ACCESS_RIGHTS(inst.session, 0, bob, 0x0004);
  // Ten bytes end long before offset 572, the case in which reading the table also writes it.
  cut_file(inst.path(kUserSettings, anna), 10);
  AccessTable table;
  READ_ACCESS_TABLE(inst.session, anna, table);
  EXPECT_EQ(table[bob - 1], 0x0004);
  EXPECT_EQ(record_at<AccessTable>(inst.path(kUserSettings, anna), 572)[bob - 1], 0x0004);
}

TEST_F(AccessRights, SettingAnEntryBeyondAShortFileExtendsItWithZeros) {
  const std::string file = inst.path(kUserSettings, anna);
  cut_file(file, 10);
  SET_ACCESS_RIGHTS(inst.session, anna, 1200, 0x0100);
  const auto bytes = file_bytes(file);
  ASSERT_EQ(bytes.size(), 572u + 2400u);
  // Entry 1200 starts at 572 + 2398 = 2970, so each byte from the cut up to there must be filler.
  for (std::size_t i = 10; i < 572 + 2398; ++i) ASSERT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(record_at<AccessTable>(file, 572)[1199], 0x0100);
}

TEST_F(AccessRights, NoUserLoggedOnWorksOnTheDefaultTableNeverOnAUsersFile) {
  const auto anna_before = file_bytes(inst.path(kUserSettings, anna));
  SET_ACCESS_RIGHTS(inst.session, kNoUser, bob, 0x1234);
  EXPECT_EQ(record_at<AccessTable>(inst.path(kUserSettings, 0), kDefaultAccessTableOffset)[bob - 1], 0x1234);
  EXPECT_EQ(file_bytes(inst.path(kUserSettings, anna)), anna_before);
  inst.session.client.current_user = bob;
  // Anna is passed as b, yet the word comes back from Bob's entry, because he is the current user.
  EXPECT_EQ(GET_ACCESS_RIGHTS(inst.session, kNoUser, anna), 0x1234);  // b becomes the current user
}

TEST_F(AccessRights, TheDefaultTablesLockOutBitIsMirroredIntoTheDirectoryEntry) {
  std::vector<std::pair<int, bool>> calls;
  inst.session.hooks.set_dir_lockout_flag = [&](Session&, int user, bool locked) { calls.emplace_back(user, locked); };
  SET_ACCESS_RIGHTS(inst.session, 0, bob, 0x0800 | 0x0002);
  SET_ACCESS_RIGHTS(inst.session, 0, bob, 0x0002);
  // A lock-out bit set in a user's own table must not reach the hook, so the expected list has two
  // calls, not three.
  SET_ACCESS_RIGHTS(inst.session, anna, bob, 0x0800);
  EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{bob, true}, {bob, false}}));
}

}  // namespace
}  // namespace mrv
