// Passwords changed only when typed twice alike and stored hashed; renames that keep passwords and refuse
// names in use; counts; the marker files trusted only when an administrator owns them; and the directory links
// of every user detached and made again.
#include "store/maintenance/user_maintenance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "store/base/errors.h"
#include "store/base/texts.h"
#include "store/directory/dir_check.h"
#include "store/directory/dir_create.h"
#include "store/directory/dir_revision.h"
#include "store/directory/dirstr.h"
#include "store/users/access_rights.h"
#include "store/users/accounts.h"
#include "store/users/groups.h"
#include "store/users/header_writers.h"
#include "store/users/marker_files.h"
#include "store/users/name_lookup.h"
#include "store/users/name_table.h"
#include "store/users/passwords.h"
#include "store/users/user_records.h"
#include "tests/book_fixture.h"
#include "tests/directory_support.h"

namespace mrv {
namespace {

using testing::set_of;

// Each test starts with users 1, 2 and 3 and a queue of prompt answers, used up one per prompt in
// the order given.
class UserMaintenance : public testing::BookFixture {
 public:
  UserMaintenance() {
    for (int n : {1, 2, 3}) add_user(n);
  }
  // Reads the record afresh on each call, so a test compares what was stored and not a copy it
  // already holds.
  UserRecord record(int n) {
    UserRecord r{};
    READ_USER_NAME(session, n, &r, false);
    return r;
  }
  // A stored password cannot be compared as text; the typed one is checked against it with the
  // same user number and field kind that went into storing it.
  bool matches(const std::uint8_t (&field)[kPasswordFieldSize], int n, PasswordField which, const char* typed) {
    return PASSWORD_MATCHES(field, ClearPassword(std::string_view(typed)), n, which,
                            session.directory.settings.installation);
  }
  // A nullopt stands for Cancel. Answers that no prompt has taken stay queued for later calls in
  // the same test.
  void answer(std::initializer_list<std::optional<std::string>> answers) {
    for (const auto& a : answers) ui.prompt_answers.push_back(a);
  }
};

TEST_F(UserMaintenance, APasswordTypedTwiceAlikeIsStoredHashedInTheFieldOfItsKind) {
  struct Case {
    int kind;
    bool user_field;
  };
  for (const Case& c : {Case{kPromptOwnPassword, true}, Case{kPromptManagedPassword, true},
                        Case{kPromptManagedGuestPassword, false}}) {
    // Taken anew for each case, since the cases build on each other: in the third, the user
    // password that must be kept is the one stored by the second.
    const UserRecord before = record(2);
    // The first answer is the new password, the second its verification.
    answer({"SECRET", "SECRET"});
    EXPECT_EQ(CHANGE_USER_PASSWORD(session, 2, c.kind), 1) << c.kind;
    const UserRecord after = record(2);
    const auto& changed = c.user_field ? after.password : after.guest_password;
    const auto& kept = c.user_field ? after.guest_password : after.password;
    const auto& kept_before = c.user_field ? before.guest_password : before.password;
    // The first byte of the field tells the form of storage, here the hashed one.
    EXPECT_EQ(changed[0], kPasswordHashV1) << c.kind;
    EXPECT_TRUE(matches(changed, 2, c.user_field ? PasswordField::kUser : PasswordField::kGuest, "SECRET"));
    // A typed password one character short must fail, so a matching beginning is not enough.
    EXPECT_FALSE(matches(changed, 2, c.user_field ? PasswordField::kUser : PasswordField::kGuest, "SECRE"));
    // The field that was not asked for must stay the same byte for byte.
    EXPECT_EQ(std::vector<std::uint8_t>(kept, kept + kPasswordFieldSize),
              std::vector<std::uint8_t>(kept_before, kept_before + kPasswordFieldSize));
  }
  // The typed text must not turn up in the text of any user interface event, whatever the outcome.
  for (const auto& event : ui.events) EXPECT_EQ(event.text.find("SECRET"), std::string::npos);
}

// The three manager passwords: each into its own header field, hashed (no run of the typed text in the file),
// checked case-blind for the two managers; a mismatch or Cancel changes nothing.
TEST_F(UserMaintenance, AManagerPasswordGoesHashedIntoItsHeaderField) {
  struct Case {
    ManagerPassword kind;
    PasswordField field;
  };
  for (const Case& c : {Case{ManagerPassword::kSystemManager, PasswordField::kSystemManager},
                        Case{ManagerPassword::kResourceManager, PasswordField::kResourceManager},
                        Case{ManagerPassword::kGlobal, PasswordField::kGlobal}}) {
    answer({"NEWPASS", "NEWPASS"});
    EXPECT_EQ(CHANGE_MANAGER_PASSWORD(session, c.kind), 1);
    const HeaderSettings& s = session.directory.settings;
    // Taken from the session settings, so this also shows that the header was loaded again after
    // the write.
    const StoredPassword& stored = c.field == PasswordField::kSystemManager     ? s.system_manager_password
                                   : c.field == PasswordField::kResourceManager ? s.resource_manager_password
                                                                                : s.global_password;
    // PASSWORD_MATCHES takes a plain byte array, so the stored form is copied out first.
    std::uint8_t field[kPasswordFieldSize];
    std::copy(stored.begin(), stored.end(), field);
    EXPECT_EQ(field[0], kPasswordHashV1);
    EXPECT_TRUE(PASSWORD_MATCHES(field, ClearPassword(std::string_view("NEWPASS")), 0, c.field, s.installation));
    // The global password is left out of the lower-case check, which is made for the two managers
    // only.
    if (c.field != PasswordField::kGlobal)
      EXPECT_TRUE(MANAGER_PASSWORD_MATCHES(session.directory, c.field, ClearPassword(std::string_view("newpass"))));
    const auto bytes = testing::file_bytes(inst.path(kNameFile, 0));
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), std::begin("NEWPASS"), std::end("NEWPASS") - 1), bytes.end());
  }
  // Taken after the loop, so it holds the password the first case stored; both refused attempts
  // below must leave it as it is.
  const StoredPassword before = session.directory.settings.system_manager_password;
  answer({"OTHER", "OTHRE"});
  EXPECT_EQ(CHANGE_MANAGER_PASSWORD(session, ManagerPassword::kSystemManager), 0);
  EXPECT_EQ(ui.last("message")->text, text_by_number(505));
  // One answer is enough: Cancel at the first prompt means the second is never shown.
  answer({std::nullopt});
  EXPECT_EQ(CHANGE_MANAGER_PASSWORD(session, ManagerPassword::kSystemManager), 0);
  EXPECT_EQ(session.directory.settings.system_manager_password, before);
}

TEST_F(UserMaintenance, APasswordNotVerifiedOrCancelledStoresNothingAndGivesZero) {
  const UserRecord before = record(2);
  answer({"SECRET", "SECRTE"});
  EXPECT_EQ(CHANGE_USER_PASSWORD(session, 2, kPromptOwnPassword), 0);
  EXPECT_EQ(ui.last("message")->text, text_by_number(505));
  // Here Cancel comes at the verifying prompt, after a first password was already given.
  answer({"SECRET", std::nullopt});
  EXPECT_EQ(CHANGE_USER_PASSWORD(session, 2, kPromptOwnPassword), 0);
  session.client.guest_access = true;
  // The guest is refused before any prompt, so these two answers stay in the queue and serve the
  // last call of the test.
  answer({"SECRET", "SECRET"});
  EXPECT_EQ(CHANGE_USER_PASSWORD(session, 2, kPromptOwnPassword), 0);
  EXPECT_EQ(ui.last("message")->text, text_by_number(154));
  // Compared before the final call, which does change the password.
  EXPECT_EQ(std::memcmp(record(2).password, before.password, kPasswordFieldSize), 0);
  session.client.holiday_mode = true;  // the manager may, even so
  EXPECT_EQ(CHANGE_USER_PASSWORD(session, 2, kPromptOwnPassword), 1);
}

TEST_F(UserMaintenance, ARenameKeepsThePasswordAndRenamesTheDirectoryEntry) {
  // Gives the record a known password first, so the check after the rename shows that it was
  // carried over.
  answer({"OLDPASS", "OLDPASS"});
  ASSERT_EQ(CHANGE_USER_PASSWORD(session, 2, kPromptOwnPassword), 1);
  // Typed in lower case and expected in capitals in the record, the directory entry and the
  // lookup.
  answer({"new name"});
  EXPECT_EQ(RENAME_USER(session, 2), 1);
  const UserRecord after = record(2);
  EXPECT_EQ(field_text(after.name), "NEW NAME");
  EXPECT_TRUE(matches(after.password, 2, PasswordField::kUser, "OLDPASS"));
  DirEntry entry{};
  // The entry is reached through the id in the renamed record, so the link between the two must
  // have survived as well.
  READ_DIR_ENTRY(session, 0, after.dir_id, entry);
  EXPECT_EQ(field_text(entry.name), "NEW NAME");
  EXPECT_EQ(FIND_USER_BY_NAME(session, "NEW NAME"), 2);
}

TEST_F(UserMaintenance, ARenameToTheManagersNameOrANameInUseIsRefused) {
  // One answer for each of the three renames: the reserved name, a name in use, and Cancel.
  answer({"SYSMANAGER", "USER 3", std::nullopt});
  EXPECT_EQ(RENAME_USER(session, 2), 0);
  // Counted before the later calls, because Cancel beeps too, while a name in use brings a message
  // instead.
  EXPECT_EQ(ui.count("beep"), 1);
  EXPECT_EQ(RENAME_USER(session, 2), 0);
  EXPECT_EQ(ui.last("message")->text, text_by_number(150));
  EXPECT_EQ(RENAME_USER(session, 2), 0);
  EXPECT_EQ(field_text(record(2).name), "USER 2");
}

TEST_F(UserMaintenance, AGroupIsRenamedBehindADollarAndItsNameIsThenTaken) {
  const int first = ADD_GROUP(session, 1, "$ONE", kGroupSystemWide, nullptr);
  const int second = ADD_GROUP(session, 1, "$TWO", kGroupSystemWide, nullptr);
  // Both answers become "$SALES", so the first rename takes the name and the second collides with
  // it.
  answer({"sales", "SALES"});
  EXPECT_EQ(RENAME_GROUP(session, first), 1);
  EXPECT_EQ(FIND_USER_BY_NAME(session, "$SALES"), first);
  EXPECT_EQ(RENAME_GROUP(session, second), 0);
  EXPECT_EQ(ui.last("message")->text, text_by_number(150));
}

TEST_F(UserMaintenance, PersonalGroupsLoseTheirDollarAndTheirMembers) {
  const UserSet members = set_of({2, 3});
  AddGroupOptions personal;
  personal.personal = true;
  const int mine = ADD_GROUP(session, 1, "$MINE", 0, &members, personal);
  // The asserted range is the one REMOVE_PERSONAL_GROUPS walks; a group numbered outside it would
  // not be emptied.
  ASSERT_GE(mine, 1231);
  ASSERT_LE(mine, 1250);
  REMOVE_PERSONAL_GROUPS(session, 1);
  // Loads the table again, so the name checked below is the stored one and not the one edited in
  // memory.
  LOAD_GROUP_TABLE(session, 1);
  const GroupEntry& entry = session.directory.groups.entries[mine - kFirstGroupNumber];
  // Only the "$" gives way to a blank; the rest of the name stays.
  EXPECT_EQ(field_text(entry.name), " MINE");
  UserSet read{};
  READ_GROUP_MEMBERS(session, 1, mine, read);
  EXPECT_TRUE(std::all_of(std::begin(read.bits), std::end(read.bits), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(UserMaintenance, AskingForAUserByNameGivesThreeChances) {
  // Three unknown names use up the three attempts, with a beep for each, and the result is 0.
  answer({"NOBODY", "NOONE", "NONE"});
  EXPECT_EQ(ASK_USER_NAME(session), 0);
  EXPECT_EQ(ui.count("beep"), 3);
  // One miss and then a hit: the second name is found as "USER 3" and ends the questions with its
  // number.
  answer({"nobody", "user 3"});
  EXPECT_EQ(ASK_USER_NAME(session), 3);
  answer({std::nullopt});
  EXPECT_EQ(ASK_USER_NAME(session), -1);
}

TEST_F(UserMaintenance, DefaultRightsGoToASelectionOfTwoOrMore) {
  add_user(4);
  // User number 0 holds the default rights that user 1 grants.
  SET_ACCESS_RIGHTS(session, 0, 1, 0x0222);
  // A selection of one person is below the minimum of two, so user 2 must keep other rights than
  // the default.
  session.edit.item.guests = set_of({2});
  APPLY_ACCESS_TO_USERS(session);
  EXPECT_NE(GET_ACCESS_RIGHTS(session, 2, 1), 0x0222);
  session.edit.item.guests = set_of({2, 4});
  APPLY_ACCESS_TO_USERS(session);
  for (int n : {2, 4}) EXPECT_EQ(GET_ACCESS_RIGHTS(session, n, 1), 0x0222) << n;
  // User 3 was never selected, and so must not have received the default word.
  EXPECT_NE(GET_ACCESS_RIGHTS(session, 3, 1), 0x0222);
}

TEST_F(UserMaintenance, UsersAreCountedAsPeopleResourcesAndMailOnly) {
  // With the three users of the fixture this makes ten people; 9 and 10 turn inactive below, which
  // leaves eight, beside the resources 11, 12 and 13.
  for (int n = 4; n <= 10; ++n) add_user(n);
  for (int n = 11; n <= 13; ++n) add_user(n, true);
  for (int n : {9, 10}) ASSERT_EQ(TOGGLE_USER_INACTIVE(session, n, false), 1);
  // Setting the flag in memory is enough, since COUNT_USERS reads the name table alone. User 8
  // then counts both as a person and as mail-only.
  session.directory.names.entries[8].flags |= kUserMailOnly;
  const UserCounts counts = COUNT_USERS(session);
  EXPECT_EQ(counts.people, 8);
  EXPECT_EQ(counts.resources, 3);
  EXPECT_EQ(counts.mail_only, 1);
}

TEST_F(UserMaintenance, AMarkerFileCountsOnlyWhenAnAdministratorOwnsItAndNobodyElseMayWriteIt) {
  const std::string dir = inst.data + "/S";
  ASSERT_EQ(::mkdir(dir.c_str(), 0770), 0);
  ASSERT_EQ(::mkdir((dir + "/R").c_str(), 0770), 0);
  // This is the path looked for on behalf of user 2; user 1 has another one, which is never
  // created.
  const std::string marker = dir + "/R/R";
  testing::write_file(marker, {});
  EXPECT_FALSE(HAS_MARKER_FILE(session, 2));  // the option is off
  session.directory.settings.options_a |= kMarkerFilesOption;
  // The file belongs to whoever runs the test, so that id is entered as an accepted owner.
  session.marker_file_owners = {static_cast<std::uint32_t>(::getuid())};
  EXPECT_TRUE(HAS_MARKER_FILE(session, 2));
  EXPECT_FALSE(HAS_MARKER_FILE(session, 1));  // no "\S\S\S"
  // Writable by everyone: refused although the owner is still accepted.
  ASSERT_EQ(::chmod(marker.c_str(), 0666), 0);
  EXPECT_FALSE(HAS_MARKER_FILE(session, 2));
  ASSERT_EQ(::chmod(marker.c_str(), 0640), 0);
  // With no owners listed, the file must be refused. Run as root, the test first hands it to
  // another id, so the outcome does not hang on how root's own files are treated.
  session.marker_file_owners.clear();
  if (::getuid() == 0) {
    ASSERT_EQ(::chown(marker.c_str(), 65534, 65534), 0);
  }
  EXPECT_FALSE(HAS_MARKER_FILE(session, 2));
  ASSERT_EQ(::unlink(marker.c_str()), 0);
  testing::write_file(dir + "/R/TARGET", {});
  // The link leads to a file of an accepted owner and is refused all the same.
  ASSERT_EQ(::symlink("TARGET", marker.c_str()), 0);
  session.marker_file_owners = {static_cast<std::uint32_t>(::getuid())};
  EXPECT_FALSE(HAS_MARKER_FILE(session, 2));
  // Five of the checks above are refused, yet three lines are expected, which fits the three cases
  // where something stood at the marker's path.
  EXPECT_EQ(session.journal.lines().size(), 3u);
}

TEST_F(UserMaintenance, AFailedWriteRemovesTheUserBeingAddedAndAbandons) {
  // Makes user 3 the one being added, so the abort has someone to remove.
  session.client.user_being_created = 3;
  EXPECT_THROW(ABORT_ON_WRITE_ERROR(session, "C:\\DATA\\X", 29), AbandonOperation);
  EXPECT_FALSE(IS_NUMBER_IN_USE(session, 3));
  // The last two events are the path message and then the error code, in that order.
  EXPECT_EQ(ui.events[ui.events.size() - 2].text, text_by_number(498));
  EXPECT_EQ(ui.events[ui.events.size() - 2].second_line, "C:\\DATA\\X");
  EXPECT_EQ(ui.last("message")->second_line, "29");
}

TEST_F(UserMaintenance, AnOldInstallationIsBroughtToDataLevelFour) {
  // Puts the level below 4, as UPGRADE_DATA_LEVEL returns at once for an installation already
  // there.
  SET_INSTALLED_RANGE(session, std::nullopt, 2);
  UPGRADE_DATA_LEVEL(session);
  EXPECT_EQ(session.directory.header.level_code, kCurrentDataLevel);
}

TEST_F(UserMaintenance, AfterDetachingAndRevisingEveryActiveUserAndHisEntryPointAtEachOther) {
  // User 4 is a resource and user 3 becomes inactive, so the pass meets an active person, a
  // resource and an inactive user.
  add_user(4, true);
  ASSERT_EQ(TOGGLE_USER_INACTIVE(session, 3, false), 1);
  DETACH_ALL_USERS_FROM_DIRECTORY(session);
  // Detaching reaches the inactive user too, unlike the revision that follows.
  for (int n : {1, 2, 3, 4}) EXPECT_EQ(record(n).dir_id, 0u) << n;
  ASSERT_TRUE(REVISE_ALL_DIR_ENTRIES(session));
  for (int n : {1, 2, 4}) {
    const UserRecord r = record(n);
    ASSERT_NE(r.dir_id, 0u) << n;
    DirEntry entry{};
    READ_DIR_ENTRY(session, 0, r.dir_id, entry);
    // The record leads to the entry by its id, and the entry must lead back by the user number.
    EXPECT_EQ(entry.user, n);
    // Just these three flags are compared; the resource flag is expected for user 4 alone.
    EXPECT_EQ(entry.flags & (kDirLocalUser | kDirPeerUser | kDirResource),
              n == 4 ? kDirLocalUser | kDirPeerUser | kDirResource : kDirLocalUser | kDirPeerUser);
  }
  EXPECT_EQ(record(3).dir_id, 0u);  // inactive
  EXPECT_EQ(check_directory_file(inst.data), Faults{});
}

TEST_F(UserMaintenance, TheUsersPassAndARestoredAddressUndoTheLinkFlags) {
  const std::uint32_t id = record(2).dir_id;
  RUN_USERS_PASS(session);
  DirEntry entry{};
  READ_DIR_ENTRY(session, 0, id, entry);
  EXPECT_EQ(entry.flags & kDirLocalUser, 0);
  EXPECT_EQ(entry.user, 2);
  put_field_text(entry.email_address, "ME+THERE");
  // Set again so that restoring the address has a flag to clear.
  entry.flags |= kDirPeerUser;
  UPDATE_DIR_ENTRY(session, 0, id, entry);
  RESTORE_DIR_ADDRESS(session, id);
  READ_DIR_ENTRY(session, 0, id, entry);
  EXPECT_EQ(entry.flags & (kDirLocalUser | kDirPeerUser), 0);
  // The saved address has moved back into the address field.
  EXPECT_EQ(field_text(entry.address), "ME+THERE");
}

}  // namespace
}  // namespace mrv
