/*
 * Drives the search prompt by keystrokes and checks the fields, the exit code, the answer and the
 * dates left in the shell. Each test starts with December 1993 as the range and walks from the
 * search text to the two dates by Tab.
 */
#include "win/kit/dialogs/find_dialog.h"

#include "win/kit/shell_test_fixture.h"

namespace mrv::kit {
namespace {

using namespace mrv::win;

class FindDialogTest : public ShellTest {
 protected:
  FindDialogTest() {
    shell_.find_from = DosDate{1, 12, 1993};
    shell_.find_to = DosDate{31, 12, 1993};
  }
  void find() {
    // A test may run the prompt twice, and the first answer must not pass for the second.
    answer_.clear();
    desk_.start([this] { return GET_FIND_STRING(shell_, answer_); });
  }
  std::string answer_;
};

TEST_F(FindDialogTest, TheRangeIsShownAndReadBackInTheInternationalForm) {
  find();
  HWND dlg = dialog("Item Search");
  ASSERT_TRUE(dlg);
  EXPECT_EQ(item_text(dlg, 200), "12/01/93");
  EXPECT_EQ(item_text(dlg, 201), "12/31/93");
  desk_.type("Caf\xE9 meeting");
  desk_.key(VK_TAB);
  desk_.type("1/5");  // over the selected date
  desk_.key(VK_TAB);
  EXPECT_EQ(item_text(dlg, 200), "01/05/94");  // the next 5 January, written back as it loses the focus
  desk_.type("1/20/94");
  // Enter instead of Tab shows that a date is also read when its field never lost the focus.
  desk_.key(VK_RETURN);
  EXPECT_EQ(desk_.exit_code(), 1);
  EXPECT_EQ(answer_, "Caf\x82 meeting");
  EXPECT_EQ(shell_.find_from, (DosDate{5, 1, 1994}));
  EXPECT_EQ(shell_.find_to, (DosDate{20, 1, 1994}));
}

TEST_F(FindDialogTest, NoTextOrCancelGivesNothing) {
  find();
  desk_.key(VK_RETURN);
  EXPECT_EQ(desk_.exit_code(), 0);
  find();
  desk_.type("x");
  desk_.key(VK_ESCAPE);
  EXPECT_EQ(desk_.exit_code(), 0);
  // Cancel fills the answer as well, so a caller has to go by the result.
  EXPECT_EQ(answer_, "x");
}

TEST_F(FindDialogTest, TheSearchTextTakesAtMost32Characters) {
  find();
  desk_.type(std::string(40, 'a'));
  desk_.key(VK_RETURN);
  EXPECT_EQ(answer_, std::string(32, 'a'));
}

TEST_F(FindDialogTest, AnUnreadableDateKeepsTheOldOne) {
  find();
  desk_.key(VK_TAB);
  desk_.type("soon");
  desk_.key(VK_TAB);
  EXPECT_EQ(item_text(dialog("Item Search"), 200), "12/01/93");
  // The focus is in the second date field by now, so F1 travels from there through the dialog to
  // the main window.
  desk_.key(VK_F1);
  EXPECT_EQ(posted_to_main(), (std::vector<Posted>{{MSG_SHOW_HELP, 1, 901}}));
  desk_.key(VK_ESCAPE);
}

}  // namespace
}  // namespace mrv::kit
