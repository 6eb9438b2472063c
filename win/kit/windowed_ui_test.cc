/*
 * Drives the engine's questions on the headless desktop: a test starts a call that waits in a
 * dialog, sends it keys and then reads the exit code or the answer. The wait cursor and the beep
 * open no dialog and are called directly.
 */
#include "win/kit/windowed_ui.h"

#include "win/kit/shell_test_fixture.h"

namespace mrv::kit {
namespace {

using namespace mrv::win;

using WindowedUiTest = ShellTest;

TEST_F(WindowedUiTest, TheEnginesMessagesAndQuestionsShowInTheMessageDialog) {
  desk_.start([this] { return ui_.show_message("Delete this card?", "", MessageKind::kQuestion); });
  HWND dlg = GetActiveWindow();
  EXPECT_EQ(desk_.text(dlg), "Question");
  EXPECT_EQ(item_text(dlg, 100), "Delete this card?");
  desk_.key(VK_ESCAPE);
  // Escape gives kKeyCancel for a question, but kKeyNo for the error message below.
  EXPECT_EQ(desk_.exit_code(), kKeyCancel);
  desk_.start([this] { return ui_.show_message(" ERROR: Cannot access file ", "\\F001\\A.001", MessageKind::kError); });
  EXPECT_EQ(item_text(GetActiveWindow(), 110), "\\F001\\A.001");
  desk_.key(VK_ESCAPE);
  EXPECT_EQ(desk_.exit_code(), kKeyNo);
}

TEST_F(WindowedUiTest, PromptsByKindMaskedWhenSecret) {
  std::optional<std::string> answer;
  for (bool secret : {true, false}) {
    desk_.start([&, secret] {
      answer = ui_.prompt_string(1, "Enter Password:", 9, secret);
      return 0;
    });
    HWND dlg = GetActiveWindow();
    EXPECT_EQ(item_text(dlg, 100), "Enter Password:");
    // Kind 1 is used both times, so control 111 follows the secret argument alone.
    EXPECT_EQ(shown(dlg, 111), secret);
    desk_.type("abc");
    desk_.key(VK_RETURN);
    // The prompt leaves keep_case off, so the typed abc comes back in upper case.
    EXPECT_EQ(answer, std::optional<std::string>("ABC"));
  }
  desk_.start([&] {
    answer = ui_.prompt_string(0, "Enter Name:", 16, false);
    return 0;
  });
  desk_.type("x");
  desk_.key(VK_ESCAPE);
  EXPECT_EQ(answer, std::nullopt);
}

TEST_F(WindowedUiTest, APromptsFieldStartsWithItsPreset) {
  std::optional<std::string> answer;
  desk_.start([&] {
    answer = ui_.prompt_string(0, " Enter Phone Extension:", 4, false, "0");
    return 0;
  });
  desk_.key(VK_RETURN);
  EXPECT_EQ(answer, std::optional<std::string>("0"));
}

TEST_F(WindowedUiTest, TheHourglassStaysUntilTheLastWaitEnds) {
  HCURSOR before = GetCursor();
  ui_.begin_wait();
  ui_.begin_wait();
  // The count of waits goes 1, 2, 1, 0, and the old cursor returns only at 0.
  EXPECT_EQ(desk_.cursor_id(), 32514);
  ui_.end_wait();
  EXPECT_EQ(desk_.cursor_id(), 32514);
  ui_.end_wait();
  EXPECT_EQ(GetCursor(), before);
  ui_.beep();
  ASSERT_EQ(desk_.journal().size(), 1u);
  EXPECT_EQ(desk_.journal()[0].describe(), "beep 0");
}

}  // namespace
}  // namespace mrv::kit
