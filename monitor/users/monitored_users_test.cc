/*
 * Runs both ways of finding the monitored users against an installation with two known names. The
 * tests check the returned users, the exact message texts and, for the first user, what was
 * written to his settings block. User files are made in the installation's temporary directory and
 * passed by full path, so the first path tried already matches.
 */
#include <gtest/gtest.h>

#include "monitor/settings/notification_settings.h"
#include "monitor/users/monitored_users.h"
#include "store/files/file_check.h"
#include "tests/installation.h"

namespace mrv::monitor {
namespace {

using mrv::testing::Installation;

class MonitoredUsers : public ::testing::Test {
 protected:
  Installation inst;
  int anna = inst.add("ANNA BERG");
  int carl = inst.add("CARL DAHL");
  MonitorFiles files{inst.session, [] { return std::int64_t{0}; }};

  std::string write_user_file(const std::string& text) {
    const std::string path = inst.temp.path() + "/office.usr";
    EXPECT_TRUE(dosfs::create_whole(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())).ok());
    return path;
  }
};

TEST_F(MonitoredUsers, TheSingleUserTakesHisBlockAndTheOverrideIsWrittenBack) {
  // The lower-case name also shows that case does not matter. The letters "AQ" clear the two
  // lowest alarm bits: 0xFFFF becomes 0xFFFC.
  auto result = take_single_user(files, "anna berg", std::string_view("AQ"));
  ASSERT_EQ(result.failure, "");
  ASSERT_EQ(result.users.size(), 1u);
  EXPECT_EQ(result.users[0].number, anna);
  EXPECT_EQ(result.users[0].alarm_mask, 0xFFFC);
  // Reads the block again from the file, which proves the override was saved and not just set in
  // the returned user.
  auto masks = get_masks(files, anna);
  ASSERT_TRUE(masks);
  EXPECT_EQ(masks->alarm, 0xFFFC);
}

TEST_F(MonitoredUsers, AnUnknownSingleUserEndsTheStart) {
  auto result = take_single_user(files, "nobody", std::nullopt);
  EXPECT_EQ(result.failure, "User name 'NOBODY' is not a valid user.\r\n Run the DOS Marovane and add this user.");
}

TEST_F(MonitoredUsers, UnknownNamesInTheFileAreSkippedAndLaterUsersGetTheirOwnMasks) {
  // The unknown "zed" stands between two valid names, so the test shows that reading goes on after
  // a skipped one. The closing 0x1A byte must yield neither a user nor a warning.
  const std::string path = write_user_file("anna berg:/Psecret\r\nzed:\r\ncarl dahl:\r\n\x1a");
  auto result = read_user_file(files, path);
  ASSERT_EQ(result.failure, "");
  ASSERT_EQ(result.users.size(), 2u);
  EXPECT_EQ(result.users[0].password, "secret");
  EXPECT_EQ(result.users[1].number, carl);
  // A later user has 0xEFBF, not the 0xEFFF that a new MonitoredUser starts with.
  EXPECT_EQ(result.users[1].notify_mask, 0xEFBF);
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_EQ(result.warnings[0], "User name 'ZED' in user name file " + path + " is not valid.");
  EXPECT_EQ(users_menu_text(result.users[0]), "Users [ANNA BERG]...");
}

TEST_F(MonitoredUsers, AnEleventhNameEndsTheStart) {
  std::string text;
  // Two names alternate over eleven lines, so repeated names count towards the limit each time
  // they appear.
  for (int i = 0; i < 11; ++i) text += (i % 2 ? "carl dahl\n" : "anna berg\n");
  const std::string path = write_user_file(text);
  auto result = read_user_file(files, path);
  EXPECT_EQ(result.failure, "User name file " + path + " contains too many user names.");
  // The ten users accepted before the failure are still in the result.
  EXPECT_EQ(result.users.size(), 10u);
}

// Two different failures: no path could be read, and a file was read but its one name is unknown.
TEST_F(MonitoredUsers, MissingAndEmptyFiles) {
  EXPECT_EQ(read_user_file(files, "/no/such/file").failure, "Could not open user name file /no/such/file.");
  const std::string path = write_user_file("zed\n");
  EXPECT_EQ(read_user_file(files, path).failure, "User name file " + path + " did not contain any valid user names.");
}

}  // namespace
}  // namespace mrv::monitor
