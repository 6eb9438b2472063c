// The PersonalSettings record in a user's c.001: read and written at offset 0, the profile area cleared, the
// set-up defaults.
#include "win/shell/personal/personal_settings.h"

#include <gtest/gtest.h>

#include <vector>

#include "store/files/opener.h"
#include "tests/installation.h"

namespace mrv::shell {
namespace {

using testing::file_bytes;

class PersonalSettingsTest : public ::testing::Test {
 protected:
  // inst has to stay the first member: members are initialised in declaration order, and both
  // smith and c001 call into it.
  testing::Installation inst;
  int smith = inst.add("SMITH");
  std::string c001 = inst.path(kUserSettings, smith);
};

TEST_F(PersonalSettingsTest, RecordRoundTripAtOffsetZero) {
  PersonalSettings record{};
  record.polling_interval = 30;
  record.display_flags = kTextButtons;
  {
    // The inner block ends the SharedFile's life before the file is read back by its path.
    SharedFile f = OPEN_DATA_FILE(inst.session, kUserSettings, smith, dosfs::kReadWrite | dosfs::kDenyWrite);
    ASSERT_TRUE(WRITE_PERSONAL_DEFAULTS(inst.session, f.handle(), record));
  }
  const auto bytes = file_bytes(c001);
  ASSERT_GE(bytes.size(), 572u);
  // Fixed byte positions pin the stored layout; a field that moved would still survive the round
  // trip below, but not these checks.
  EXPECT_EQ(bytes[368], 30);
  EXPECT_EQ(bytes[374], kTextButtons);
  PersonalSettings back;
  ASSERT_TRUE(read_user_personal_settings(inst.session, smith, back));
  EXPECT_EQ(back.polling_interval, 30);
}

TEST_F(PersonalSettingsTest, ClearProfileAreaLeavesTheRest) {
  // 7000 bytes reach 460 past the 6540 byte area, so byte 6540 is the first that must keep its
  // 0xAB.
  const std::vector<std::uint8_t> junk(7000, 0xAB);
  testing::patch_file(c001, 0, junk);
  {
    SharedFile f = OPEN_DATA_FILE(inst.session, kUserSettings, smith, dosfs::kReadWrite | dosfs::kDenyWrite);
    ASSERT_TRUE(CLEAR_PROFILE_FILE(inst.session, f.handle()));
  }
  const auto bytes = file_bytes(c001);
  ASSERT_GE(bytes.size(), 7000u);
  for (std::size_t i = 0; i < kProfileAreaSize; ++i) ASSERT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(bytes[kProfileAreaSize], 0xAB);
}

TEST_F(PersonalSettingsTest, CreateUserProfileClearsIt) {
  testing::patch_file(c001, 0, std::vector<std::uint8_t>(600, 0x11));
  // The call returns nothing, so the bytes in the file are the only evidence that the clearing
  // worked.
  CREATE_USER_PROFILE(inst.session, smith);
  const auto bytes = file_bytes(c001);
  for (std::size_t i = 0; i < 600; ++i) ASSERT_EQ(bytes[i], 0) << i;
}

TEST(PersonalSetUp, OnlyOnce) {
  PersonalSettings record{};
  EXPECT_TRUE(set_up_personal_settings(record));
  EXPECT_EQ(record.option_bits, 0x000E);
  EXPECT_EQ(record.polling_interval, 15);
  // A changed interval has to survive the second call, which returns at the set-up mark before it
  // writes anything.
  record.polling_interval = 60;
  EXPECT_FALSE(set_up_personal_settings(record));
  EXPECT_EQ(record.polling_interval, 60);
}

}  // namespace
}  // namespace mrv::shell
