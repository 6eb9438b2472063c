/*
 * Checks the record reader and the word getter against profiles that are missing, filled by the
 * store's own writer, or held open by someone else. Every test starts with one added user, who is
 * also the session's current user. Where two clients take part, one writes and the other reads, so
 * the bytes have to come through the file.
 */
#include "dos/store/settings/personal_settings_access.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "tests/hold_in_child.h"
#include "tests/installation.h"

namespace mrv::dos {
namespace {

class PersonalSettingsAccessTest : public ::testing::Test {
 protected:
  void SetUp() override { user = inst.session.client.current_user = inst.add("ANNA"); }
  std::string profile() { return inst.path(kUserSettings, user); }

  mrv::testing::Installation inst;
  // Built from inst.session, so it must stay declared after inst.
  DosFiles files{inst.session};
  int user = 0;
};

TEST_F(PersonalSettingsAccessTest, AUserWithoutAProfileFileReadsAsZeros) {
  dosfs::remove(profile());
  PersonalSettings record;
  // Filled with 0xAA so that the zeros found below can only come from the reader.
  std::fill_n(reinterpret_cast<std::uint8_t*>(&record), sizeof record, 0xAA);
  EXPECT_EQ(READ_PERSONAL_SETTINGS(files, user, record), 0);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  EXPECT_TRUE(std::all_of(bytes, bytes + sizeof record, [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(GET_PERSONAL_SETTING(files, user, 4), 0);
  EXPECT_EQ(inst.ui.count("message"), 0);
  EXPECT_FALSE(dosfs::host_path(profile()).ok()) << "not created";
}

TEST_F(PersonalSettingsAccessTest, TheWindowedClientsRecordComesBackWordForWord) {
  auto windowed = inst.another_client();
  windowed->session.client.current_user = user;
  PersonalSettings written{};
  auto* bytes = reinterpret_cast<std::uint8_t*>(&written);
  // Ten different bytes, 0x11 to 0xAA, make a shifted or swapped word show: bytes 0 and 1 give
  // 0x2211.
  for (int i = 0; i < 10; ++i) bytes[i] = static_cast<std::uint8_t>(0x11 * (i + 1));
  written.print_bits = 1;
  written.display_flags = kTextButtons;
  {
    // The inner block ends this SharedFile's life before the record is read back.
    SharedFile file = OPEN_DATA_FILE(windowed->session, kUserSettings, user, dosfs::kReadWrite | dosfs::kDenyWrite);
    ASSERT_TRUE(WRITE_PERSONAL_DEFAULTS(windowed->session, file.handle(), written));
  }
  PersonalSettings read;
  EXPECT_EQ(READ_PERSONAL_SETTINGS(files, user, read), 1);
  EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);
  // Entries 0 and 6 stand for the word numbers just outside 1..5, which must give 0.
  const std::uint16_t words[] = {0, 0x2211, 0x4433, 0x6655, 0x8877, 0xAA99, 0};
  for (int n = 0; n <= 6; ++n) EXPECT_EQ(GET_PERSONAL_SETTING(files, user, n), words[n]) << "word " << n;
}

TEST_F(PersonalSettingsAccessTest, WhatTheDosClientWritesTheWindowedClientReads) {
  PersonalSettings written{};
  written.option_bits = kFilterFyiNamedDays;
  written.polling_interval = 42;
  {
    SharedFile file = OPEN_DATA_FILE(inst.session, kUserSettings, user, dosfs::kReadWrite | dosfs::kDenyWrite);
    ASSERT_TRUE(WRITE_PERSONAL_DEFAULTS(inst.session, file.handle(), written));
  }
  auto windowed = inst.another_client();
  PersonalSettings read;
  ASSERT_TRUE(read_user_personal_settings(windowed->session, user, read));
  EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);
}

TEST_F(PersonalSettingsAccessTest, AProfileHeldExclusivelyIsNotReadAsMissing) {
  // With deny-all the open meets a sharing conflict, which must end in an exception and a message
  // naming the file, not in the quiet 0 of a missing profile.
  mrv::testing::HoldInChild holder(profile(), dosfs::kReadWrite | dosfs::kDenyAll);
  ASSERT_TRUE(holder.ok());
  PersonalSettings record;
  EXPECT_THROW(READ_PERSONAL_SETTINGS(files, user, record), FatalStoreError);
  ASSERT_EQ(inst.ui.count("message"), 1);
  EXPECT_EQ(inst.ui.events[0].second_line, profile());
}

}  // namespace
}  // namespace mrv::dos
