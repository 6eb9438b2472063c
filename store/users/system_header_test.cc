/*
 * Drives LOAD_SYSTEM_HEADER and one of the option setters against the files of a test
 * installation, and compares both the session's directory and the bytes on disk. The Installation
 * member has already loaded the header once when a test body starts, so a test changes the files
 * through put_header or put_record and loads again.
 */
#include "store/users/system_header.h"

#include <gtest/gtest.h>

#include "store/users/access_rights.h"
#include "store/dates/day_number.h"
#include "store/base/errors.h"
#include "store/users/groups.h"
#include "store/users/name_table.h"
#include "store/users/namestr_check.h"
#include "tests/installation.h"

namespace mrv {
namespace {

using testing::file_bytes;
using testing::Installation;
using testing::put_record;
using testing::record_at;

class LoadSystemHeader : public ::testing::Test {
 protected:
  std::string names() { return inst.path(kNameFile, 0); }
  std::string system_groups() { return inst.path(kUserSettings, 0); }
  SystemHeader header_in_file() { return record_at<SystemHeader>(names(), 0); }
  void put_header(const SystemHeader& h) { put_record(names(), 0, h); }

  Installation inst;
};

TEST_F(LoadSystemHeader, BringsAFreshInstallationUp) {
  EXPECT_EQ(header_in_file().initialised_mark, 1);
  const auto c000 = file_bytes(system_groups());
  ASSERT_EQ(c000.size(), kSystemGroupFileSize);
  const GroupEntry directory = record_at<GroupEntry>(system_groups(), kSystemListsOffset);
  EXPECT_EQ(directory.flags, kDirectoryListFlags);
  EXPECT_EQ(field_text(directory.name), "$[DIRECTORY]");
  EXPECT_EQ(directory.hash, NAME_HASH("$[DIRECTORY]"));
  // Every other record is zero; the default table holds the installation's default word.
  for (std::uint32_t i = 0; i < kSystemListsOffset; ++i) ASSERT_EQ(c000[i], 0) << i;
  const AccessTable table = record_at<AccessTable>(system_groups(), kDefaultAccessTableOffset);
  for (auto word : table) ASSERT_EQ(word, kRightsBuiltInDefault);
  EXPECT_EQ(inst.session.directory.settings.default_access, 0x0226);
  EXPECT_EQ(inst.session.directory.settings.default_top_hour, 7);
  EXPECT_EQ(inst.session.users, &inst.session.directory);
}

TEST_F(LoadSystemHeader, ASecondLoadTruncatesNothing) {
  // Without any user the bring-up runs again, but over the group file that is there.
  ASSERT_EQ(ADD_GROUP(inst.session, 0, "$EVERYONE", kGroupSystemWide, nullptr), 1201);
  const auto before = file_bytes(system_groups());
  // No user exists, so the group file is created and the default access table written again; equal
  // bytes show that the $EVERYONE entry survives and the same word goes in.
  LOAD_SYSTEM_HEADER(inst.session);
  EXPECT_EQ(file_bytes(system_groups()), before);

  const int n = inst.add("ANNA");
  const auto activity = file_bytes(inst.path(kActivityFile, n));
  const auto groups = file_bytes(system_groups());
  // With ANNA active the load takes the other path, and neither her activity file nor the system's
  // group file may change.
  LOAD_SYSTEM_HEADER(inst.session);
  EXPECT_EQ(file_bytes(inst.path(kActivityFile, n)), activity);
  EXPECT_EQ(file_bytes(system_groups()), groups);
  EXPECT_TRUE(check_namestr_file(inst.data).empty());
}

TEST_F(LoadSystemHeader, TakesTheSettingsAndTheDefaultsForZeroFields) {
  SystemHeader h = header_in_file();
  h.default_top_hour = 9;
  // Two bits of word C are set and the availability bit is left out, so both outcomes of the flags
  // are seen below.
  h.options_c = kOptionLastFirst | kOptionStatusLine;
  h.range_start = DosDate{1, 6, 2024};
  h.level_code = 1;
  put_field_text(h.server_name, "HEADOFFICE");
  put_header(h);
  LOAD_SYSTEM_HEADER(inst.session);
  const HeaderSettings& s = inst.session.directory.settings;
  EXPECT_EQ(s.default_top_hour, 9);
  EXPECT_TRUE(s.last_first_order && s.status_line_option && !s.availability_publishing);
  EXPECT_EQ(s.server_name, "HEADOFFICE");
  EXPECT_TRUE(s.wan_exchange);
  EXPECT_EQ(inst.session.range.start, (DosDate{1, 6, 2024}));
  EXPECT_EQ(inst.session.range.length_code, 1);
  EXPECT_EQ(inst.session.range.start_day, GET_DAY_NUMBER(DosDate{1, 6, 2024}));
  EXPECT_EQ(header_in_file().default_access, 0);  // 550 stands in for 0 in memory only
}

TEST_F(LoadSystemHeader, SetsTheInitialisedMarkAtOnceEvenWhenTheLoadFailsLater) {
  SystemHeader h = header_in_file();
  h.initialised_mark = 0;
  h.initials_head = 7;  // a user who is not allocated: a damaged initials chain
  put_header(h);
  // The damaged chain stops the load after the mark has been written.
  EXPECT_THROW(LOAD_SYSTEM_HEADER(inst.session), FatalStoreError);
  EXPECT_EQ(header_in_file().initialised_mark, 1);
}

TEST_F(LoadSystemHeader, AShortHeaderIsFatal) {
  auto h = dosfs::open(names(), 0x12);
  ASSERT_TRUE(h.ok());
  ASSERT_TRUE(dosfs::seek(h.value, 100, dosfs::kFromStart).ok());
  ASSERT_TRUE(dosfs::write(h.value, {}).ok());  // cuts the file at 100 bytes
  dosfs::close(h.value);
  // The header read now brings 100 bytes, which CHECK_HEADER_READ refuses.
  EXPECT_THROW(LOAD_SYSTEM_HEADER(inst.session), FatalStoreError);
  EXPECT_EQ(inst.ui.last("message")->text, "Error: Cannot READ NAMESTR.DAT");
}

TEST_F(LoadSystemHeader, AddsTheDirectoryListWhenAnInstallationWithUsersIsFirstLoaded) {
  inst.add("ANNA");
  SystemHeader h = header_in_file();
  h.initialised_mark = 0;
  put_header(h);
  // Wipes the list's record, so that finding it again proves the load added it; ANNA keeps the
  // load off the path for a fresh installation.
  put_record(system_groups(), kSystemListsOffset, GroupRecord{});
  LOAD_SYSTEM_HEADER(inst.session);
  EXPECT_EQ(field_text(record_at<GroupEntry>(system_groups(), kSystemListsOffset).name), "$[DIRECTORY]");
}

TEST_F(LoadSystemHeader, TheOneTimeTableSetUpKeepsUsersThatAnotherClientAddedMeanwhile) {
  const int anna = inst.add("ANNA");
  auto other = inst.another_client();
  SystemHeader h = header_in_file();
  h.options_b = 0;  // the tables are not set up yet
  put_header(h);
  int added_meanwhile = 0;
  // Between the load's close and its table set-up, another client adds a user.
  inst.session.hooks.create_dirstr = [&](Session&) {
    AddUserOptions options;
    options.name = "BERT";
    options.quiet = true;
    added_meanwhile = ADD_USER(other->session, options);
  };
  LOAD_SYSTEM_HEADER(inst.session);
  ASSERT_NE(added_meanwhile, 0);
  const SystemHeader after = header_in_file();
  EXPECT_TRUE(after.options_b & kOptionAccessTablesSet);
  // User n has bit (n - 1) % 8 of byte (n - 1) / 8: user 10 is bit 1 of byte 1. A header written
  // from the old copy would have lost BERT's bit.
  EXPECT_TRUE(after.user_bitmap[(added_meanwhile - 1) / 8] & (1 << ((added_meanwhile - 1) % 8)));
  EXPECT_TRUE(after.user_bitmap[(anna - 1) / 8] & (1 << ((anna - 1) % 8)));
  EXPECT_TRUE(check_namestr_file(inst.data).empty());
}

TEST_F(LoadSystemHeader, OptionTenFollowsItsFlagInverted) {
  // This call comes first because false sets the bit, which gives the second call a bit to clear.
  SET_SYSTEM_OPTION_10(inst.session, false);
  EXPECT_TRUE(header_in_file().options_c & kOptionStatusLine);
  SET_SYSTEM_OPTION_10(inst.session, true);
  EXPECT_FALSE(header_in_file().options_c & kOptionStatusLine);
}

}  // namespace
}  // namespace mrv
