/*
 * Runs the user-directory functions against a temporary installation and reads namestr.dat back
 * from disk, so that a change held only in the session's memory does not pass. A test typically
 * adds users, calls the function under test, then compares the stored record, the bitmap, the name
 * lookups or the chain order. Many tests end with the two consistency checks over the data
 * directory, which catch a link or bit left wrong in a place the test did not look at.
 */
#include "store/users/accounts.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "store/users/access_rights.h"
#include "store/users/activity_check.h"
#include "store/base/bitmap.h"
#include "store/base/errors.h"
#include "store/users/name_lookup.h"
#include "store/users/name_table.h"
#include "store/users/namestr_check.h"
#include "store/users/user_records.h"
#include "tests/installation.h"

namespace mrv {
namespace {

using testing::file_bytes;
using testing::Installation;
using testing::put_record;
using testing::record_at;

// gtest builds a new fixture object for each test, so each starts with an installation of its own
// and the first user added without a preset number gets 1.
class Accounts : public ::testing::Test {
 protected:
  // The slot is found from the number alone, not through a bucket or the chain, so the record of a
  // removed user can still be read.
  UserRecord record_of(int n) { return record_at<UserRecord>(inst.path(kNameFile, 0), user_record_offset(n)); }
  SystemHeader header() { return record_at<SystemHeader>(inst.path(kNameFile, 0), 0); }
  // User numbers start at 1 and bits at 0: user 1 is bit 0, user 77 is bit 76.
  bool allocated(int n) { return TEST_BIT(header().user_bitmap, n - 1); }
  // Comparing with an empty list, not testing for emptiness, makes a failure print the faults
  // themselves.
  void expect_clean() {
    EXPECT_EQ(check_namestr_file(inst.data), Faults{});
    EXPECT_EQ(check_activity_files(inst.data), Faults{});
  }
  std::vector<int> in_order() {
    std::vector<int> order;
    for_each_user_in_order(inst.session, [&](int n) { order.push_back(n); });
    return order;
  }

  Installation inst;
};

// The table shows nine users to a directory: user 54 gives (54 - 1) / 9 + 1 = 6, so F006, and user
// 1009 gives F113. Extensions start again after 999: 1000 becomes 001 and 1200 becomes 201. Users
// 505 and 1009 are the first of F057 and F113, where the next tree begins.
TEST_F(Accounts, UsersAtTheEndsOfEveryTreeGetTheirFilesWithTheirFirstContents) {
  const struct {
    int number;
    const char* directory;  // under the temporary directory
    const char* extension;
  } users[] = {{1, "MRVDAT/F001", "001"},    {54, "MRVDAT/F006", "054"},   {505, "MRVDA1/F057", "505"},
               {1000, "MRVDA1/F112", "001"}, {1009, "MRVDA2/F113", "010"}, {1200, "MRVDA2/F134", "201"}};
  for (const auto& u : users) ASSERT_EQ(inst.add("USER " + std::to_string(u.number), u.number), u.number);
  // Number 0 leaves the choice to the allocation, which takes the lowest free number: 1 is in use,
  // so the room gets 2. It is added last so that the tables of the earlier users have to be
  // brought up to date.
  const int room = inst.add("ROOM 1", 0, true);
  EXPECT_EQ(room, 2);
  EXPECT_TRUE(inst.session.directory.names.entries[room].flags & kUserResource);

  for (const auto& u : users) {
    const std::filesystem::path dir = std::filesystem::path(inst.temp.path()) / u.directory;
    for (const char* book : {"A.", "T.", "M."}) {
      const auto bytes = file_bytes((dir / (book + std::string(u.extension))).string());
      ASSERT_EQ(bytes.size(), 2048u) << dir << book;
      for (auto b : bytes) ASSERT_EQ(b, 0xFF);
    }
    // Four bytes, all zero: the vector is built from a size, not from a list holding the value 4.
    EXPECT_EQ(file_bytes((dir / ("D." + std::string(u.extension))).string()), std::vector<std::uint8_t>(4));
    const std::string activity = (dir / ("N." + std::string(u.extension))).string();
    ASSERT_EQ(file_bytes(activity).size(), 512u);
    const ActivityHeader h = record_at<ActivityHeader>(activity, 0);
    EXPECT_EQ(h.flags, 0);
    EXPECT_EQ(h.options.quick_alarm, 0xFFFF);
    EXPECT_EQ(h.options.lead_minutes, 5);
    EXPECT_EQ(h.options.option_byte, 0);
    // 0x0006 is kUserOptionLookAheadOff with kUserOptionVerifyPassword.
    EXPECT_EQ(h.options.option_bits, 0x0006);
    EXPECT_EQ(h.free_head, 32u);
    // The 15 nodes of a new file form one free chain in file order: 32 leads to 64, and so on up
    // to 480, whose link is 0. The last node ends at 480 + 32 = 512, the file size tested above.
    for (int i = 0; i < 15; ++i)
      EXPECT_EQ(record_at<ActivityNode>(activity, 32 + 32 * i).next, i < 14 ? 32u + 32 * (i + 1) : 0u);
    const std::string groups = (dir / ("C." + std::string(u.extension))).string();
    ASSERT_EQ(file_bytes(groups).size(), 6540u);
    EXPECT_EQ(record_at<AccessTable>(groups, kAccessTableOffset)[0], kRightsBuiltInDefault);
  }
  // The resource added last was written into user 1200's table, and into the default table.
  EXPECT_EQ(GET_ACCESS_RIGHTS(inst.session, 1200, room), kRightsBuiltInDefault);
  EXPECT_EQ(GET_ACCESS_RIGHTS(inst.session, 0, room), kRightsBuiltInDefault);
  expect_clean();
}

// The hash takes in the user number, the kind of field and the installation, so a check must pass
// the same three values that were used when the password was stored.
TEST_F(Accounts, ANewRecordStoresItsPasswordsHashedWithItsNumber) {
  const int n = WRITE_NEW_USER_RECORD(inst.session, "ANNA", 0, ClearPassword(std::string_view("OPEN")),
                                      ClearPassword(std::string_view("LOOK")), 42, 7);
  ASSERT_EQ(n, 1);
  const UserRecord r = record_of(n);
  const auto& installation = inst.session.directory.header.installation;
  EXPECT_EQ(field_text(r.name), "ANNA");
  EXPECT_EQ(r.number, n);
  EXPECT_EQ(r.hash, NAME_HASH("ANNA"));
  EXPECT_EQ(r.extension, 42);
  EXPECT_EQ(r.dir_id, 7u);
  EXPECT_EQ(r.created, testing::kTestNow.date);
  EXPECT_NE(std::string_view(reinterpret_cast<const char*>(r.password), 4), "OPEN");
  EXPECT_TRUE(PASSWORD_MATCHES(r.password, ClearPassword(std::string_view("OPEN")), n, PasswordField::kUser, installation));
  // The guest password must not open the user's own field; a mix-up of the two arguments would
  // show here.
  EXPECT_FALSE(PASSWORD_MATCHES(r.password, ClearPassword(std::string_view("LOOK")), n, PasswordField::kUser, installation));
  EXPECT_TRUE(PASSWORD_MATCHES(r.guest_password, ClearPassword(std::string_view("LOOK")), n, PasswordField::kGuest,
                               installation));
}

// Blanks around the name and the case of its letters do not get it past the test, but the whole
// name must match: SYSMANAGERS, one letter longer, is accepted.
TEST_F(Accounts, TheWritersRefuseTheReservedLogOnNameInAnyCase) {
  const int john = inst.add("JOHN");
  EXPECT_EQ(WRITE_NEW_USER_RECORD(inst.session, "  sysManager ", 0, {}, {}, 0, 0), 0);
  EXPECT_EQ(WRITE_NEW_USER_RECORD(inst.session, "", 0, {}, {}, 0, 0), 0);
  // The rename has to refuse the name as well, and the record must still read JOHN afterwards.
  EXPECT_EQ(RENAME_USER_RECORD(inst.session, john, "SYSMANAGER"), 0);
  EXPECT_EQ(field_text(record_of(john).name), "JOHN");
  EXPECT_NE(WRITE_NEW_USER_RECORD(inst.session, "SYSMANAGERS", 0, {}, {}, 0, 0), 0);
}

TEST_F(Accounts, ATakenNameOrPresetNumberIsRefused) {
  const int john = inst.add("JOHN");
  EXPECT_EQ(WRITE_NEW_USER_RECORD(inst.session, "JOHN", 0, {}, {}, 0, 0), 0);
  EXPECT_EQ(ADD_USER_NAME(inst.session, "JOHN", 0, {}, {}, 0, 0), 0);
  // PAUL is a free name here, so these two refusals come from the number alone: john's is taken,
  // and 1201 lies past 1200, the highest number used in these tests.
  EXPECT_EQ(WRITE_NEW_USER_RECORD(inst.session, "PAUL", 0, {}, {}, 0, 0, john), 0);
  EXPECT_EQ(WRITE_NEW_USER_RECORD(inst.session, "PAUL", 0, {}, {}, 0, 0, 1201), 0);
  // The same name now succeeds, which shows that the refused calls left no PAUL behind in a
  // bucket.
  EXPECT_EQ(WRITE_NEW_USER_RECORD(inst.session, "PAUL", 0, {}, {}, 0, 0, 77), 77);
  expect_clean();
}

// The two characters compare as bytes, so case counts there: "b" (0x62) sorts after "Z" (0x5A),
// which puts "bob a" last. Among the names that share "BO" the whole name decides, and "BOB B"
// comes before "BOB c". By number the order is 2, 1, 5, 4, 3.
TEST_F(Accounts, TheInitialsChainRunsByTheTwoCharactersThenTheWholeNameIgnoringCase) {
  const int bob_b = inst.add("BOB B");
  const int alan = inst.add("ALAN");
  const int bob_a = inst.add("bob a");
  const int zed = inst.add("ZED");
  const int bob_c = inst.add("BOB c");
  EXPECT_EQ(in_order(), (std::vector<int>{alan, bob_b, bob_c, zed, bob_a}));  // "bo" after "ZE": unsigned bytes
  expect_clean();
}

TEST_F(Accounts, AddingTheNameOfAnInactiveUserReactivatesHimUnderHisNumber) {
  const int john = inst.add("JOHN");
  UserRecord r = record_of(john);
  r.flags |= kUserInactive;  // a deactivated user whose "~" rename could not be made
  put_record(inst.path(kNameFile, 0), user_record_offset(john), r);
  // The record was changed behind the session's back, so its header copy is loaded again before
  // the call.
  LOAD_SYSTEM_HEADER(inst.session);
  EXPECT_EQ(ADD_USER_NAME(inst.session, "JOHN", 0, {}, {}, 0, 0), john);
  EXPECT_FALSE(record_of(john).flags & kUserInactive);
  // The next number is still free: the record was reused and no second one written.
  EXPECT_FALSE(allocated(john + 1));
}

TEST_F(Accounts, DeactivationRenamesWithATildeAndReactivationTakesItOff) {
  const int john = inst.add("JOHN SMITH");
  UserRecord r = record_of(john);
  r.dir_id = 99;
  // A high bit is set beside the 12 to show that both renames carry the extension as a whole word.
  r.extension = 0x4000 | 12;
  put_record(inst.path(kNameFile, 0), user_record_offset(john), r);

  ASSERT_EQ(TOGGLE_USER_INACTIVE(inst.session, john), 1);
  r = record_of(john);
  EXPECT_EQ(field_text(r.name), "~JOHN SMITH");
  EXPECT_TRUE(r.flags & kUserInactive);
  EXPECT_TRUE(IS_INACTIVE_USER(inst.session, john));
  EXPECT_EQ(r.changed, testing::kTestNow.date);
  // Deactivation leaves the directory entry id in the record; it is the reactivation below that
  // sets it to 0.
  EXPECT_EQ(r.dir_id, 99u);
  EXPECT_EQ(r.extension, 0x4000 | 12);
  EXPECT_EQ(FIND_USER_BY_NAME(inst.session, "JOHN SMITH"), 0);

  ASSERT_EQ(TOGGLE_USER_INACTIVE(inst.session, john), 1);
  r = record_of(john);
  EXPECT_EQ(field_text(r.name), "JOHN SMITH");
  EXPECT_FALSE(r.flags & kUserInactive);
  EXPECT_EQ(r.dir_id, 0u);
  EXPECT_EQ(FIND_USER_BY_NAME(inst.session, "JOHN SMITH"), john);
  expect_clean();
}

// The mark starts at "~" (0x7E) and goes up by one while the resulting name is taken. With 0x7E
// and 0x7F in use, JOHN becomes 0x80 followed by JOHN.
TEST_F(Accounts, ATakenTildeNameStepsToTheNextCharacterCodesAndThePasswordSurvives) {
  const int john = inst.add("JOHN");
  ASSERT_NE(inst.add("~JOHN"), 0);
  // The J ends the hex escape because it is no hex digit; a name starting with A to F would be
  // read as part of the code.
  ASSERT_NE(inst.add("\x7FJOHN"), 0);
  SharedFile f = OPEN_DATA_FILE(inst.session, kNameFile, 0, 0x12);
  UserRecord r;
  READ_USER_RECORD(inst.session, john, r, f.handle());
  SCRAMBLE_PASSWORD(r.password, ClearPassword(std::string_view("KEEP")), john, PasswordField::kUser,
                    inst.session.directory.header.installation);
  WRITE_USER_RECORD(inst.session, john, r, f.handle());
  // Mode 0x12 denies all sharing, so this handle must be closed before the toggle opens
  // namestr.dat for itself.
  f.close();

  TOGGLE_USER_INACTIVE(inst.session, john);
  r = record_of(john);
  EXPECT_EQ(field_text(r.name), "\x80JOHN");
  // The hash depends on the number and not on the name, so a rename can leave the stored bytes as
  // they are.
  EXPECT_TRUE(PASSWORD_MATCHES(r.password, ClearPassword(std::string_view("KEEP")), john, PasswordField::kUser,
                               inst.session.directory.header.installation));
  expect_clean();
}

// The hooks write down their calls, so both the choice of hooks and their order are tested:
// groups, then purge, then detach. The personal groups are removed on a reactivation too.
TEST_F(Accounts, OnlyADeactivationPurgesTheBookAndDetachesTheDirectoryEntry) {
  const int john = inst.add("JOHN");
  UserRecord r = record_of(john);
  r.dir_id = 5;
  put_record(inst.path(kNameFile, 0), user_record_offset(john), r);
  std::vector<std::string> calls;
  inst.session.client.selected_date = DosDate{3, 3, 2025};
  inst.session.hooks.purge_user_items = [&](Session&, int n, const DosDate& first) {
    calls.push_back("purge " + std::to_string(n) + " from " + std::to_string(first.day));
  };
  inst.session.hooks.detach_user_dir_entry = [&](Session&, int n, std::uint32_t id) {
    calls.push_back("detach " + std::to_string(n) + " " + std::to_string(id));
  };
  inst.session.hooks.remove_personal_groups = [&](Session&, int n) { calls.push_back("groups " + std::to_string(n)); };

  TOGGLE_USER_INACTIVE(inst.session, john);
  EXPECT_EQ(calls, (std::vector<std::string>{"groups 1", "purge 1 from 3", "detach 1 5"}));
  calls.clear();
  TOGGLE_USER_INACTIVE(inst.session, john);
  EXPECT_EQ(calls, (std::vector<std::string>{"groups 1"}));
  calls.clear();
  // With the purge switched off and no directory entry id left to detach, a deactivation calls the
  // groups hook alone.
  TOGGLE_USER_INACTIVE(inst.session, john, false);
  EXPECT_EQ(calls, (std::vector<std::string>{"groups 1"}));  // the dir id went with the reactivation
}

// The blanks around JACK are dropped before it is stored. The outcome hands back the old name and
// the entry id 8, which the caller needs to rename the directory entry.
TEST_F(Accounts, ARenameKeepsTheNumberAndThePasswordAndMovesTheName) {
  const int john = WRITE_NEW_USER_RECORD(inst.session, "JOHN", 0, ClearPassword(std::string_view("PW")), {}, 3, 8);
  RenameOutcome outcome;
  ASSERT_EQ(RENAME_USER_RECORD(inst.session, john, " JACK ", &outcome), 1);
  EXPECT_EQ(outcome.previous_name, "JOHN");
  EXPECT_EQ(outcome.dir_id, 8u);
  const UserRecord r = record_of(john);
  EXPECT_EQ(field_text(r.name), "JACK");
  EXPECT_EQ(r.extension, 3);
  EXPECT_TRUE(PASSWORD_MATCHES(r.password, ClearPassword(std::string_view("PW")), john, PasswordField::kUser,
                               inst.session.directory.header.installation));
  EXPECT_EQ(FIND_NAME_NUMBER(inst.session, "JACK"), john);
  EXPECT_EQ(FIND_NAME_NUMBER(inst.session, "JOHN"), 0);
  expect_clean();
}

// The rename must test the name against the file as it is under its own open; a test against the
// session's older header would let two users be called JACK.
TEST_F(Accounts, ARenameToATakenNameChangesNothingEvenWhenAnotherClientTookItJustNow) {
  const int john = inst.add("JOHN");
  const int jane = inst.add("JANE");
  EXPECT_EQ(RENAME_USER_RECORD(inst.session, john, "JANE"), 0);
  // This client's header copy does not know the name that another client adds now.
  auto other = inst.another_client();
  AddUserOptions options;
  options.name = "JACK";
  options.quiet = true;
  ASSERT_NE(ADD_USER(other->session, options), 0);
  EXPECT_EQ(RENAME_USER_RECORD(inst.session, john, "JACK"), 0);
  EXPECT_EQ(field_text(record_of(john).name), "JOHN");
  EXPECT_TRUE(allocated(john) && allocated(jane));
  // Load the header the other client has changed, so that the lookup runs on the present buckets.
  LOAD_SYSTEM_HEADER(inst.session);
  EXPECT_EQ(FIND_NAME_NUMBER(inst.session, "JOHN"), john);
  expect_clean();
}

TEST_F(Accounts, DeleteNameFreesTheNumberAndUnlinksTheRecord) {
  const int john = inst.add("JOHN");
  const int jane = inst.add("JANE");
  ASSERT_EQ(DELETE_NAME(inst.session, john), 1);
  EXPECT_FALSE(allocated(john));
  EXPECT_TRUE(record_of(john).flags & kUserDeleted);
  EXPECT_EQ(FIND_NAME_NUMBER(inst.session, "JOHN"), 0);
  EXPECT_EQ(in_order(), (std::vector<int>{jane}));
  expect_clean();
  // A second removal finds the number no longer allocated. FREMOVE_NAME reports that with 0, while
  // DELETE_NAME makes it fatal.
  EXPECT_EQ(FREMOVE_NAME(inst.session, john), 0);
  EXPECT_THROW(DELETE_NAME(inst.session, john), FatalStoreError);
  EXPECT_EQ(inst.ui.last("message")->text, "DELETE_NAME");
  EXPECT_EQ(inst.add("PAUL"), john);  // the lowest free number again
  expect_clean();
}

TEST_F(Accounts, ARemovalThatFindsNoRecordInTheBucketClosesTheFileAndChangesNothing) {
  const int john = inst.add("JOHN");
  SystemHeader h = header();
  // Emptying the bucket head makes JOHN unreachable by name while his bit and his place in the
  // initials chain remain. The removal must find this out before it changes either of them. The
  // file is damaged on purpose, so expect_clean is not called here.
  h.bucket_heads[NAME_BUCKET(NAME_HASH("JOHN"))] = 0;
  put_record(inst.path(kNameFile, 0), 0, h);
  EXPECT_EQ(FREMOVE_NAME(inst.session, john), 0);
  EXPECT_TRUE(allocated(john));
  EXPECT_TRUE(IS_NUMBER_IN_USE(inst.session, john));
  EXPECT_EQ(in_order(), (std::vector<int>{john}));
  OpenOptions once;
  // Without retries, a handle left open by the failed removal makes this open fail instead of
  // being waited for.
  once.retry_allowed = false;
  EXPECT_TRUE(OPEN_DATA_FILE(inst.session, kNameFile, 0, 0x12, once));  // nobody holds it any more
}

TEST_F(Accounts, TheConflictWarningNamesTheGuestOrResource) {
  const int john = inst.add("JOHN");
  const int room = inst.add("ROOM", 0, true);
  // One answer is queued and the first warning uses it up; the second, with none left, comes back
  // as kKeyOk.
  inst.ui.message_answers = {kKeyCancel};
  EXPECT_EQ(SHOW_CONFLICT_WARNING(inst.session, john), kKeyCancel);
  EXPECT_EQ(inst.ui.last("message")->text, " WARNING - Conflicts exist for guests including: ");
  EXPECT_EQ(inst.ui.last("message")->second_line, " JOHN");
  EXPECT_EQ(SHOW_CONFLICT_WARNING(inst.session, room), kKeyOk);
  EXPECT_EQ(inst.ui.last("message")->text, " WARNING!! Conflicts exist for resources including: ");
  EXPECT_EQ(inst.ui.last("message")->second_line, " ROOM");
}

}  // namespace
}  // namespace mrv
