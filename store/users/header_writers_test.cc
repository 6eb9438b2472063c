/*
 * Checks each header writer by reading namestr.dat back after the call. The tests look both at the
 * fields that should change and at those that must stay, including a user whom another client
 * added in the meantime.
 */
#include "store/users/header_writers.h"

#include <gtest/gtest.h>

#include "store/base/bitmap.h"
#include "store/users/passwords.h"
#include "tests/installation.h"

namespace mrv {
namespace {

using testing::Installation;
using testing::record_at;

class HeaderWriters : public ::testing::Test {
 protected:
  // Reads the file anew at each call, so the checks see what was written and not the session's
  // copy; a header kept in a variable has to be fetched again after a store.
  SystemHeader header() { return record_at<SystemHeader>(inst.path(kNameFile, 0), 0); }
  Installation inst;
};

TEST_F(HeaderWriters, StoreOnlyTheirFieldsOnAFreshHeaderSoOtherClientsUsersStay) {
  auto other = inst.another_client();
  AddUserOptions options;
  options.name = "BERT";
  options.quiet = true;
  // Added through the other client, so the first session's header does not know this user until
  // the writer reads it fresh.
  const int bert = ADD_USER(other->session, options);
  STORE_WAN_TEXTS(inst.session, "A POST OFFICE NAME LONGER THAN 33 CHARS", "TWO", std::nullopt, "FOUR");
  const SystemHeader h = header();
  EXPECT_TRUE(TEST_BIT(h.user_bitmap, bert - 1));
  // The name is cut to the 33 characters that fit before the closing zero.
  EXPECT_EQ(field_text(h.server_name), "A POST OFFICE NAME LONGER THAN 33");
  EXPECT_EQ(field_text(h.wan_text2), "TWO");
  EXPECT_EQ(field_text(h.wan_text3), "");
  EXPECT_EQ(field_text(h.wan_text4), "FOUR");
}

TEST_F(HeaderWriters, TheGatewayTakesTheTimeZoneOnlyWhenAsked) {
  STORE_GATEWAY_NAME(inst.session, "GATE", 5);
  EXPECT_EQ(field_text(header().gateway_name), "GATE");
  // The 5 given above is ignored without the flag.
  EXPECT_EQ(header().time_zone_hours, 0);
  STORE_GATEWAY_NAME(inst.session, "GATE", -5, true);
  EXPECT_EQ(header().time_zone_hours, -5);
}

TEST_F(HeaderWriters, PasswordsGoWhereGivenAndTheFourthRaisesItsFlag) {
  const SystemHeader before = header();
  StoredPassword global{};
  global[0] = kPasswordHashV1;
  global[9] = 0x5A;
  HeaderPasswords passwords;
  passwords.global = &global;
  STORE_SYSTEM_HEADER(inst.session, before.reserved_text1, before.reserved_text2, before.installation, passwords);
  SystemHeader h = header();
  EXPECT_EQ(h.global_password[9], 0x5A);
  // Only the global password was given, so the flag stays down until the fourth one is passed
  // below.
  EXPECT_EQ(h.password_flags, 0);
  EXPECT_EQ(std::memcmp(h.installation, before.installation, 10), 0);
  passwords.fourth = &global;
  STORE_SYSTEM_HEADER(inst.session, before.reserved_text1, before.reserved_text2, before.installation, passwords);
  h = header();
  EXPECT_EQ(h.password_flags, 1);
  EXPECT_EQ(h.fourth_password[0], kPasswordHashV1);
}

TEST_F(HeaderWriters, TheInstalledRangeStartsOnTheFirstAndMayKeepTheOldStart) {
  SET_INSTALLED_RANGE(inst.session, DosDate{17, 9, 2025}, 2, true);
  SystemHeader h = header();
  EXPECT_EQ(h.range_start, (DosDate{1, 9, 2025}));
  EXPECT_EQ(h.previous_range_start, (DosDate{1, 1, 2025}));
  EXPECT_EQ(h.level_code, 2);
  EXPECT_EQ(inst.session.range.start, (DosDate{1, 9, 2025}));
  EXPECT_EQ(inst.session.range.length_code, 2);
  // Without a new start both dates stay and only the level code changes.
  SET_INSTALLED_RANGE(inst.session, std::nullopt, 4);
  h = header();
  EXPECT_EQ(h.range_start, (DosDate{1, 9, 2025}));
  EXPECT_EQ(h.previous_range_start, (DosDate{1, 1, 2025}));
  EXPECT_EQ(h.level_code, 4);
}

}  // namespace
}  // namespace mrv
