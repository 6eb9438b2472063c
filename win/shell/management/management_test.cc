// The Management menu's commands on a fixture installation (SMITH logged on, JONES, BROWN): the manager
// passwords asked once for a run of commands, changed with a verify and stored hashed, people and resources
// added (every failure giving the name back) and taken out of use, and groups created, filled, refused and
// deleted through the picker. The checkers run over the data directory after each scenario.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/base/bitmap.h"
#include "store/base/errors.h"
#include "store/books/item_lookup.h"
#include "store/directory/dir_lookup.h"
#include "store/files/file_layer.h"
#include "store/items/save_item.h"
#include "store/maintenance/user_maintenance.h"
#include "store/users/accounts.h"
#include "store/users/groups.h"
#include "store/users/name_lookup.h"
#include "store/users/name_table.h"
#include "tests/new_appointment.h"
#include "tests/run_tool.h"
#include "win/shell/management/group_management.h"
#include "win/shell/management/system_management.h"
#include "win/shell/picker/picker_rows.h"
#include "win/shell/picker/picker_run.h"
#include "win/shell/program/client_state_fixture.h"
#include "win/views/frame_commands.h"

namespace mrv::shell {
namespace {

// Drives the dialogs as a user would: start runs a routine on the desk's program thread, the
// helpers read and answer the window that is up, and result_ receives what the routine returned.
// Tests that need just the prompts and messages call run with prepared answers and compare
// transcript_ instead.
class ManagementTest : public ClientStateTest {
 protected:
  ManagementTest() {
    client_.shell.main_window = CreateWindow("STATIC", "Marovane", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                                             480, HWND{}, HMENU{}, app_, 0);
    // The installation's manager passwords as a new installation has them.
    for (ManagerPassword kind : {ManagerPassword::kSystemManager, ManagerPassword::kResourceManager}) {
      // The two answers are the new password and its verify. Both managers get the same one, so
      // tests type the same text for either.
      install_.ui.prompt_answers = {"VUZDEQ", "VUZDEQ"};
      EXPECT_EQ(CHANGE_MANAGER_PASSWORD(install_.session, kind), 1);
    }
    // The passwords were written through install_.session, so the header is loaded here for
    // session_ to work with them.
    LOAD_SYSTEM_HEADER(session_);
    session_.directory.name_list_stale = true;
    REFRESH_NAME_LIST(session_);
  }
  void TearDown() override {
    // Runs after every test, so a scenario that leaves the data directory inconsistent fails even
    // if its own expectations held.
    auto [out, status] = testing::run_tool(MRVTOOL_PROGRAM, "check --data " + install_.data);
    EXPECT_EQ(status, 0) << out;
  }

  // Starts a routine on the program's thread; an abandoned one gives -2.
  void start(std::function<int()> routine) {
    // The routine's value is passed on through result_, because the function given to the desk
    // itself returns 0. Nothing resets result_ between starts, so read it only once the routine
    // has ended.
    desk_.start([this, routine] {
      try {
        result_ = routine();
      } catch (const AbandonOperation&) {
        // Kept apart from -1, the value before any routine has finished, and from the 0 or more
        // that the commands return.
        result_ = -2;
      }
      return 0;
    });
  }
  HWND active() { return GetActiveWindow(); }
  std::string title() {
    char text[128] = {};
    GetWindowText(active(), text, sizeof text);
    return text;
  }
  // Control 100 holds the text in the prompt, question and message dialogs alike.
  std::string prompt_text() { return desk_.text(GetDlgItem(FindWindow(nullptr, "Information Required"), 100)); }
  // Settling before the return lets the next helper look for the window this answer brings up.
  void answer(const char* text) {
    desk_.type(text);
    desk_.key(VK_RETURN);
    desk_.settle();
  }
  // The question up, answered with the button; its text.
  std::string reply(int button) {
    HWND q = FindWindow(nullptr, "Question");
    // With no question up the result is empty, so a comparison with the expected text fails
    // instead of the test hanging.
    if (!q) return {};
    // The text is read before the button is posted, because the dialog may be gone afterwards.
    std::string text = desk_.text(GetDlgItem(q, 100));
    desk_.post(q, WM_COMMAND, static_cast<WPARAM>(button), 0);
    desk_.settle();
    return text;
  }
  std::string message() {
    HWND m = FindWindow(nullptr, "Please Note");
    // An empty result means no message was up; callers that don't mind either way can ignore it.
    if (!m) return {};
    std::string text = desk_.text(GetDlgItem(m, 100));
    desk_.key(VK_RETURN);
    desk_.settle();
    return text;
  }
  // Finds the first row containing the text, so part of a name is enough: "BROWN" also finds a row
  // reading "BROWNE". Gives -1 if no row has it.
  int row_of(HWND dlg, const std::string& name) {
    for (int r = 0; r < kRowCount; ++r)
      if (desk_.text(GetDlgItem(dlg, row_control(r))).find(name) != std::string::npos) return r;
    return -1;
  }
  void double_click(HWND dlg, const std::string& name) {
    const int r = row_of(dlg, name);
    // A failed assertion leaves only this helper, and the test goes on with its next line.
    ASSERT_GE(r, 0) << name;
    desk_.double_click(dlg, row_point(dlg, r));
    desk_.settle();
  }
  void press(HWND dlg, int id) {
    desk_.post(dlg, WM_COMMAND, static_cast<WPARAM>(id), 0);
    desk_.settle();
  }
  std::vector<std::uint8_t> header_field(std::uint32_t offset) {
    // Reads ten bytes straight from the name file on disk, so the check does not depend on what a
    // session holds in memory.
    const auto bytes = testing::file_bytes(install_.path(kNameFile, 0));
    return {bytes.begin() + offset, bytes.begin() + offset + 10};
  }
  bool matches(PasswordField field, const char* text) {
    return MANAGER_PASSWORD_MATCHES(session_.directory, field, ClearPassword(std::string_view(text)));
  }
  UserSet members(int g) {
    UserSet set{};
    // Without this the set could come from the cache instead of the group's file.
    CLEAR_MEMBER_CACHE(session_);
    READ_GROUP_MEMBERS(session_, smith_, g, set);
    return set;
  }

  int result_ = -1;
};

TEST_F(ManagementTest, ThePasswordIsAskedOnceForARunOfCommandsAndAgainAfterAnOrdinaryOne) {
  EXPECT_EQ(run([this] { return CHECK_MANAGEMENT_PASSWORD(client_, kCmdPeopleLists) ? 1 : 0; }, {"wrong"}), 0);
  // A wrong password brings the message and leaves nothing proved, so the next call must prompt
  // again.
  EXPECT_EQ(transcript_, (std::vector<std::string>{"prompt Enter System Mgr Password:", "message Invalid password! "}));
  EXPECT_EQ(run([this] { return CHECK_MANAGEMENT_PASSWORD(client_, kCmdPeopleLists) ? 1 : 0; }, {"vuzdeq"}), 1)
      << "lower case is accepted";
  EXPECT_TRUE(session_.client.manager_proved);
  // The holiday command shares the System Manager's flag with the people lists, so the empty
  // answer list is enough.
  EXPECT_EQ(run([this] { return CHECK_MANAGEMENT_PASSWORD(client_, kCmdHolidays) ? 1 : 0; }, {}), 1);
  EXPECT_TRUE(transcript_.empty()) << "asked once";
  // This command is the one that takes the Resource Manager's password. Accepting it withdraws the
  // System Manager's, which is why the following call prompts once more.
  EXPECT_EQ(run([this] { return CHECK_MANAGEMENT_PASSWORD(client_, kCmdNamboxManagement) ? 1 : 0; }, {"VUZDEQ"}), 1);
  EXPECT_EQ(transcript_, (std::vector<std::string>{"prompt Enter Resource Mgr Password:"}));
  EXPECT_EQ(run([this] { return CHECK_MANAGEMENT_PASSWORD(client_, kCmdPeopleLists) ? 1 : 0; }, {"VUZDEQ"}), 1);
  EXPECT_EQ(transcript_.size(), 1u) << "the Resource Manager's password cleared the System Manager's";
  FORGET_MANAGEMENT_PASSWORDS(client_);
  EXPECT_FALSE(session_.client.manager_proved);
  // The null answer stands for a cancelled prompt: the check fails without the invalid-password
  // message, so the transcript holds the prompt alone.
  EXPECT_EQ(run([this] { return CHECK_MANAGEMENT_PASSWORD(client_, kCmdPeopleLists) ? 1 : 0; }, {nullptr}), 0);
  EXPECT_EQ(transcript_, (std::vector<std::string>{"prompt Enter System Mgr Password:"}));
}

TEST_F(ManagementTest, PasswordsChangeWithAVerifyAndAreStoredHashed) {
  const auto before = header_field(1486);
  // The first answer passes the password check, the next two are the new password and a verify
  // that differs. SYSTEM_MANAGEMENT returns 1 whether or not the change succeeded, so the
  // transcript and the stored bytes tell the outcome.
  EXPECT_EQ(run([this] { return SYSTEM_MANAGEMENT(client_, kCmdSystemManagerPassword); }, {"vuzdeq", "NEWPW", "OTHER"}),
            1);
  EXPECT_EQ(transcript_.back(), "message  Password not verified ");
  EXPECT_EQ(header_field(1486), before) << "the old one stays in force";
  // From here on two answers are enough, as the System Manager's password stays accepted between
  // commands.
  EXPECT_EQ(run([this] { return SYSTEM_MANAGEMENT(client_, kCmdSystemManagerPassword); }, {"NEWPW", "NEWPX"}), 1);
  EXPECT_EQ(transcript_, (std::vector<std::string>{"prompt Enter New System Manager Password:", "prompt Verify Password:",
                                                   "message  Password not verified "}))
      << "the verify must agree exactly";
  EXPECT_EQ(run([this] { return SYSTEM_MANAGEMENT(client_, kCmdSystemManagerPassword); }, {"NEWPW", "NEWPW"}), 1);
  // The password was set in capitals and is compared in lower case, so this also shows that case
  // does not matter when matching.
  EXPECT_TRUE(matches(PasswordField::kSystemManager, "newpw"));
  const auto stored = header_field(1486);
  EXPECT_NE(stored[0], 0);
  // search gives the end of the range when the text is not found, so equality means the typed
  // password is absent from the field.
  EXPECT_EQ(std::search(stored.begin(), stored.end(), "NEWPW", "NEWPW" + 5), stored.end()) << "never in the clear";

  EXPECT_EQ(run([this] { return SYSTEM_MANAGEMENT(client_, kCmdResourceManagerPassword); }, {"ROOMS", "ROOMS"}), 1);
  EXPECT_EQ(transcript_.front(), "prompt Enter New Resource Manager Password:");
  EXPECT_TRUE(matches(PasswordField::kResourceManager, "rooms"));
  EXPECT_EQ(run([this] { return SYSTEM_MANAGEMENT(client_, kCmdGlobalPassword); }, {"ANY", "ANY"}), 1);
  EXPECT_EQ(transcript_, (std::vector<std::string>{"prompt Enter New Password:", "prompt Verify Password:"}))
      << "the global password is verified too";
  EXPECT_NE(header_field(1662)[0], 0);
  // SYSTEM_MANAGEMENT turns the mode on for the length of a command, and it must not leak into the
  // client's ordinary work.
  EXPECT_FALSE(session_.client.holiday_mode) << "the command's holiday mode ends with it";
}

TEST_F(ManagementTest, APersonAndAResourceAreAddedWithTheirFilesAndEntries) {
  // The answers follow the prompts: name, password, guest password and extension. A resource,
  // further down, is asked just its name and extension.
  EXPECT_EQ(run([this] { return ADD_PERSON(client_); }, {"CARL DAHL", "PW", "GPW", "12"}), 1);
  EXPECT_EQ(transcript_, (std::vector<std::string>{"prompt Enter the name to add", "prompt Enter Password:",
                                                   "prompt Enter Guest Password:  ", "prompt  Enter Phone Extension:"}));
  const int carl = FIND_USER_BY_NAME(session_, "CARL DAHL");
  ASSERT_GT(carl, 0);
  // A new person needs more than a name record: the appointment book and the directory entry are
  // checked separately.
  EXPECT_TRUE(FILE_EXISTS(BUILD_DATA_PATH(session_, kAppointmentBook, carl)));
  EXPECT_NE(FIND_DIR_ID_BY_NAME(session_, "CARL DAHL"), 0u);
  EXPECT_EQ(run([this] { return ADD_RESOURCE(client_); }, {"ROOM B", "7"}), 1);
  EXPECT_EQ(transcript_, (std::vector<std::string>{"prompt Enter the resource name to add",
                                                   "prompt  Enter Phone Extension:"}));
  const int room = FIND_USER_BY_NAME(session_, "ROOM B");
  ASSERT_GT(room, 0);
  EXPECT_TRUE(IS_RESOURCE(session_, room));
  // The surrounding blanks and mixed case show that the name is normalised before it is compared
  // with the reserved one.
  EXPECT_EQ(run([this] { return ADD_PERSON(client_); }, {" sysManager "}), 0) << "the reserved name, any case";
  // The refusal must also leave no record behind under the reserved name.
  EXPECT_EQ(FIND_USER_BY_NAME(session_, "SYSMANAGER"), 0);
}

// A failure at each step after the name was taken gives it back: namestr.dat is as it was.
TEST_F(ManagementTest, EveryFailureWhileAddingGivesTheNameBack) {
  // The tool's listing serves as the baseline; comparing the whole text catches any leftover, not
  // just the new name.
  const auto users_before = testing::run_tool(MRVTOOL_PROGRAM, "users --data " + install_.data).first;
  // Each case replaces one engine hook. Two of them throw and the last reports false, so both ways
  // of failing are covered.
  struct Case {
    const char* step;
    std::function<void(EngineHooks&)> fail;
  } cases[] = {
      {"day marks", [](EngineHooks& h) { h.copy_day_marks = [](Session&, int, int, int) { throw AbandonOperation("marks"); }; }},
      {"name list", [](EngineHooks& h) { h.refresh_name_list = [](Session&) { throw AbandonOperation("names"); }; }},
      {"directory entry", [](EngineHooks& h) { h.add_user_dir_entry = [](Session&, int, const std::string&) { return false; }; }},
  };
  for (const Case& c : cases) {
    // The hooks are copied first and put back before the checks, so a case cannot affect the next
    // one or the lookups below.
    const EngineHooks kept = session_.hooks;
    c.fail(session_.hooks);
    start([this] { return ADD_PERSON(client_); });
    // Name, two empty passwords and the extension.
    for (const char* a : {"EVA FISK", "", "", "0"}) answer(a);
    // Closes a message if the failure showed one; its text is not part of this test.
    message();
    EXPECT_FALSE(desk_.running()) << c.step;
    session_.hooks = kept;
    // Covers both endings: -2 if the exception reached start, or 0 if ADD_PERSON reported the
    // failure itself.
    EXPECT_LE(result_, 0) << c.step;
    // Reloaded so that the lookup does not rest on what the session held from before the failure.
    LOAD_SYSTEM_HEADER(session_);
    EXPECT_EQ(FIND_USER_BY_NAME(session_, "EVA FISK"), 0) << c.step;
    EXPECT_EQ(testing::run_tool(MRVTOOL_PROGRAM, "users --data " + install_.data).first, users_before) << c.step;
    // Checked inside the loop too, because TearDown sees just the state after the last case and
    // could not tell which one did the damage.
    auto [out, status] = testing::run_tool(MRVTOOL_PROGRAM, "check --data " + install_.data);
    EXPECT_EQ(status, 0) << c.step << ": " << out;
  }
}

TEST_F(ManagementTest, PeopleListsAddANameAndRemoveTheChosenWithoutQuestionsOnNo) {
  start([this] { return SYSTEM_MANAGEMENT(client_, kCmdPeopleLists); });
  answer("VUZDEQ");
  HWND dlg = active();
  ASSERT_EQ(title(), "Add, Modify, Delete Name(s)");
  // This button reaches the callback that MANAGE_USER_LISTS installs, so the prompts for a new
  // person run while the list stays open.
  press(dlg, kDirectoryButton);  // Add Name
  for (const char* a : {"CARL DAHL", "", "", "0"}) answer(a);
  EXPECT_GE(row_of(dlg, "CARL DAHL"), 0) << "the rows refilled with the new name";
  ASSERT_TRUE(IsWindowVisible(GetDlgItem(dlg, kRenameButton))) << "Modify Name";
  // No row is clicked before the rename, so the prompt below is expected to be about the first
  // row, and BROWN must be there.
  ASSERT_EQ(row_of(dlg, "BROWN"), 0);
  press(dlg, kRenameButton);
  EXPECT_EQ(prompt_text(), "Enter New Name For BROWN:");
  answer("BROWNE");
  EXPECT_EQ(row_of(dlg, "BROWNE"), 0) << "renamed in place, the list kept open";
  double_click(dlg, "JONES");
  // Still finds the renamed row, since "BROWN" is part of "BROWNE".
  double_click(dlg, "BROWN");
  press(dlg, kOkButton);  // Delete Selected Name(s)
  // No does not cancel the removal: it skips the single questions and takes out everyone chosen.
  // The test therefore ends with JONES and BROWN inactive.
  EXPECT_EQ(reply(IDNO), "Confirm removal of each name?");
  EXPECT_FALSE(desk_.running());
  LOAD_SYSTEM_HEADER(session_);
  EXPECT_TRUE(IS_INACTIVE_USER(session_, jones_));
  EXPECT_TRUE(IS_INACTIVE_USER(session_, brown_));
  // SMITH was not chosen, so he shows that the removal stays within the chosen set.
  EXPECT_FALSE(IS_INACTIVE_USER(session_, smith_));
  EXPECT_GT(FIND_USER_BY_NAME(session_, "CARL DAHL"), 0);
}

TEST_F(ManagementTest, RemovalAsksEachWithYesAndKeepsAnInactiveUserOut) {
  const int carl = install_.add("CARL DAHL");
  LOAD_SYSTEM_HEADER(session_);
  session_.directory.name_list_stale = true;
  REFRESH_NAME_LIST(session_);
  // Another manager takes BROWN out meanwhile; this client still lists him.
  auto other = install_.another_client();
  // Done through another session, and session_ is not reloaded afterwards, so its list still
  // offers BROWN as active.
  ASSERT_EQ(TOGGLE_USER_INACTIVE(other->session, brown_, false), 1);
  start([this] { return SYSTEM_MANAGEMENT(client_, kCmdPeopleLists); });
  answer("VUZDEQ");
  HWND dlg = active();
  double_click(dlg, "JONES");
  double_click(dlg, "BROWN");
  double_click(dlg, "CARL DAHL");
  press(dlg, kOkButton);
  // Yes leads to one question per chosen user. They come in the order of user numbers, not of the
  // clicks.
  EXPECT_EQ(reply(IDOK), "Confirm removal of each name?");
  EXPECT_EQ(reply(IDOK), "Delete User ") << "JONES goes";
  // Confirming a user who is already out must leave him out; a plain toggle would bring him back.
  EXPECT_EQ(reply(IDOK), "Delete User ") << "BROWN, out already";
  EXPECT_EQ(reply(IDNO), "Delete User ") << "CARL is kept";
  EXPECT_FALSE(desk_.running());
  LOAD_SYSTEM_HEADER(session_);
  EXPECT_TRUE(IS_INACTIVE_USER(session_, jones_));
  EXPECT_TRUE(IS_INACTIVE_USER(session_, brown_)) << "he stays out instead of coming back";
  EXPECT_FALSE(IS_INACTIVE_USER(session_, carl));
}

TEST_F(ManagementTest, AGroupIsCreatedFilledRefusedWhenTakenAndDissolvedInItemsWhenDeleted) {
  start([this] { return MANAGE_GROUPS(client_, kManagePeopleGroups); });
  EXPECT_EQ(prompt_text(), "Enter Name:") << "no group of the kind yet: straight to the name";
  // Typed in lower case and without the "$" that the stored name has; the lookup below is for
  // "$TEAM".
  answer("team");
  HWND chooser = active();
  EXPECT_NE(chooser, HWND{}) << "the empty member list opens at once";
  double_click(chooser, "JONES");
  double_click(chooser, "BROWN");
  press(chooser, kOkButton);
  EXPECT_FALSE(desk_.running());
  const int team = FIND_USER_BY_NAME(session_, "$TEAM");
  // Group numbers lie above the user numbers, so this tells a group from a person who happens to
  // have the name.
  ASSERT_GT(team, kLastUserNumber);
  EXPECT_EQ(result_, team);
  const UserSet written = members(team);
  EXPECT_TRUE(TEST_BIT(written.bits, jones_) && TEST_BIT(written.bits, brown_));

  // The same name again: text 150.
  start([this] { return MANAGE_GROUPS(client_, kManagePeopleGroups); });
  // One group of the kind exists by now, so the picker opens first and Create has to be pressed.
  press(active(), kDirectoryButton);  // Create
  answer("TEAM");
  EXPECT_EQ(message(), "Sorry, name is in use ");
  EXPECT_FALSE(desk_.running());

  // An appointment inviting the group keeps its members when the group goes.
  UserSet guests{};
  TOGGLE_BIT(guests.bits, smith_);
  // The group itself is a guest, not its members, so that deleting it has something to replace.
  TOGGLE_BIT(guests.bits, team);
  testing::put_new_appointment(session_, smith_, DosDate{10, 3, 2025}, guests, {}, "Review");
  ASSERT_TRUE(SAVE_ITEM(session_));
  // Copied because session_.edit.item is shared working state, and choosing a group clears its
  // guests.
  const ItemRecord saved = session_.edit.item.record;
  start([this] { return MANAGE_GROUPS(client_, kManagePeopleGroups); });
  HWND groups = active();
  ASSERT_GE(row_of(groups, "TEAM"), 0);
  press(groups, kNamboxButton);  // Delete
  EXPECT_EQ(reply(IDOK), "Are you sure you want to delete");
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(FIND_USER_BY_NAME(session_, "$TEAM"), 0);
  const auto after = READ_ITEM_GUESTS(session_, saved);
  ASSERT_TRUE(after);
  // The group's own bit must go and its members' bits take its place, or the item would lose
  // guests or point at a missing group.
  EXPECT_FALSE(TEST_BIT(after->bits, team));
  EXPECT_TRUE(TEST_BIT(after->bits, jones_) && TEST_BIT(after->bits, brown_));
}

TEST_F(ManagementTest, ASystemWideGroupIsRefusedOutsideSystemManagement) {
  const UserSet team{};
  // Added directly with the flag, since the picker's Create outside system management makes
  // personal groups.
  const int all = ADD_GROUP(session_, smith_, "$ALL", kGroupSystemWide, &team);
  session_.directory.name_list_stale = true;
  REFRESH_NAME_LIST(session_);
  struct Case {
    const char* what;
    int button;  // 0: a double click
  } cases[] = {{"delete", kNamboxButton}, {"edit", 0}, {"rename", kRenameButton}};
  for (const Case& c : cases) {
    start([this] { return MANAGE_GROUPS(client_, kManagePeopleGroups); });
    HWND groups = active();
    ASSERT_GE(row_of(groups, "ALL"), 0) << c.what;
    if (c.button == 0) double_click(groups, "ALL");
    else press(groups, c.button);
    // Deleting asks for confirmation before the refusal is decided, so the question has to be
    // answered first.
    if (c.button == kNamboxButton) reply(IDOK);
    EXPECT_EQ(message(), "SYSTEM-WIDE entries can only be altered by SYSMANAGER ") << c.what;
    // The picker may still be open after a refusal, so it is cancelled before the next case
    // starts.
    if (desk_.running()) press(active(), IDCANCEL);
    EXPECT_FALSE(desk_.running()) << c.what;
    // Comparing the number as well as the name rules out a group that was removed and made again.
    EXPECT_EQ(FIND_USER_BY_NAME(session_, "$ALL"), all) << c.what;
  }
}

TEST_F(ManagementTest, LanWideGroupsAreMadeSystemWideBehindThePassword) {
  start([this] { return SYSTEM_MANAGEMENT(client_, kCmdLanPeopleGroups); });
  answer("vuzdeq");
  // No group of the kind exists yet, so after the password the name is asked without a picker in
  // between.
  answer("OFFICE");
  HWND chooser = active();
  double_click(chooser, "JONES");
  press(chooser, kOkButton);
  EXPECT_FALSE(desk_.running());
  const int office = FIND_USER_BY_NAME(session_, "$OFFICE");
  ASSERT_GT(office, kLastUserNumber);
  // The flag comes from system management being on during the command; nothing typed here asks for
  // it.
  EXPECT_TRUE(session_.directory.groups.entries[office - kFirstGroupNumber].flags & kGroupSystemWide);
  // A separate program reads the data directory, which shows that the group was written to disk.
  auto [out, status] = testing::run_tool(MRVTOOL_PROGRAM, "groups --data " + install_.data);
  EXPECT_NE(out.find("$OFFICE"), std::string::npos) << out;
}

}  // namespace
}  // namespace mrv::shell
