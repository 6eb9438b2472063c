/*
 * Checks the settings block both through its functions and as raw bytes in the user's file. The
 * byte view pins the layout on disk, which a round trip through load and save alone would not
 * show. The failure cases check that a held file stays unchanged and that user 0 brings up a
 * message.
 */
#include <gtest/gtest.h>

#include "monitor/settings/notification_settings.h"
#include "store/files/opener.h"
#include "tests/installation.h"

namespace mrv::monitor {
namespace {

using mrv::testing::file_bytes;
using mrv::testing::Installation;

class Settings : public ::testing::Test {
 protected:
  Installation inst;
  int anna = inst.add("Anna Berg");
  MonitorFiles files{inst.session, [] { return std::int64_t{0}; }};
  std::string c001 = inst.path(kUserSettings, anna);

  // Gives an empty vector when the file ends before 2972 + 256 = 3228 bytes, so the caller's size
  // check fails instead of reading past the end.
  std::vector<std::uint8_t> block_bytes() {
    auto bytes = file_bytes(c001);
    if (bytes.size() < kNotificationSettingsOffset + 256) return {};
    return {bytes.begin() + kNotificationSettingsOffset, bytes.begin() + kNotificationSettingsOffset + 256};
  }
};

TEST_F(Settings, AFreshFileGetsTheNoBlockWithTheDefaults) {
  auto block = load_notification_settings(files, anna);
  ASSERT_TRUE(block);
  // Eight little-endian words: the signature 0x4F4E is stored as 'N', 'O' and the mask 0xEFFF as
  // FF EF. The last three words are kept = 1, pager_enabled = 0 and pager_kind = 1.
  const std::vector<std::uint8_t> head = {'N', 'O', 0xFF, 0xEF, 0xFF, 0xFF, 0xFF, 0xEF, 0xFF, 0xFF,
                                          1,   0,   0,    0,    1,    0};
  auto bytes = block_bytes();
  ASSERT_EQ(bytes.size(), 256u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 16), head);
  for (std::size_t i = 16; i < 256; ++i) EXPECT_EQ(bytes[i], 0) << i;
}

TEST_F(Settings, ChosenMasksAreKeptAcrossLoads) {
  // 0x0005 is kNotifyAppointments with kNotifyENotes. Both masks differ from the defaults, so a
  // load that fell back to them would be noticed.
  ASSERT_TRUE(set_masks(files, anna, {0x0005, 0x0001}));
  auto masks = get_masks(files, anna);
  ASSERT_TRUE(masks);
  EXPECT_EQ(masks->notify, 0x0005);
  EXPECT_EQ(masks->alarm, 0x0001);
}

TEST_F(Settings, AFileThatCannotBeReadIsNotOverwritten) {
  ASSERT_TRUE(set_masks(files, anna, {0x0005, 0x0001}));
  const auto before = file_bytes(c001);
  auto held = dosfs::open(c001, 0x12);  // another program holds it exclusively
  ASSERT_TRUE(held.ok());
  EXPECT_FALSE(load_notification_settings(files, anna));
  EXPECT_FALSE(set_masks(files, anna, {0xFFFF, 0xFFFF}));
  // The exclusive hold has to end before the file's bytes are read for the comparison.
  dosfs::close(held.value);
  EXPECT_EQ(file_bytes(c001), before);
}

TEST_F(Settings, UserZeroHasNoBlock) {
  // Counting from here keeps messages shown during setup out of the result.
  const auto shown = inst.ui.count("message");
  EXPECT_FALSE(load_notification_settings(files, 0));
  EXPECT_EQ(inst.ui.count("message"), shown + 1);
  EXPECT_EQ(inst.ui.events.back().text, "Error");
}

}  // namespace
}  // namespace mrv::monitor
