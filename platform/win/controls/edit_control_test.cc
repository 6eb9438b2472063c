/*
 * Drives edit controls on a headless desktop by simulated keys, clicks and messages, then checks
 * their text, selection, notifications, clipboard and pixels. The window procedures append
 * WM_COMMAND notifications to one global list, which the fixture empties before a test and which
 * some tests empty again just before the step they measure. Expected positions are computed from a
 * fixed cell of 8 by 16 pixels, so a control needs the test font before its text is measured. The
 * dialog test reuses the fixture and adds a module that supplies the dialog template.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/services/clipboard.h"
#include "platform/win/headless/headless.h"
#include "platform/win/testing/test_resources.h"
#include "platform/win/win16.h"

namespace mrv::win {
namespace {

using Notes = std::vector<std::pair<int, int>>;  // control id, notification
// Global because a window procedure is a plain function with no access to the fixture. Notes of
// different controls end up in the same list, in order of arrival.
Notes notes;

// In Win16 the control id is the whole wParam and the notification code is the high word of
// lParam, the low word being the control's window handle.
LRESULT host_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) notes.push_back({wParam, HIWORD(static_cast<DWORD>(lParam))});
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// TRUE for WM_INITDIALOG leaves the initial focus to the dialog manager, which the dialog test
// relies on. The id given to EndDialog becomes the result of DialogBox.
BOOL fields_proc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message != WM_COMMAND) return FALSE;
  notes.push_back({wParam, HIWORD(static_cast<DWORD>(lParam))});
  if (wParam == IDOK || wParam == IDCANCEL) EndDialog(dlg, wParam);
  return TRUE;
}

SystemOptions nominal() {
  SystemOptions o;
  o.nominal_fonts = true;
  return o;
}

constexpr int kCharWidth = 8;  // the test font: every character 8 pixels wide, 16 high

class EditTest : public ::testing::Test {
 protected:
  EditTest() {
    notes.clear();
    WNDCLASS wc;
    wc.lpfnWndProc = host_proc;
    wc.lpszClassName = "Host";
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    RegisterClass(&wc);
    host_ = CreateWindow("Host", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 500, 400, HWND{}, HMENU{},
                         HINSTANCE{}, 0);
    font_ = CreateFont(16, kCharWidth, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    desk_.settle();
  }
  ~EditTest() override { DeleteObject(font_); }

  // An edit whose lines hold `chars` characters and `rows` lines.
  HWND edit(DWORD style, int chars, int rows = 6, int id = 5) {
    // The text starts 2 pixels from the left and 1 from the top, as the click positions in the
    // tests assume. For 12 characters the window is 12 * 8 + 4 = 100 pixels wide, leaving 96 for
    // text.
    HWND e = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | style, 10, 10, chars * kCharWidth + 4, rows * 16 + 1,
                          host_, HMENU(id), HINSTANCE{}, 0);
    SendMessage(e, WM_SETFONT, font_, 0);
    desk_.settle();
    return e;
  }
  std::string line(HWND e, int k) {
    // EM_GETLINE reads the capacity from the first word of the buffer, low byte first, so 79 and 0
    // mean 79 characters. It adds no terminator, so the string is built from the returned length.
    char buffer[80] = {sizeof buffer - 1, 0};
    auto n = SendMessage(e, EM_GETLINE, static_cast<WPARAM>(k), ParamRef(buffer));
    return std::string(buffer, static_cast<std::size_t>(n));
  }
  // Counts across controls since the last clear, so a test with two edits sees their sum.
  int count(WORD code) const {
    int n = 0;
    for (auto& note : notes) n += note.second == code;
    return n;
  }

  // Constructed before the constructor body registers the class and creates windows, and destroyed
  // after the destructor body has deleted the font.
  HeadlessDesktop desk_{nominal()};
  HWND host_;
  HFONT font_;
};

// One text, the width in characters it is wrapped to, the lines expected with their trailing
// blanks, and the text as read back with soft breaks written as "\r\r\n".
struct FormatCase {
  const char* text;
  int chars;
  std::vector<std::string> lines;
  const char* formatted;
};

TEST_F(EditTest, SeveralLinesWrapByTheFontAndReadOutWithSoftBreaks) {
  const FormatCase cases[] = {
      {"Lunch with the new team at noon",
       12,
       {"Lunch with ", "the new team ", "at noon"},
       "Lunch with \r\r\nthe new team \r\r\nat noon"},
      {"Call\r\nextension4711", 6, {"Call", "extens", "ion471", "1"}, "Call\r\nextens\r\r\nion471\r\r\n1"},
      {"Short", 20, {"Short"}, "Short"},
      {"Two\r\n\r\nblank", 20, {"Two", "", "blank"}, "Two\r\n\r\nblank"},
  };
  for (const FormatCase& c : cases) {
    HWND e = edit(ES_MULTILINE | ES_AUTOVSCROLL, c.chars);
    notes.clear();
    SetWindowText(e, c.text);
    EXPECT_TRUE(notes.empty());  // setting the text of several lines is not told as a change
    // Stops the test on a mismatch, as the loop below asks for lines by these numbers.
    ASSERT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), static_cast<LRESULT>(c.lines.size())) << c.text;
    std::size_t start = 0;
    for (std::size_t k = 0; k < c.lines.size(); ++k) {
      EXPECT_EQ(line(e, static_cast<int>(k)), c.lines[k]) << c.text;
      LRESULT index = SendMessage(e, EM_LINEINDEX, static_cast<WPARAM>(k), 0);
      // EM_LINELENGTH takes a character index, not a line number, hence the EM_LINEINDEX call
      // before it.
      EXPECT_EQ(SendMessage(e, EM_LINELENGTH, static_cast<WPARAM>(index), 0), static_cast<LRESULT>(c.lines[k].size()));
      start = static_cast<std::size_t>(index);
    }
    EXPECT_GT(start + 1, 0u);
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, static_cast<WPARAM>(c.lines.size()), 0), -1);
    EXPECT_EQ(desk_.text(e), c.text);
    SendMessage(e, EM_FMTLINES, TRUE, 0);
    EXPECT_EQ(desk_.text(e), c.formatted);
    // The length has to include the soft breaks while they are switched on: 31 characters and two
    // breaks of 3 make 37 in the first case.
    EXPECT_EQ(GetWindowTextLength(e), static_cast<int>(std::string(c.formatted).size()));
    // The stored text comes back as it was shown: the old soft breaks go, the control wraps it again.
    SetWindowText(e, c.formatted);
    EXPECT_EQ(desk_.text(e), c.formatted);
    SendMessage(e, EM_FMTLINES, FALSE, 0);
    EXPECT_EQ(desk_.text(e), c.text);
    DestroyWindow(e);
  }
}

TEST_F(EditTest, TypingWrapsAsItGoesAndArrowsKeepTheColumn) {
  HWND e = edit(ES_MULTILINE | ES_AUTOVSCROLL, 10);
  SetFocus(e);
  desk_.type("meet at the front door");
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 3);  // "meet at ", "the front ", "door"
  EXPECT_EQ(line(e, 1), "the front ");
  desk_.key(VK_UP);
  // The caret was at 22, column 4 of the line starting at 18, so one line up is 8 + 4 = 12.
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(12, 12));  // column 4 of "the front "
  desk_.key(VK_HOME);
  desk_.key(VK_END, {VK_SHIFT});
  // The line covers 8 to 18, but 18 is also the start of the next line, so End stops at 17, before
  // the blank.
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(8, 17));  // up to the hanging blank
  desk_.click(e, {2 + 2 * kCharWidth + 1, 1 + 2 * 16 + 5});     // third line, after "do"
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(20, 20));
  desk_.key(VK_RETURN, {VK_CONTROL});
  EXPECT_EQ(desk_.text(e), "meet at the front do\r\nor");
  // One Backspace removes both characters of the line end.
  desk_.key(VK_BACK);
  EXPECT_EQ(desk_.text(e), "meet at the front door");
  SendMessage(e, EM_SETSEL, 0, MAKELONG(8, 17));
  SendMessage(e, EM_REPLACESEL, 0, ParamRef("the \r\r\nback"));  // soft breaks from outside are dropped
  EXPECT_EQ(desk_.text(e), "meet at the back door");
  // The caret follows the inserted text: 8 plus the 8 characters of "the back".
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(16, 16));
  // The edits above set the flag, so it is cleared first to show that a refused key leaves it
  // alone.
  SendMessage(e, EM_SETMODIFY, FALSE, 0);
  EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
  SendMessage(e, EM_SETREADONLY, TRUE, 0);
  desk_.type("x");
  EXPECT_EQ(desk_.text(e), "meet at the back door");
  EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
}

TEST_F(EditTest, TabsReachTheNextStopAndDrawNothing) {
  HWND e = edit(ES_MULTILINE | ES_AUTOVSCROLL, 20);
  SetFocus(e);
  desk_.type("a\tb");  // outside a dialog the edit takes the tab
  EXPECT_EQ(desk_.text(e), "a\tb");
  desk_.click(e, {2 + 8 * kCharWidth + 1, 5});  // the stops are 8 average characters apart
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(2, 2));
  // Without the focus the edit shows no caret, which leaves just text and background in the pixels
  // read below.
  SetFocus(host_);
  // Scans from the right edge of "a" to the stop at 64, the 56 pixels the tab spans.
  for (int x = 2 + kCharWidth; x < 2 + 8 * kCharWidth; ++x)
    ASSERT_EQ(desk_.pixel(e, {x, 8}), GetSysColor(COLOR_WINDOW)) << x;
  EXPECT_NE(desk_.pixel(e, {2 + 8 * kCharWidth + 3, 8}), GetSysColor(COLOR_WINDOW));  // the "b"
}

TEST_F(EditTest, TheLimitRefusesTypingAndCutsWhatIsPasted) {
  HWND e = edit(ES_MULTILINE | ES_AUTOVSCROLL, 20);
  SetFocus(e);
  SendMessage(e, EM_LIMITTEXT, 10, 0);
  desk_.type("12345678");
  desk_.key(VK_RETURN, {VK_CONTROL});  // the line end takes the last two
  desk_.type("9");
  EXPECT_EQ(desk_.text(e), "12345678\r\n");
  EXPECT_EQ(count(EN_MAXTEXT), 1);
  EXPECT_EQ(desk_.journal().size(), 1u);  // a beep
  SetWindowText(e, "");
  // Nine characters fit within the limit of 10, but the tenth would be a lone '\r', so the cut
  // falls before it.
  set_clipboard_text("abcdefghi\r\njk");
  SendMessage(e, WM_PASTE, 0, 0);
  EXPECT_EQ(desk_.text(e), "abcdefghi");      // never half a line end
  HWND narrow = edit(ES_MULTILINE, 4, 2, 6);  // no scrolling: no more lines than it shows
  SetFocus(narrow);
  // The rows hold "ab " and "cd e". An "f" would push "ef" onto a third line, so it is refused.
  desk_.type("ab cd ef");
  EXPECT_EQ(desk_.text(narrow), "ab cd e");
  EXPECT_EQ(count(EN_MAXTEXT), 2);
}

TEST_F(EditTest, APasswordIsShownMaskedAndNeverCopied) {
  HWND secret = edit(ES_PASSWORD | ES_AUTOHSCROLL, 10, 1, 7);
  // The same size as the password edit and filled with three asterisks, one for each character of
  // "pw1", so the two can be compared pixel by pixel.
  HWND plain = CreateWindow("EDIT", "***", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 40, 10 * kCharWidth + 4, 17,
                            host_, HMENU(8), HINSTANCE{}, 0);
  SendMessage(plain, WM_SETFONT, font_, 0);
  SetFocus(secret);
  desk_.type("pw1");
  // A known value in the clipboard makes any copy by the password edit show up.
  set_clipboard_text("kept");
  SendMessage(secret, EM_SETSEL, 0, MAKELONG(0, 3));
  desk_.key('C', {VK_CONTROL});
  SendMessage(secret, WM_CUT, 0, 0);
  EXPECT_EQ(get_clipboard_text(), "kept");
  EXPECT_EQ(desk_.text(secret), "pw1");
  // Takes the caret and the highlighted selection off the password edit, which would otherwise
  // differ from the plain one.
  SetFocus(host_);
  for (int x = 0; x < 10 * kCharWidth + 4; ++x)
    for (int y = 0; y < 17; ++y) ASSERT_EQ(desk_.pixel(secret, {x, y}), desk_.pixel(plain, {x, y})) << x << "," << y;
  HWND multi = edit(ES_MULTILINE | ES_PASSWORD, 10, 2, 9);  // several lines are never masked
  EXPECT_EQ(SendMessage(multi, EM_GETPASSWORDCHAR, 0, 0), 0);
}

TEST_F(EditTest, CopyCutAndPasteGoThroughTheClipboard) {
  HWND e = edit(ES_MULTILINE | ES_AUTOVSCROLL, 20);
  HWND fixed = edit(ES_READONLY | ES_AUTOHSCROLL, 20, 1, 6);
  SetWindowText(fixed, "fixed");
  SetFocus(e);
  desk_.type("alpha beta");
  // From the end at 10 back to 6, which selects "beta".
  for (int i = 0; i < 4; ++i) desk_.key(VK_LEFT, {VK_SHIFT});
  desk_.key('C', {VK_CONTROL});
  EXPECT_EQ(get_clipboard_text(), "beta");
  // Home also drops the selection, so the paste inserts at 0 and leaves the caret at 4, where the
  // next selection starts.
  desk_.key(VK_HOME);
  desk_.key('V', {VK_CONTROL});
  EXPECT_EQ(desk_.text(e), "betaalpha beta");
  desk_.key(VK_END, {VK_SHIFT});
  desk_.key(VK_DELETE, {VK_SHIFT});  // cut
  EXPECT_EQ(desk_.text(e), "beta");
  EXPECT_EQ(get_clipboard_text(), "alpha beta");
  SetFocus(fixed);
  desk_.key(VK_INSERT, {VK_SHIFT});
  EXPECT_EQ(desk_.text(fixed), "fixed");
  set_clipboard_text("one\r\ntwo");
  HWND single = edit(ES_AUTOHSCROLL, 20, 1, 7);
  SendMessage(single, WM_PASTE, 0, 0);
  EXPECT_EQ(desk_.text(single), "one");  // one line takes the first line
}

TEST_F(EditTest, UndoTakesBackARunOfTypingAndThenItsOwnUndo) {
  HWND e = edit(ES_MULTILINE | ES_AUTOVSCROLL, 20);
  SetFocus(e);
  EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
  desk_.type("room ");
  desk_.type("four");
  desk_.key(VK_LEFT, {VK_CONTROL});  // to the start of "four"
  desk_.key(VK_LEFT, {VK_CONTROL});  // and of "room"
  desk_.key(VK_RIGHT, {VK_CONTROL});
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(5, 5));
  desk_.key(VK_DELETE, {VK_SHIFT});  // nothing selected: nothing cut
  desk_.type("1");
  EXPECT_EQ(desk_.text(e), "room 1four");
  desk_.key('Z', {VK_CONTROL});
  EXPECT_EQ(desk_.text(e), "room four");  // the run "room four" was one change, the "1" another
  desk_.key(VK_BACK, {VK_MENU});          // undo again: the "1" is back
  EXPECT_EQ(desk_.text(e), "room 1four");
  EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
  SendMessage(e, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_FALSE(SendMessage(e, EM_UNDO, 0, 0));
  // The end is beyond the text and is clamped to its length, 10, as the last check shows.
  SendMessage(e, EM_SETSEL, 0, MAKELONG(0, 100));
  desk_.type("x");
  SendMessage(e, WM_UNDO, 0, 0);
  EXPECT_EQ(desk_.text(e), "room 1four");
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(0, 10));  // with the selection as it was
}

TEST_F(EditTest, AScrollBarFollowsTheLinesInSight) {
  HWND e = edit(ES_MULTILINE | WS_VSCROLL, 20, 3);
  SetWindowText(e, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10");
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  SendMessage(e, EM_SETSEL, 0, MAKELONG(100, 100));
  // Ten lines with three in sight put the last possible first line at 10 - 3 = 7.
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 7);
  EXPECT_EQ(GetScrollPos(e, SB_VERT), 100);
  SendMessage(e, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  SendMessage(e, WM_VSCROLL, SB_LINEDOWN, 0);
  SendMessage(e, WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 4);
  EXPECT_EQ(GetScrollPos(e, SB_VERT), 57);
  SendMessage(e, EM_LINESCROLL, 0, MAKELONG(static_cast<WORD>(-2), 0));
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 2);
  SetFocus(e);
  desk_.key(VK_END, {VK_CONTROL});
  desk_.key(VK_RETURN, {VK_CONTROL});  // a new line at the bottom scrolls it into sight
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 8);
}

class EditDialogTest : public EditTest {
 protected:
  // The base fixture is constructed first, so the desktop exists when the module is added.
  HINSTANCE app_ = add_program_module("TESTAPP", {&test_resources()});
};

TEST_F(EditDialogTest, TabTellsTheOldFieldFirstAndEnterStillPressesTheDefaultButton) {
  // DialogBox returns only once the dialog ends, so it runs under start() while the test goes on
  // sending keys to it.
  desk_.start([this] { return DialogBox(app_, "Fields", host_, fields_proc); });
  HWND dlg = FindWindow(nullptr, "Fields");
  ASSERT_TRUE(dlg);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 110));
  notes.clear();
  desk_.key(VK_TAB);
  EXPECT_EQ(notes, (Notes{{110, EN_KILLFOCUS}, {111, EN_SETFOCUS}}));
  notes.clear();
  desk_.type("a");
  desk_.key(VK_TAB, {VK_SHIFT});
  EXPECT_EQ(notes, (Notes{{111, EN_UPDATE}, {111, EN_CHANGE}, {111, EN_KILLFOCUS}, {110, EN_SETFOCUS}}));
  desk_.key(VK_TAB);
  notes.clear();
  desk_.key(VK_RETURN);
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(desk_.exit_code(), IDOK);
  ASSERT_FALSE(notes.empty());
  // Just the first note is compared, so notifications sent while the dialog closes do not matter.
  EXPECT_EQ(notes.front(), (std::pair<int, int>{IDOK, BN_CLICKED}));
}

}  // namespace
}  // namespace mrv::win
