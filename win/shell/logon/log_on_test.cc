/*
 * Exercises the password check, the change of user and the title with the users SMITH, JONES and
 * BROWN. `run` plays a list of prompt answers, nullptr meaning Cancel, and transcript_ then holds
 * the prompts and messages of that run alone, so a table row can state the exact dialogue it
 * expects.
 */
#include "win/shell/logon/log_on.h"

#include <gtest/gtest.h>

#include "store/users/access_rights.h"
#include "win/shell/program/client_state_fixture.h"

namespace mrv::shell {
namespace {

using LogOnTest = ClientStateTest;

// Rows pair the passwords set with the answers given. Where one field is empty and there is no
// global password, an empty answer fits the empty field: a book with only a guest password opens
// to its owner.
TEST_F(LogOnTest, PasswordCases) {
  struct Case {
    const char* name;
    const char* password;
    const char* guest;
    const char* global;
    const char* start_password;
    std::vector<const char*> answers;
    int result;
    bool guest_access;
    std::vector<std::string> transcript;
  };
  const std::string ask = "prompt Enter Password:", wrong = "message Invalid password! ";
  const Case cases[] = {
      {"no passwords at all", "", "", "", "", {}, 1, false, {}},
      {"the global password stands in", "", "", "ALL", "", {"all"}, 1, false, {ask}},
      {"the owner's password", "SECRET", "VISIT", "", "", {"secret"}, 1, false, {ask}},
      {"the guest password", "SECRET", "VISIT", "", "", {"visit"}, 1, true, {ask}},
      {"no guest password: an empty answer is a guest", "SECRET", "", "", "", {""}, 1, true, {ask}},
      {"only a guest password: an empty answer is the owner", "", "VISIT", "", "", {""}, 1, false, {ask}},
      {"/P is the first try", "SECRET", "", "", "SECRET", {}, 1, false, {}},
      {"a wrong /P counts as the first try", "SECRET", "VISIT", "", "WRONG", {"secret"}, 1, false, {wrong, ask}},
      {"three wrong answers", "SECRET", "VISIT", "", "", {"a", "b", "c"}, 0, false, {ask, wrong, ask, wrong, ask}},
      {"Cancel", "SECRET", "VISIT", "", "", {nullptr}, 0, false, {ask}},
  };
  for (const Case& c : cases) {
    set_passwords(install_, smith_, c.password, c.guest);
    global_password(c.global);
    std::string given = c.start_password;
    client_.start_password.take(given);
    // The rows share one client, so what an earlier log-on left must be cleared.
    session_.client.guest_access = false;
    client_.logon_was_guest = false;
    EXPECT_EQ(run([&] { return LOG_ON(client_, smith_, true); }, c.answers), c.result) << c.name;
    EXPECT_EQ(transcript_, c.transcript) << c.name;
    // LOG_ON does not touch guest_access when it refuses, so only accepted rows are compared.
    if (c.result) {
      EXPECT_EQ(session_.client.guest_access, c.guest_access) << c.name;
    }
    // smith_ is the log-on user here, which is why a guest entry also sets logon_was_guest.
    if (c.result && c.guest_access) {
      EXPECT_TRUE(client_.logon_was_guest) << c.name;
      EXPECT_EQ(session_.client.guest_rights, GET_ACCESS_RIGHTS(session_, 0, smith_)) << c.name;
    }
  }
}

TEST_F(LogOnTest, OnlyARunTimeStartCommandThatOpensNoBookSkipsThePassword) {
  set_passwords(install_, jones_, "SECRET", "");
  client_.start_command = 5;
  // Start command 5 makes no difference while at_start is true: the prompt comes, is cancelled,
  // and LOG_ON returns 0.
  EXPECT_EQ(run([&] { return LOG_ON(client_, jones_, true); }, {nullptr}), 0) << "at start it is always asked";
  EXPECT_EQ(run([&] { return LOG_ON(client_, jones_, false); }, {}), 1);
  EXPECT_TRUE(transcript_.empty());
  client_.start_command = 1;
  EXPECT_EQ(run([&] { return LOG_ON(client_, jones_, false); }, {nullptr}), 0);
}

TEST_F(LogOnTest, ChangeUserCases) {
  set_passwords(install_, jones_, "JPASS", "");
  set_passwords(install_, brown_, "BPASS", "");
  // BROWN locks JONES's selection out; JONES lets SMITH in as a guest without a password.
  SET_ACCESS_RIGHTS(session_, smith_, jones_, 0x0001 | 0x0002);
  // The lock-out holds against JONES alone, so the later step from SMITH's book gets as far as
  // BROWN's password.
  SET_ACCESS_RIGHTS(session_, jones_, brown_, kRightSelectionLockOut);
  struct Step {
    const char* name;
    int pending;
    int asked;
    std::vector<const char*> answers;
    int user;
    bool guest;
    std::vector<std::string> transcript;
  };
  const std::string ask = "prompt Enter Password:";
  // The steps form a chain: each starts in the book, and with the guest standing, where the one
  // before ended. Reordering them changes the results; the lock-out step, for instance, needs
  // JONES (2) as current user. In the last step LOG_ON gives two of the messages and CHANGE_USER
  // the third.
  const Step steps[] = {
      {"cancelled", 0, -1, {}, 1, false, {}},
      {"no such name", 0, 0, {}, 1, false, {"message Invalid User Name. "}},
      {"a guest without a password", 0, 2, {}, 2, true, {}},
      {"a selection lock-out toward the current user",
       0,
       3,
       {},
       2,
       true,
       {"message User/Resource has selection lockout enabled"}},
      {"Restore User needs no password", 1, 0, {}, 1, false, {}},
      {"another user's password", 0, 3, {"bpass"}, 3, false, {ask}},
      {"Restore User from another book", 1, 0, {}, 1, false, {}},
      {"refused",
       0,
       3,
       {"x", "y", "z"},
       1,
       false,
       {ask, "message Invalid password! ", ask, "message Invalid password! ", ask, "message Invalid password! "}},
  };
  for (const Step& s : steps) {
    // A nonzero pending value goes straight to that user; with 0 the target comes from
    // asked_user_.
    client_.pending_user = s.pending;
    asked_user_ = s.asked;
    EXPECT_EQ(run([&] { return CHANGE_USER(client_); }, s.answers), s.user) << s.name;
    EXPECT_EQ(session_.client.current_user, s.user) << s.name;
    EXPECT_EQ(session_.client.guest_access, s.guest) << s.name;
    EXPECT_EQ(transcript_, s.transcript) << s.name;
    EXPECT_EQ(client_.pending_user, 0);
  }
  EXPECT_EQ(desk_.journal().size(), 1u) << "the lock-out beeps";
}

TEST_F(LogOnTest, AGuestLogOnUserGetsNoRightsElsewhere) {
  // JONES grants SMITH a right, but logon_was_guest makes CHANGE_USER pass over it: the password
  // is asked for and guest_rights ends as 0.
  SET_ACCESS_RIGHTS(session_, smith_, jones_, 0x0001);
  set_passwords(install_, jones_, "JPASS", "");
  client_.logon_was_guest = true;
  session_.client.guest_access = true;
  asked_user_ = jones_;
  EXPECT_EQ(run([&] { return CHANGE_USER(client_); }, {"jpass"}), jones_);
  EXPECT_EQ(transcript_, std::vector<std::string>{"prompt Enter Password:"});
  EXPECT_EQ(session_.client.guest_rights, 0);
}

TEST_F(LogOnTest, TheTitleSaysWhoseBookAndHow) {
  HWND view = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 100, 20, HWND{}, HMENU{}, app_, 0);
  // For a child window the menu argument carries the control id, by which SHOW_TITLE_NAME finds
  // the title.
  HWND title = CreateWindow("STATIC", "", WS_CHILD, 0, 0, 100, 20, view, HMENU(kTitleControl), app_, 0);
  shell_.list_view = view;
  SHOW_USER_TITLE(client_);
  EXPECT_EQ(desk_.text(title), "User: SMITH");
  session_.client.guest_access = true;
  SHOW_USER_TITLE(client_);
  EXPECT_EQ(desk_.text(title), "Guest: SMITH");
  // guest_access is still set, but holiday mode overrides it, so the prefix goes back to "User:".
  session_.client.holiday_mode = true;
  SHOW_USER_TITLE(client_);
  EXPECT_EQ(desk_.text(title), "User: System Manager");
}

}  // namespace
}  // namespace mrv::shell
