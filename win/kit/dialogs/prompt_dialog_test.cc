/*
 * Tests the one-line prompt through its real dialog and the kinds table directly. A test fills the
 * shell's prompt switches, calls ask, inspects the open dialog and then types and presses a key,
 * after which asked_ holds the result and the answer. The switches are spent by each prompt, so
 * every round sets them anew and several tests check that they are back to their defaults.
 */
#include "win/kit/dialogs/prompt_dialog.h"

#include "store/base/texts.h"
#include "win/kit/dialogs/prompt_kinds.h"
#include "win/kit/shell_test_fixture.h"

namespace mrv::kit {
namespace {

using namespace mrv::win;

// The -1 stands for a call that has not returned yet, since ACCEPT_STRING_DLG gives only 0 or 1.
struct Asked {
  int result = -1;
  std::string answer;
};

class PromptDialogTest : public ShellTest {
 protected:
  void ask(std::size_t longest) {
    asked_ = Asked{};
    // The prompt is still open when ask returns, so the result must go into the fixture member and
    // not into a local variable.
    desk_.start([this, longest] {
      asked_.result = ACCEPT_STRING_DLG(shell_, asked_.answer, longest);
      return 0;
    });
  }
  HWND prompt() { return dialog("Information Required"); }

  Asked asked_;
};

TEST_F(PromptDialogTest, PlainUpperCasedLengthLimitedAndPasswordKinds) {
  struct Case {
    int kind;
    std::size_t longest;
    const char* typed;
    UINT key;
    const char* prompt;
    bool masked;
    int result;
    const char* answer;
  };
  // The rows pair the result with the answer because the two are independent: Escape after "x"
  // gives 0 and still "X", and an empty answer gives 0 for kind 0 but 1 for kind 35. "123456" with
  // a limit of 4 shows that the field itself stops at "1234".
  const Case cases[] = {
      {0, 16, "smith", VK_RETURN, "Enter Name:", false, 1, "SMITH"},
      {0, 16, "m\xFCller  jr", VK_RETURN, "Enter Name:", false, 1, "M\x81LLER JR"},  // DOS characters, one blank
      {17, 4, "123456", VK_RETURN, " Enter Phone Extension:", false, 1, "1234"},
      {1, 9, "pass word", VK_RETURN, "Enter Password:", true, 1, "PASS WORD"},
      {61, 9, "x", VK_ESCAPE, "Enter New System Manager Password:", true, 0, "X"},
      {0, 16, "", VK_RETURN, "Enter Name:", false, 0, ""},  // an empty name counts as Cancel
      {35, 16, "", VK_RETURN, " Enter Text: ", false, 1, ""},
      {8, 8, "12", VK_RETURN, "Verify Password:", true, 1, "12"},  // a kind the table lacks
  };
  for (const Case& c : cases) {
    shell_.prompt.kind = c.kind;
    ask(c.longest);
    HWND dlg = prompt();
    ASSERT_TRUE(dlg);
    EXPECT_EQ(item_text(dlg, 100), c.prompt) << c.kind;
    EXPECT_EQ(shown(dlg, 111), c.masked) << c.kind;
    EXPECT_EQ(shown(dlg, 110), !c.masked) << c.kind;
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.masked ? 111 : 110);
    desk_.type(c.typed);
    desk_.key(c.key);
    EXPECT_FALSE(desk_.running());
    EXPECT_EQ(asked_.result, c.result) << c.kind;
    EXPECT_EQ(asked_.answer, c.answer) << c.kind;
    EXPECT_EQ(shell_.prompt.kind, 0);
  }
}

TEST_F(PromptDialogTest, PlainShowsAMaskedKindButNotAnAlwaysMaskedOne) {
  // Kind 1 is masked and gives way to the plain switch; kind 61 is always masked and does not, yet
  // the switch is cleared for both as soon as the prompt is open.
  for (int kind : {1, 61}) {
    shell_.prompt.kind = kind;
    shell_.prompt.plain = true;
    ask(9);
    EXPECT_EQ(shown(prompt(), 110), kind == 1) << kind;
    EXPECT_FALSE(shell_.prompt.plain);
    desk_.key(VK_ESCAPE);
  }
}

TEST_F(PromptDialogTest, PrefixSecondCaptionAndInitialTextShapeThePrompt) {
  struct Case {
    int kind;
    const char* prefix;
    const char* second;
    int item_kind;
    bool sname;
    const char* prompt;
  };
  // The caller's second text goes before the kind's own, and kind 24 has none, so "?" gives
  // "SMITH?:". Kind 26 without a prefix shows its bare text with no colon. Kind 15 turns on the
  // item kind, and kind 27 on the sname selector.
  const Case cases[] = {
      {24, "SMITH", "", 1, false, "Enter Master Password for SMITH:"},
      {27, "SMITH", "", 1, false, "Delete User SMITH Y/[N]:"},
      {27, "PARIS", "", 1, true, "Delete Server PARIS Y/[N]:"},
      {33, "JONES", "", 1, false, " Is JONES a REMOTE account Y/N:"},
      {24, "SMITH", "?", 1, false, "Enter Master Password for SMITH?:"},
      {15, "", "", 129, false, "EC16"},
      {15, "", "", 4, false, "EC17"},
      {26, "", "", 1, false, "Enter Phone Extension for "},
  };
  for (const Case& c : cases) {
    shell_.prompt.kind = c.kind;
    shell_.prompt.prefix = c.prefix;
    shell_.prompt.second = c.second;
    shell_.item_kind = c.item_kind;
    session_.opener.use_sname_index = c.sname;
    ask(9);
    EXPECT_EQ(item_text(prompt(), 100), c.prompt);
    desk_.key(VK_ESCAPE);
    EXPECT_TRUE(shell_.prompt.prefix.empty());
  }
  shell_.prompt.kind = 53;
  shell_.prompt.caption = "Quick Reminder";
  shell_.prompt.initial_text = "9:00a";
  ask(7);
  HWND dlg = dialog("Quick Reminder");
  ASSERT_TRUE(dlg);
  EXPECT_EQ(item_text(dlg, 110), "9:00a");
  // The selection request reaches to 0x7FFF, but the field cuts it to the five characters of
  // "9:00a". As all of them are selected, typing "10" replaces the text instead of adding to it.
  EXPECT_EQ(SendDlgItemMessage(dlg, 110, EM_GETSEL, 0, 0), MAKELONG(0, 5));
  desk_.type("10");
  desk_.key(VK_RETURN);
  EXPECT_EQ(asked_.answer, "10");
  EXPECT_FALSE(shell_.prompt.initial_text);
  EXPECT_TRUE(shell_.prompt.caption.empty());
}

TEST_F(PromptDialogTest, F1AsksTheMainWindowForHelp) {
  shell_.prompt.kind = 0;
  ask(16);
  desk_.key(VK_F1);
  // The key passes from the field to the dialog as a command, comes back as a posted message and
  // is then forwarded to the main window.
  EXPECT_EQ(posted_to_main(), (std::vector<Posted>{{MSG_SHOW_HELP, 1, 901}}));
  desk_.key(VK_ESCAPE);
}

TEST_F(PromptDialogTest, EveryKindHasItsTexts) {
  // The range runs past 63, the highest kind in the table, and over its gaps, so the fallback is
  // checked too. The inner loops reach both texts of kind 15 and both of kind 27.
  for (int kind = 0; kind <= 70; ++kind) {
    for (int item_kind : {1, 4}) {
      for (bool sname : {false, true}) {
        PromptKindText k = prompt_kind_text(kind, item_kind, sname);
        EXPECT_FALSE(text_by_number(k.text).empty()) << "kind " << kind;
        if (k.second) {
          EXPECT_FALSE(text_by_number(k.second).empty()) << "kind " << kind;
        }
      }
    }
  }
  EXPECT_EQ(prompt_kind_text(3, 1, false).text, 565);
  EXPECT_EQ(prompt_kind_text(30, 1, false).shown, AnswerShown::kMasked);  // a password: masked, like all others
}

}  // namespace
}  // namespace mrv::kit
