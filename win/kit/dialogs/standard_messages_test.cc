/*
 * Checks the standard messages by running each routine against the real message dialog. The run
 * helper starts a routine, records the two lines and the caption, presses a key and leaves the
 * routine's return value in the desk's exit code. The tests then cover the fixed texts, the
 * routines that change the dialog's answer, and the choice of text by error code.
 */
#include "win/kit/dialogs/standard_messages.h"

#include <functional>

#include "win/kit/shell_test_fixture.h"

namespace mrv::kit {
namespace {

using namespace mrv::win;

// A lookup in which user 1001 is the one resource; the other two answers are fixed, as the
// conflict warning asks only is_resource.
class Resources : public UserLookup {
 public:
  bool is_number_in_use(int) const override { return true; }
  bool is_inactive_user(int) const override { return false; }
  bool is_resource(int user) const override { return user == 1001; }
};

class StandardMessagesTest : public ShellTest {
 protected:
  struct Shown {
    std::string first;
    std::string second;
    std::string caption;
  };
  // Runs the routine, notes what its message showed and answers with the key.
  Shown run(const std::function<int(Shell&)>& routine, UINT key = VK_RETURN) {
    // The routine is copied into the lambda because it is still running, with its dialog open,
    // when start returns.
    desk_.start([this, routine] { return routine(shell_); });
    Shown shown;
    HWND dlg = GetActiveWindow();
    // A routine that shows no message has already finished here. No key is sent then and the empty
    // strings are returned, which is how a test can tell that nothing was asked.
    if (desk_.running()) {
      shown = {item_text(dlg, 100), item_text(dlg, 110), desk_.text(dlg)};
      desk_.key(key);
    }
    return shown;
  }

  Resources users_;
};

TEST_F(StandardMessagesTest, EachRoutineShowsItsTexts) {
  struct Case {
    int (*routine)(Shell&);
    const char* first;
    const char* second;
  };
  // All rows are answered with Return and expect 13 and the plain caption, so
  // CONFIRM_ABORT_CHANGES is a plain message too, for which Escape would give 0 and not 27.
  // Trailing and double blanks belong to the texts and are compared exactly.
  const Case cases[] = {
      {SHOW_BAD_ADMIN_PASSWORD, "Invalid password with /M.", "Use /Madmin_password."},
      {SHOW_BAD_GATEWAY_PASSWORD, "Invalid password with /M.", "Use /Mgateway_password."},
      {SHOW_NO_WAN_FORWARDING, "Sorry, FORWARDING not supported ", "on WAN forwarded messages. "},
      {SHOW_USE_DIRECTORY_OPTION, "Please use the Maintain [DIRECTORY] option. ", ""},
      {CONFIRM_ABORT_CHANGES, "Attention: You are about to abort your changes ", ""},
      {SHOW_ORIGINATOR_ONLY, "WARNING: this record can only be altered by  its originator   ", ""},
      {SHOW_NO_GROUPS, "Sorry, no groups available. ", ""},
      {SHOW_NO_PRIVILEGE, "SORRY: Insufficient security privileges. ", ""},
      {SHOW_NOT_AVAILABLE, "Feature not available at this time ", ""},
      {SHOW_CONFLICT_EXISTS, "Conflict exists for this selection. ", ""},
      {SHOW_GROUPS_NOT_ALLOWED, "Sorry, groups are not allowed", ""},
      {SHOW_LEAD_TIME_LIMIT, "Lead time must be less than 4 hours. ", ""},
      {SHOW_NO_NEW_ITEMS, "Sorry, no new Appointments, Tasks or Notes ", ""},
      {SHOW_RANGE_LIMIT, "Sorry, moving beyond installed date range is not allowed. ", ""},
      {SHOW_GUEST_DENIED, "Function not allowed if logged on ", "with a GUEST password"},
      {SHOW_NO_ENTRIES, "Sorry, no entries to examine at this time. ", ""},
      {SHOW_INVALID_USER_NAME, "Invalid User Name. ", ""},
      {SHOW_INVALID_PASSWORD, "Invalid password! ", ""},
      {SHOW_NAME_IN_USE, "Sorry, name is in use ", ""},
      {SHOW_SYSMANAGER_ONLY, "SYSTEM-WIDE entries can only be altered by SYSMANAGER ", ""},
      {SHOW_DATA_IN_USE, "ACCESS DENIED: Data in use by another user. ", ""},
      {SHOW_NO_ADDRESS, "Sorry: no address.", ""},
      {SHOW_EC01_EC02, "EC01", "EC02"},
  };
  for (const Case& c : cases) {
    Shown shown = run(c.routine);
    EXPECT_EQ(shown.first, c.first);
    EXPECT_EQ(shown.second, c.second) << c.first;
    EXPECT_EQ(shown.caption, "Please Note") << c.first;
    EXPECT_EQ(desk_.exit_code(), 13) << c.first;
  }
}

TEST_F(StandardMessagesTest, ConflictWarningsAreQuestionsThatAResourceAlwaysRefuses) {
  // The fixture's member is used because the session keeps a pointer, which must stay valid for
  // every round below.
  session_.users = &users_;
  struct Case {
    int user;
    UINT key;
    int answer;
  };
  // The last row presses Return, for which the dialog gives 13; the expected 27 shows that the
  // routine overrides the answer for a resource.
  for (Case c : {Case{7, VK_RETURN, 13}, Case{7, 'N', 0}, Case{7, VK_ESCAPE, 27}, Case{1001, VK_RETURN, 27}}) {
    shell_.current_user = c.user;
    Shown shown = run(WARN_TIME_CONFLICTS, c.key);
    EXPECT_EQ(shown.caption, "Question");
    EXPECT_EQ(shown.first, "WARNING: this time interval will cause conflicts ");
    EXPECT_EQ(desk_.exit_code(), c.answer) << c.user << " " << c.key;
  }
}

TEST_F(StandardMessagesTest, ACancellationNoticeIsDeletedWithoutAsking) {
  ItemRecord notice{};
  notice.flags = kItemNotice;
  // The empty first line together with the exit code 1, which the dialog does not give, shows that
  // the notice went through without a message.
  EXPECT_EQ(run([&](Shell& s) { return CONFIRM_DELETE(s, &notice); }).first, "");
  EXPECT_EQ(desk_.exit_code(), 1);
  ItemRecord item{};
  // N and Escape both end in 0: the deletion is asked as a plain message, so no caller has to
  // handle 27.
  for (auto [key, answer] : {std::pair<UINT, int>{VK_RETURN, 13}, {'N', 0}, {VK_ESCAPE, 0}}) {
    Shown shown = run([&](Shell& s) { return CONFIRM_DELETE(s, &item); }, key);
    EXPECT_EQ(shown.first, "Attention: You are about to delete the selected entry. ");
    EXPECT_EQ(desk_.exit_code(), answer);
  }
}

TEST_F(StandardMessagesTest, DosErrorsByTheirCode) {
  struct Case {
    int code;
    const char* first;
  };
  // The codes sit on the edges of the ranges: -5 and -2 are the ends of the file errors, while -6
  // and -1 lie just outside and fall to the general text.
  for (Case c : {Case{-8, " ERROR-Memory Alloc. "}, Case{-5, " ERROR-file access"}, Case{-2, " ERROR-file access"},
                 Case{-1, " DOS error "}, Case{-6, " DOS error "}}) {
    // Capturing by reference works here because run answers the message, and so ends the routine,
    // before it returns.
    Shown shown = run([&](Shell& s) { return SHOW_DOS_ERROR(s, "\\F001\\A.001", c.code); });
    EXPECT_EQ(shown.first, c.first) << c.code;
    EXPECT_EQ(shown.second, "\\F001\\A.001");
  }
}

}  // namespace
}  // namespace mrv::kit
