/*
 * Checks when the debug journal gains a line: a call that fails should leave one that names the
 * cause, while calls that succeed and plain questions leave none. The fixture holds a headless
 * desktop and builds a one-control dialog in memory, so a test chooses just the control's class,
 * its style and the dialog procedure. The tests then search the journal for part of a line, or
 * clear it first and look at exactly what the next calls add.
 */
#include "platform/win/core/debug_journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win/controls/control_styles.h"
#include "platform/win/dialogs/dialog.h"
#include "platform/win/core/global_memory.h"
#include "platform/win/headless/headless.h"
#include "platform/win/res/dialog_template.h"
#include "platform/win/win16.h"

namespace mrv::win {
namespace {

BOOL quiet_proc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

BOOL cancel_proc(HWND dlg, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && wParam == IDCANCEL) EndDialog(dlg, IDCANCEL);
  // TRUE for WM_INITDIALOG lets the dialog manager give the focus to the first control, so typed
  // keys reach the edit field.
  return message == WM_INITDIALOG;
}

bool journal_has(const std::string& part) {
  const auto& lines = debug_journal();
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

class DebugJournalTest : public ::testing::Test {
 protected:
  // A dialog of one control, shown modally; the result of DialogBoxIndirect.
  int run_dialog(const char* class_name, DWORD style, DLGPROC proc = quiet_proc) {
    DialogTemplate d;
    d.style = WS_POPUP | WS_CAPTION;
    d.cx = 100;
    d.cy = 50;
    d.caption = "Typo";
    d.items.push_back({4, 4, 60, 12, 101, WS_VISIBLE | style, class_name, {0, ""}, {}});
    std::vector<BYTE> bytes = encode_dialog(d);
    // DialogBoxIndirect takes its template as a global block, so the encoded bytes are copied in
    // under a lock. The block is freed once the modal call has returned.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes.size()));
    BYTE* p = static_cast<BYTE*>(GlobalLock(block));
    std::copy(bytes.begin(), bytes.end(), p);
    GlobalUnlock(block);
    int result = DialogBoxIndirect(HINSTANCE{}, block, HWND{}, proc);
    GlobalFree(block);
    return result;
  }

  HeadlessDesktop desk_{SystemOptions{.nominal_fonts = true}};
};

TEST_F(DebugJournalTest, ADialogNamingAnUnknownClassFailsWithALineNamingIt) {
  EXPECT_EQ(run_dialog("EDITT", ES_AUTOHSCROLL), -1);
  EXPECT_TRUE(journal_has("unknown class \"EDITT\"")) << ::testing::PrintToString(debug_journal());
  EXPECT_TRUE(journal_has("control 101 of class \"EDITT\""));
}

TEST_F(DebugJournalTest, AStyleNotBuiltIsRefusedAndNamed) {
  EXPECT_EQ(run_dialog("EDIT", ES_RIGHT), -1);
  EXPECT_TRUE(journal_has("ES_RIGHT")) << ::testing::PrintToString(debug_journal());
}

TEST_F(DebugJournalTest, StaleHandlesAndMissingResourcesLeaveLines) {
  HWND w = CreateWindow("STATIC", "x", WS_POPUP, 0, 0, 10, 10, HWND{}, HMENU{}, HINSTANCE{}, 0);
  ASSERT_TRUE(w);
  DestroyWindow(w);
  // Cleared so that the count of three below covers the calls on the stale handle and nothing from
  // creating or destroying the window.
  clear_debug_journal();
  SendMessage(w, WM_SETTEXT, 0, 0);
  EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));
  EXPECT_FALSE(DestroyWindow(w));
  ASSERT_EQ(debug_journal().size(), 3u);
  EXPECT_NE(debug_journal()[0].find("SendMessage: " + journal_handle(w) + " is no window"), std::string::npos);
  EXPECT_NE(debug_journal()[1].find("PostMessage"), std::string::npos);
  EXPECT_NE(debug_journal()[2].find("DestroyWindow"), std::string::npos);

  clear_debug_journal();
  EXPECT_EQ(DialogBox(HINSTANCE{}, "Nowhere", HWND{}, quiet_proc), -1);
  EXPECT_TRUE(journal_has("DialogBox: no dialog \"Nowhere\""));
}

TEST_F(DebugJournalTest, ADialogThatWorksLeavesNoLine) {
  // Escape becomes the command IDCANCEL, which cancel_proc passes to EndDialog; that value returns
  // through run_dialog and shows up as the exit code.
  desk_.start([this] { return run_dialog("EDIT", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, cancel_proc); });
  desk_.type("Ann");
  desk_.key(VK_ESCAPE);
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(desk_.exit_code(), IDCANCEL);
  EXPECT_TRUE(debug_journal().empty()) << ::testing::PrintToString(debug_journal());
}

TEST_F(DebugJournalTest, CallsThatSucceedAndQuestionsLeaveNoLine) {
  HWND w = CreateWindow("STATIC", "x", WS_POPUP, 0, 0, 10, 10, HWND{}, HMENU{}, HINSTANCE{}, 0);
  DestroyWindow(w);
  clear_debug_journal();
  // A "no" from IsWindow or FindWindow is an answer, not a failure.
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(FindWindow("NoSuchClass", nullptr));
  EXPECT_TRUE(debug_journal().empty());
}

}  // namespace
}  // namespace mrv::win
