/*
 * Runs ADD_USER against the files of an Installation, with scripted answers in place of a person
 * at the keyboard. PromptUi notes what each prompt asked, and the hooks that a test sets note what
 * the command hands on. The results are then checked in three places: the returned number, the
 * record and files on disk, and the session's current and logged-on user. Tests that put users in
 * through the installation load the system header again before they call the command, so that the
 * session knows of them.
 */
#include "store/users/add_user.h"

#include <map>

#include <gtest/gtest.h>

#include "platform/dosfs/dosfs.h"
#include "store/files/data_file_type.h"
#include "store/users/accounts.h"
#include "store/users/name_lookup.h"
#include "store/users/name_table.h"
#include "store/users/namestr_check.h"
#include "store/users/passwords.h"
#include "store/users/user_records.h"
#include "tests/installation.h"

namespace mrv {
namespace {

using testing::file_bytes;
using testing::Installation;
using testing::record_at;

// Records whether each prompt was masked.
class PromptUi : public ScriptedUi {
 public:
  // The prompt is noted before the scripted answer is fetched, so one that is cancelled counts as
  // asked too. The preset is not kept here; the extension test reads it from the UI's own log.
  std::optional<std::string> prompt_string(int kind, std::string_view text, std::size_t max_length, bool secret,
                                           std::string_view preset) override {
    asked.push_back({kind, std::string(text), max_length, secret});
    return ScriptedUi::prompt_string(kind, text, max_length, secret, preset);
  }
  struct Prompt {
    int kind;
    std::string text;
    std::size_t max_length;
    bool secret;
  };
  std::vector<Prompt> asked;
};

// Each test gets a fresh installation and a session with no one logged on, unless the test sets a
// user itself.
class AddUser : public ::testing::Test {
 protected:
  AddUser() { LOAD_SYSTEM_HEADER(session); }
  void answer(std::initializer_list<std::optional<std::string>> answers) {
    for (const auto& a : answers) ui.prompt_answers.push_back(a);
  }
  // Reads the record from the name file, not from the session's tables, so the checks show what
  // was really written.
  UserRecord record_of(int n) { return record_at<UserRecord>(inst.path(kNameFile, 0), user_record_offset(n)); }

  // The session is built from the three members above it, and members are initialised in the order
  // of declaration, so it must stay last.
  Installation inst;
  PromptUi ui;
  FixedClock clock{testing::kTestNow};
  Session session = make_session({inst.data, ui, clock});
};

// The full dialogue of a person: four prompts in a fixed order, then the record, the files and the
// session as they stand afterwards.
TEST_F(AddUser, AsksNameMaskedPasswordsAndExtensionThenAddsThePerson) {
  answer({"ANNA", "SECRET", "", "0042"});
  const int n = ADD_USER(session);
  ASSERT_EQ(n, 1);
  ASSERT_EQ(ui.asked.size(), 4u);
  EXPECT_EQ(ui.asked[0].text, "Enter Name:");
  EXPECT_EQ(ui.asked[0].max_length, 16u);
  EXPECT_FALSE(ui.asked[0].secret);
  EXPECT_EQ(ui.asked[1].text, "Enter Password:");
  EXPECT_TRUE(ui.asked[1].secret);
  EXPECT_EQ(ui.asked[1].max_length, 9u);
  EXPECT_EQ(ui.asked[2].text, "Enter Guest Password:  ");
  EXPECT_TRUE(ui.asked[2].secret);
  EXPECT_EQ(ui.asked[3].text, " Enter Phone Extension:");
  EXPECT_FALSE(ui.asked[3].secret);

  const UserRecord r = record_of(n);
  EXPECT_EQ(field_text(r.name), "ANNA");
  // "0042" has the value 42 (0x2A) and begins with a zero, so 0x4000 is added and 0x402A is
  // stored.
  EXPECT_EQ(r.extension, 0x4000 | 42);
  // The stored form is compared by PASSWORD_MATCHES, which needs the user number, the field and
  // the installation besides the clear text.
  EXPECT_TRUE(PASSWORD_MATCHES(r.password, ClearPassword(std::string_view("SECRET")), n, PasswordField::kUser,
                               session.directory.header.installation));
  // An empty guest password leaves a zero first byte.
  EXPECT_EQ(r.guest_password[0], 0);
  EXPECT_EQ(file_bytes(inst.path(kActivityFile, n)).size(), 512u);
  // With no one logged on, the new user becomes the current and the logged-on user; system mode ends.
  EXPECT_EQ(session.client.current_user, n);
  EXPECT_EQ(session.client.logon_user, n);
  EXPECT_FALSE(session.client.holiday_mode);
  EXPECT_EQ(FIND_NAME_NUMBER(session, "ANNA"), n);
  EXPECT_TRUE(check_namestr_file(inst.data).empty());
}

TEST_F(AddUser, EnterAtTheExtensionPromptKeepsItsPresetZero) {
  // kEnter takes the preset "0". That text begins with a zero, so the stored value is 0x4000 with
  // a number part of 0.
  answer({"CARL", "", "", std::string(ScriptedUi::kEnter)});
  const int n = ADD_USER(session);
  ASSERT_NE(n, 0);
  EXPECT_EQ(ui.last("prompt")->second_line, "0");
  EXPECT_EQ(record_of(n).extension, 0x4000);
}

TEST(PhoneExtension, LeadingZerosAskForPadding) {
  // The zero is looked for at the first character that is not a blank, hence " 07" is padded.
  // Empty text and "X" have the value 0 but no leading zero, so they store plain 0. 9999 fits
  // below the mask 0x3FFF and is kept whole.
  const std::pair<const char*, std::uint16_t> cases[] = {
      {"0042", 0x4000 | 42}, {"42", 42}, {"0", 0x4000}, {" 07", 0x4000 | 7}, {"", 0}, {"9999", 9999}, {"X", 0},
  };
  for (const auto& [typed, stored] : cases) EXPECT_EQ(parse_extension(typed), stored) << typed;
}

TEST_F(AddUser, AQuietAddAsksNothingAndPadsTheExtension) {
  AddUserOptions options;
  options.name = "BERT";
  options.quiet = true;
  const int n = ADD_USER(session, options);
  ASSERT_NE(n, 0);
  EXPECT_TRUE(ui.asked.empty());
  EXPECT_EQ(record_of(n).extension, 0x4000);
}

TEST_F(AddUser, RefusesTheReservedNameAtThePromptWithTheErrorTone) {
  // The second name shows that the reserved name is matched as a beginning, not only as the whole
  // text.
  for (const char* typed : {"SYSMANAGER", "SYSMANAGERX"}) {
    answer({typed});
    EXPECT_EQ(ADD_USER(session), 0) << typed;
  }
  EXPECT_EQ(ui.count("beep"), 2);
  EXPECT_EQ(ui.asked.size(), 2u);  // no password was asked
  EXPECT_FALSE(IS_NUMBER_IN_USE(session, 1));
}

TEST_F(AddUser, ATakenNameSoundsTheToneAndSaysSo) {
  inst.add("ANNA");
  LOAD_SYSTEM_HEADER(session);
  // All four answers are needed, because the name is only tested against the table after the last
  // prompt.
  answer({"ANNA", "", "", "0"});
  EXPECT_EQ(ADD_USER(session), 0);
  EXPECT_EQ(ui.count("beep"), 1);
  EXPECT_EQ(ui.last("message")->text, "Sorry, name is in use ");
}

TEST_F(AddUser, CancelAtAnyPromptAddsNothing) {
  for (std::size_t cancelled = 0; cancelled < 4; ++cancelled) {
    std::vector<std::optional<std::string>> script = {"ANNA", "", "", "0"};
    script[cancelled] = std::nullopt;
    // The script is assigned afresh each round, since the answers behind the cancelled one are
    // left unused and would otherwise serve the next round.
    ui.prompt_answers.assign(script.begin(), script.end());
    EXPECT_EQ(ADD_USER(session), 0) << cancelled;
  }
  EXPECT_FALSE(IS_NUMBER_IN_USE(session, 1));
}

TEST_F(AddUser, CopiesDayMarksFromTheFirstOtherUserAndKeepsTheDirectoryEntryHook) {
  const int first = inst.add("FIRST");
  LOAD_SYSTEM_HEADER(session);
  std::vector<std::string> calls;
  session.hooks.copy_day_marks = [&](Session&, int source, int target, int kind) {
    calls.push_back(std::to_string(source) + ">" + std::to_string(target) + " " + std::to_string(kind));
  };
  session.hooks.add_user_dir_entry = [&](Session&, int n, const std::string& name) {
    calls.push_back("entry " + std::to_string(n) + " " + name);
    return true;
  };
  AddUserOptions options;
  options.name = "SECOND";
  options.quiet = true;
  const int n = ADD_USER(session, options);
  // The marks are copied one kind at a time in the order 1, 8, 4, 16, and the directory entry
  // follows when they are done. The source is user 1, as no one is logged on yet.
  EXPECT_EQ(calls, (std::vector<std::string>{"1>2 1", "1>2 8", "1>2 4", "1>2 16", "entry 2 SECOND"}));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(n, 2);

  calls.clear();
  options.name = "ROOM";
  options.resource = true;
  ADD_USER(session, options);  // from the current user now; a resource gets no day marks
  EXPECT_EQ(calls, (std::vector<std::string>{"entry 3 ROOM"}));
}

// The system manager (current user 0xFFFF, no book of his own) adds a person: the marks come from the first
// other user, and no file is made under the manager's number.
TEST_F(AddUser, TheSystemManagersAddTakesTheMarksFromTheFirstOtherUser) {
  inst.add("FIRST");
  LOAD_SYSTEM_HEADER(session);
  // 0xFFFF is above the last user number, so it cannot be taken as the source and the search from
  // number 1 decides.
  session.client.logon_user = session.client.current_user = 0xFFFF;
  std::vector<int> sources;
  session.hooks.copy_day_marks = [&](Session&, int source, int, int) { sources.push_back(source); };
  AddUserOptions options;
  options.name = "SECOND";
  options.quiet = true;
  EXPECT_EQ(ADD_USER(session, options), 2);
  EXPECT_EQ(sources, (std::vector<int>{1, 1, 1, 1}));
}

// Another client has taken number 1 and not yet made his files: the marks come from the next user, and the
// add does not fail on the missing book.
TEST_F(AddUser, ANumberWhoseBookIsNotYetMadeGivesNoDayMarks) {
  inst.add("BEING MADE");
  inst.add("SECOND");
  // Only the book goes; number 1 stays in use in the name file, which is the state the search has
  // to step over.
  ASSERT_TRUE(dosfs::remove(inst.path(kAppointmentBook, 1)).ok());
  LOAD_SYSTEM_HEADER(session);
  std::vector<int> sources;
  session.hooks.copy_day_marks = [&](Session&, int source, int, int) { sources.push_back(source); };
  AddUserOptions options;
  options.name = "THIRD";
  options.quiet = true;
  EXPECT_EQ(ADD_USER(session, options), 3);
  EXPECT_EQ(sources, (std::vector<int>{2, 2, 2, 2}));
  EXPECT_EQ(ui.last("message"), nullptr);
}

TEST_F(AddUser, AReturningUserKeepsWhatHisFilesHoldAndGetsOnlyTheMissingOnes) {
  AddUserOptions options;
  options.name = "ANNA";
  options.quiet = true;
  const int n = ADD_USER(session, options);
  ASSERT_NE(n, 0);
  // These bytes mark the files, so that one made anew during the second add would differ from the
  // copy kept below.
  const std::uint8_t mark[] = {0x5A, 0xA5};
  for (int type : {kAppointmentBook, kENoteBook, kTextHeap, kActivityFile, kUserSettings})
    testing::patch_file(inst.path(type, n), 2, mark);
  // The one file that the second add has to make again.
  ASSERT_TRUE(dosfs::remove(inst.path(kTaskBook, n)).ok());
  std::map<int, std::vector<std::uint8_t>> kept;
  for (int type : {kAppointmentBook, kENoteBook, kTextHeap, kActivityFile, kUserSettings})
    kept[type] = file_bytes(inst.path(type, n));
  ASSERT_EQ(TOGGLE_USER_INACTIVE(session, n, false), 1);
  LOAD_SYSTEM_HEADER(session);
  ASSERT_TRUE(IS_INACTIVE_USER(session, n));

  // The name with "~" in front must lead back to the inactive user and his old number, not to a
  // second entry.
  options.name = "~ANNA";
  EXPECT_EQ(ADD_USER(session, options), n);
  EXPECT_FALSE(IS_INACTIVE_USER(session, n));
  for (const auto& [type, bytes] : kept) EXPECT_EQ(file_bytes(inst.path(type, n)), bytes) << type;
  EXPECT_EQ(file_bytes(inst.path(kTaskBook, n)).size(), 2048u);
}

TEST_F(AddUser, AUserWhoseDirectoryEntryCannotBeMadeIsRemovedAgain) {
  // The hook fails as the last step, when the name and the files exist already, so the whole undo
  // is exercised.
  session.hooks.add_user_dir_entry = [](Session&, int, const std::string&) { return false; };
  AddUserOptions options;
  options.name = "ANNA";
  options.quiet = true;
  EXPECT_EQ(ADD_USER(session, options), 0);
  EXPECT_EQ(ui.last("message")->text, "Sorry, name is in use ");
  EXPECT_FALSE(IS_NUMBER_IN_USE(session, 1));
  EXPECT_EQ(file_bytes(inst.path(kActivityFile, 1)).size(), 512u);  // his files stay
  EXPECT_TRUE(check_namestr_file(inst.data).empty());
  // The log-on of a first user comes after the entry is made, so a failed add must leave the
  // session with no one logged on.
  EXPECT_EQ(session.client.logon_user, kNoUser);
}

}  // namespace
}  // namespace mrv
