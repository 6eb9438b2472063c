/*
 * Drives the message dialog on the fixture's simulated desktop, whose clock the tests move
 * themselves. A test starts a message routine, looks at the open dialog's texts, buttons, focus
 * and timers, then answers with a key or lets time pass, and reads the routine's result as the
 * desk's exit code. The shell carries state between the two sides: the question flag and the
 * options word steer the dialog and are checked again afterwards.
 */
#include "win/kit/dialogs/message_dialog.h"

#include "win/kit/dialogs/prompt_dialog.h"
#include "win/kit/shell_test_fixture.h"

namespace mrv::kit {
namespace {

using namespace mrv::win;

class MessageDialogTest : public ShellTest {
 protected:
  void show(std::string first, std::string second = {}) {
    // The lambda holds copies because the dialog is still open when show returns, and
    // SHOW_MESSAGE_DLG has only views of the two strings.
    desk_.start([this, first, second] { return SHOW_MESSAGE_DLG(shell_, first, second); });
  }
};

TEST_F(MessageDialogTest, TheTemplatesAnswerToTheirNamesAndNumbers) {
  struct Case {
    const char* name;
    WORD number;
  };
  for (Case c : {Case{"GiveMsgDlg", 23}, Case{"AcceptStrDlg", 3}, Case{"GetFindStrDlg", 19}}) {
    HRSRC by_name = FindResource(app_, c.name, RT_DIALOG);
    EXPECT_TRUE(by_name) << c.name;
    EXPECT_EQ(FindResource(app_, MAKEINTRESOURCE(c.number), RT_DIALOG), by_name) << c.name;
  }
}

TEST_F(MessageDialogTest, ShowsBothLinesAndAnswersOk) {
  show("Sorry, name is in use ", "SMITH");
  HWND dlg = dialog("Please Note");
  ASSERT_TRUE(dlg);
  EXPECT_EQ(item_text(dlg, 100), "Sorry, name is in use ");
  EXPECT_EQ(item_text(dlg, 110), "SMITH");
  EXPECT_FALSE(shown(dlg, 902));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 902)));
  EXPECT_TRUE(shown(dlg, 903));
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDOK);
  desk_.key(VK_RETURN);
  EXPECT_EQ(desk_.exit_code(), 13);
}

TEST_F(MessageDialogTest, TheQuestionFormAnswersThreeWays) {
  struct Case {
    bool question;
    UINT key;
    int answer;
  };
  const Case cases[] = {
      {false, VK_RETURN, 13}, {false, VK_ESCAPE, 0}, {false, 'N', 0},
      {true, VK_RETURN, 13},  {true, VK_ESCAPE, 27}, {true, 'N', 0},
  };
  for (const Case& c : cases) {
    // This must come before show, since the flag decides the caption, button 902 and what Escape
    // answers for the next message.
    shell_.message_is_question = c.question;
    show("WARNING: this time interval will cause conflicts ");
    HWND dlg = GetActiveWindow();
    EXPECT_EQ(desk_.text(dlg), c.question ? "Question" : "Please Note");
    EXPECT_EQ(shown(dlg, 902), c.question);
    desk_.key(c.key);
    EXPECT_FALSE(desk_.running());
    EXPECT_EQ(desk_.exit_code(), c.answer) << c.question << " " << c.key;
    EXPECT_FALSE(shell_.message_is_question);
  }
}

TEST_F(MessageDialogTest, AnUnansweredErrorClosesAfterFiveMinutesAndEndsTheClient) {
  show(" ERROR: Cannot access file ", "\\F001\\A.001");
  HWND dlg = dialog("Please Note");
  std::vector<Timer> timers = desk_.timers(dlg);
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_EQ(timers[0].id, 2u);
  EXPECT_EQ(timers[0].elapse, 1000u);
  // After 300 ticks the dialog is still up and nothing is posted; the next tick, at 301 seconds,
  // closes it with 0 and posts WM_DESTROY to the main window.
  desk_.advance(300 * 1000);
  EXPECT_TRUE(desk_.running());
  EXPECT_TRUE(posted_to_main().empty());
  desk_.advance(1000);
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(desk_.exit_code(), 0);
  EXPECT_EQ(posted_to_main(), (std::vector<Posted>{{WM_DESTROY, 0, 0}}));
  // The option is left set, and with it in the options word a further error message gets no timer.
  EXPECT_TRUE(shell_.system_options & kNoAutomaticClose);
}

TEST_F(MessageDialogTest, OnlyErrorsCloseThemselves) {
  struct Case {
    const char* first;
    const char* second;
    std::uint16_t options;
    bool timer;
  };
  // Either line can make the message an error, and letter case does not count: "  -- access
  // denied" as the second line brings a timer, while "Record 12 saved" starts with another word
  // and brings none.
  const Case cases[] = {
      {"SORRY: Insufficient security privileges. ", "", 0, false},
      {"EC04 ERROR: File DIRSTR.DAT is locked.", "", 0, true},
      {"Please note", "  -- access denied", 0, true},
      {" ERROR: Cannot access file ", "", kNoAutomaticClose, false},
      {"Recorded", "12 errors", 0, true},  // what stands before the first letter is passed over
      {"Done", "Record 12 saved", 0, false},
  };
  for (const Case& c : cases) {
    shell_.system_options = c.options;
    show(c.first, c.second);
    EXPECT_EQ(desk_.timers(dialog("Please Note")).size(), c.timer ? 1u : 0u) << c.first;
    desk_.key(VK_RETURN);
  }
}

TEST_F(MessageDialogTest, WithoutATimerErrorsStayUntilAnswered) {
  // These 32 timers use up the supply, so the dialog cannot get one of its own.
  for (UINT id = 1; id <= 32; ++id) SetTimer(shell_.main_window, 100 + id, 60000, nullptr);
  show(" ERROR: Cannot access file ");
  EXPECT_TRUE(shell_.system_options & kNoAutomaticClose);
  desk_.move_clock(400 * 1000);
  desk_.settle();
  EXPECT_TRUE(desk_.running());
  desk_.key(VK_RETURN);
  EXPECT_EQ(desk_.exit_code(), 13);
}

LRESULT view_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(MessageDialogTest, TheViewsGetTheArrowWhileTheMessageShows) {
  WNDCLASS wc;
  wc.lpfnWndProc = view_proc;
  wc.hInstance = app_;
  wc.hCursor = LoadCursor(HINSTANCE{}, IDC_IBEAM);
  wc.lpszClassName = "ListViewDlg";
  RegisterClass(&wc);
  shell_.list_view =
      CreateWindow("ListViewDlg", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, shell_.main_window, HMENU(1), app_, 0);
  show("Sorry, no groups available. ");
  EXPECT_EQ(GetClassWord(shell_.list_view, GCW_HCURSOR), LoadCursor(HINSTANCE{}, IDC_ARROW));
  desk_.key(VK_ESCAPE);
  // The cursor belongs to the window class, not to one window, so the I-beam it was registered
  // with must come back when the message ends.
  EXPECT_EQ(GetClassWord(shell_.list_view, GCW_HCURSOR), LoadCursor(HINSTANCE{}, IDC_IBEAM));
}

TEST_F(MessageDialogTest, TextsByNumberComeFromTheStringTable) {
  desk_.start([this] { return SHOW_TEXT_MESSAGE(shell_, 154, 155); });
  HWND dlg = dialog("Please Note");
  EXPECT_EQ(item_text(dlg, 100), "Function not allowed if logged on ");
  EXPECT_EQ(item_text(dlg, 110), "with a GUEST password");
  desk_.key(VK_RETURN);
}

// A timer callback has no parameter for a context, so the shell goes in and the answer comes out
// through these two globals.
Shell* ticking_shell = nullptr;
int error_answer = -1;

// A view's timer that meets a file error while another dialog is open.
void error_on_tick(HWND hwnd, UINT, UINT id, DWORD) {
  // The timer is killed first because the message dialog runs its own message loop, which would
  // deliver the timer again and open a second message over the first.
  KillTimer(hwnd, id);
  error_answer = SHOW_MESSAGE_DLG(*ticking_shell, " ERROR: Cannot access file ", "\\F001\\A.001");
}

TEST_F(MessageDialogTest, TheFiveMinuteCloseEndsTheDialogsBeneathCleanly) {
  ticking_shell = &shell_;
  error_answer = -1;
  desk_.start([this] {
    SetTimer(shell_.main_window, 9, 1000, error_on_tick);
    std::string answer;
    int prompted = ACCEPT_STRING_DLG(shell_, answer, 16);
    MSG msg;
    while (GetMessage(&msg, HWND{}, 0, 0)) DispatchMessage(&msg);
    // Control gets here only when GetMessage returns 0 for the quit message; the added 10 tells
    // this end apart from a bare 0.
    return prompted + 10;
  });
  desk_.type("half typed");
  desk_.advance(1000);
  HWND prompt = dialog("Information Required");
  ASSERT_TRUE(dialog("Please Note"));
  EXPECT_FALSE(IsWindowEnabled(prompt));
  desk_.advance(301 * 1000);
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(error_answer, 0);
  EXPECT_EQ(desk_.exit_code(), 10);  // the prompt gave 0, and the quit reached the program's loop
  EXPECT_FALSE(dialog("Please Note"));
  EXPECT_FALSE(dialog("Information Required"));
  EXPECT_TRUE(IsWindowEnabled(shell_.main_window));
}

}  // namespace
}  // namespace mrv::kit
