// Description lines and tabs, the waiting-key look, the OEM texts at a control, bubble help without the companion
// library, the new-activity frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win/services/profile.h"
#include "store/items/add_item.h"
#include "store/users/system_header.h"
#include "tests/installation.h"
#include "win/shell/helpers/bubble_help.h"
#include "win/shell/helpers/description_lines.h"
#include "win/shell/helpers/file_combo.h"
#include "win/shell/helpers/item_clipboard.h"
#include "win/shell/helpers/pictures.h"
#include "win/shell/helpers/window_helpers.h"
#include "win/shell/helpers/zapchat.h"
#include "win/shell/shell_test_fixture.h"

namespace mrv::shell {
namespace {

using namespace std::string_literals;
using namespace mrv::win;

// Eleven lines go in and the last two are dropped, since the split stops once it has nine. The s
// suffix on the expected texts matters: without it the literal would end at its first zero byte.
TEST(DescriptionLines, SplitKeepsNineLines) {
  std::string eleven;
  for (int i = 1; i <= 11; ++i) eleven += "line" + std::to_string(i) + "\r\n";
  const std::string packed = SPLIT_DESCRIPTION_LINES(eleven, eleven.size());
  EXPECT_EQ(packed, "line1\0line2\0line3\0line4\0line5\0line6\0line7\0line8\0line9\0"s);
  // The text has 11 characters, so a length of 12 also exercises the clamp to the real size. The
  // double break counts once, which leaves two lines and seven lone zeros.
  EXPECT_EQ(SPLIT_DESCRIPTION_LINES("one\r\n\r\ntwo\n", 12), "one\0two\0\0\0\0\0\0\0\0"s);
  EXPECT_EQ(SPLIT_DESCRIPTION_LINES("cut here", 3), "cut\0\0\0\0\0\0\0\0\0"s);
  EXPECT_EQ(SPLIT_DESCRIPTION_LINES("", 0), std::string(9, '\0'));
}

TEST(DescriptionLines, JoinDropsTheEmptyEnd) {
  EXPECT_EQ(JOIN_DESCRIPTION_LINES("a\0b\0c\0d\0\0\0\0\0\0"s), "a\r\nb\r\nc\r\nd");
  // An empty line in the middle survives as a doubled CR LF; just the empty lines at the end are
  // removed.
  EXPECT_EQ(JOIN_DESCRIPTION_LINES("a\0\0c\0\0\0\0\0\0\0"s), "a\r\n\r\nc");
  EXPECT_EQ(JOIN_DESCRIPTION_LINES(std::string(9, '\0')), "");
  const std::string text = "Room 12\r\nBring the plans";
  // The round trip is exact because this text has single breaks and none at its end. A run of
  // breaks would come back as one.
  EXPECT_EQ(JOIN_DESCRIPTION_LINES(SPLIT_DESCRIPTION_LINES(text, text.size())), text);
}

TEST(DescriptionLines, BlanksAndTabs) {
  EXPECT_EQ(COLLAPSE_BLANKS("a   b  c d  "), "a b c d ");
  struct Case {
    const char* text;
    std::size_t capacity;
    const char* expanded;
  } cases[] = {
      {"abc\tx", 80, "abc     x"},  // a tab at column 3: 5 blanks
      {"\tx", 80, "        x"},
      {"abcdefgh\tx", 80, "abcdefgh        x"},
      {"ab\ncd\tx", 80, "ab\ncd      x"},  // columns count from the last line feed
      {"abc\tx", 6, "abc  x"},             // bounded by the buffer
      {"abc\tx", 4, "abcx"},
  };
  // EXPAND_TABS works in place and returns nothing, so the comma expression expands first and then
  // yields the changed text for the comparison.
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ((EXPAND_TABS(text, c.capacity), text), c.expanded) << c.text;
  }
}

using HelpersTest = ShellTest;

// The same waiting down arrow is reported under PM_NOREMOVE but not under PM_NOYIELD, while the
// digit 7 is reported under PM_NOYIELD too.
TEST_F(HelpersTest, KeyWaitingCountsLettersAndDigitsOnly) {
  PostMessage(shell_.main_window, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_TRUE(KEY_WAITING(nullptr, HWND{}, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE, 1));
  EXPECT_FALSE(KEY_WAITING(nullptr, HWND{}, WM_KEYDOWN, WM_KEYDOWN, PM_NOYIELD, 1));
  MSG arrow;
  // Takes the arrow out of the queue, so that the 7 posted next is the one key message waiting
  // there.
  ASSERT_TRUE(PeekMessage(&arrow, HWND{}, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  PostMessage(shell_.main_window, WM_KEYDOWN, '7', 0);
  MSG msg;
  EXPECT_TRUE(KEY_WAITING(&msg, HWND{}, WM_KEYDOWN, WM_KEYDOWN, PM_NOYIELD, 1));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('7'));
  // Differs from the successful call in its last argument, 2 instead of 1, and must find nothing.
  EXPECT_FALSE(KEY_WAITING(nullptr, HWND{}, WM_KEYDOWN, WM_KEYDOWN, PM_NOYIELD, 2));
  EXPECT_FALSE(KEY_WAITING(nullptr, HWND{}, WM_CHAR, WM_CHAR, PM_NOYIELD, 1));
}

TEST_F(HelpersTest, RectanglesAndOemTexts) {
  RECT a{10, 10, 20, 20};
  EXPECT_TRUE(RECTS_INTERSECT(a, RECT{15, 15, 30, 30}));
  // The second rectangle starts at x = 20, where the first one ends. Right and bottom edges lie
  // outside a rectangle, so touching is not intersecting.
  EXPECT_FALSE(RECTS_INTERSECT(a, RECT{20, 10, 30, 20}));
  RECT r{0, 0, 10, 10};
  CLIENT_TO_SCREEN_RECT(shell_.main_window, r);
  // The expected position comes from ClientToScreen itself, so the check holds wherever the frame
  // stands on the screen.
  POINT origin{0, 0};
  ClientToScreen(shell_.main_window, &origin);
  EXPECT_EQ(r, (RECT{origin.x, origin.y, origin.x + 10, origin.y + 10}));
  SCREEN_TO_CLIENT_RECT(shell_.main_window, r);
  EXPECT_EQ(r, (RECT{0, 0, 10, 10}));

  // For a child window the menu argument carries the control id, so the helpers below can address
  // this edit field as item 7.
  HWND edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, shell_.main_window, HMENU(7), app_, 0);
  ASSERT_TRUE(edit);
  // The control must end up holding ANSI text: 0x81 becomes 0xFC and 0x84 becomes 0xE4.
  SET_DLG_TEXT_OEM(shell_.main_window, 7, "M\x81ller \x84");  // ü and ä in code page 437
  char ansi[32];
  GetWindowText(edit, ansi, sizeof ansi);
  EXPECT_EQ(std::string(ansi), "M\xFCller \xE4");
  std::string oem;
  // A limit of 5 gives 4 characters, which leaves a place for the terminating zero, and the ü
  // comes back as 0x81.
  EXPECT_EQ(GET_DLG_TEXT_OEM(shell_.main_window, 7, oem, 5), 4);
  EXPECT_EQ(oem, "M\x81ll");
  HIDE_DLG_ITEM(shell_.main_window, 7);
  EXPECT_FALSE(IsWindowVisible(edit));
}

// Sets a known cursor first, because the last check compares against whatever was showing before
// BEGIN_WAIT_CURSOR.
TEST_F(HelpersTest, WaitCursorPutsBackTheOneBefore) {
  const HCURSOR arrow = LoadCursor(HINSTANCE{}, IDC_ARROW);
  SetCursor(arrow);
  BEGIN_WAIT_CURSOR(shell_);
  EXPECT_EQ(GetCursor(), LoadCursor(HINSTANCE{}, IDC_WAIT));
  END_WAIT_CURSOR(shell_);
  EXPECT_EQ(GetCursor(), arrow);
}

TEST_F(HelpersTest, RefreshSetsTheSameTextAgain) {
  HWND text = CreateWindow("STATIC", "Twelve", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, shell_.main_window, HMENU(8),
                           app_, 0);
  REFRESH_DLG_ITEM(shell_.main_window, 8);
  EXPECT_EQ(desk_.text(text), "Twelve");
  REFRESH_DLG_ITEM(HWND{}, 8);  // no dialog: nothing
}

// Without the library the two forwarding calls give 0, yet the toggle still has to update the
// flag, the menu and the profile. The flag starts out on, so the first toggle must store "N" and
// clear the check, and the second must store "Y" and set it.
TEST_F(HelpersTest, BubbleHelpWithoutTheLibrary) {
  HMENU bar = CreateMenu();
  // The item has to be in the frame's own menu bar, because the toggle reaches it through GetMenu
  // on the main window and finds it by command id.
  AppendMenu(bar, MF_STRING, kAutoBubbleMenuItem, "&Auto Bubble Help");
  SetMenu(shell_.main_window, bar);
  EXPECT_EQ(ENABLE_BUBBLE_HELP(shell_, shell_.main_window, HWND{}, "WorkingHoursHelp"), 0);
  EXPECT_EQ(SET_BUTTON_LEVEL(shell_, 1, 0x102), 0);
  TOGGLE_AUTO_BUBBLE_HELP(shell_);
  EXPECT_FALSE(shell_.auto_bubble);
  char value[8];
  GetPrivateProfileString("Marovane", "AutoBubbleDisplay", "", value, sizeof value, "Marovane.ini");
  EXPECT_EQ(std::string(value), "N");
  EXPECT_EQ(GetMenuState(bar, kAutoBubbleMenuItem, MF_BYCOMMAND) & MF_CHECKED, 0u);
  TOGGLE_AUTO_BUBBLE_HELP(shell_);
  EXPECT_EQ(GetMenuState(bar, kAutoBubbleMenuItem, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  GetPrivateProfileString("Marovane", "AutoBubbleDisplay", "", value, sizeof value, "Marovane.ini");
  EXPECT_EQ(std::string(value), "Y");
}

// Four separate bitmaps are made so that comparing handles tells which picture was chosen. Without
// new activity it is the plain one, and with activity but no animation the first frame.
TEST_F(HelpersTest, NewActivityFrames) {
  const HBITMAP n1 = CreateBitmap(1, 1, 1, 1, nullptr), n2 = CreateBitmap(1, 1, 1, 1, nullptr),
                n3 = CreateBitmap(1, 1, 1, 1, nullptr), none = CreateBitmap(1, 1, 1, 1, nullptr);
  shell_.objects.bitmaps = {{"New1BMP", n1}, {"New2BMP", n2}, {"New3BMP", n3}, {"NewBMP", none}};
  EXPECT_EQ(GET_NEW_ACTIVITY_BITMAP(shell_), none);
  shell_.new_activity = true;
  EXPECT_EQ(GET_NEW_ACTIVITY_BITMAP(shell_), n1);
  shell_.new_activity_animating = true;
  // While animating, each call moves one frame on, and the order runs forward and back again: 1,
  // 2, 3, 2, 1. The call made before animation began must not have advanced it, as the first frame
  // is expected again here.
  const HBITMAP frames[] = {n1, n2, n3, n2, n1};
  for (HBITMAP f : frames) EXPECT_EQ(GET_NEW_ACTIVITY_BITMAP(shell_), f);
}

// Counts runs of the chat dialog; the count must still be 0 after three refused checks. The first
// and the last pass the same 0x0040, once with the activity message and once with a timer message
// while guest access is on.
TEST_F(HelpersTest, ZapchatIgnoresActivityMessagesAndGuests) {
  int answered = 0;
  shell_.run_zapchat_dlg = [&](int) { ++answered; };
  EXPECT_FALSE(CHECK_INCOMING_ZAPCHAT(shell_, 0x0040, MSG_NEW_ACTIVITY));
  EXPECT_FALSE(CHECK_INCOMING_ZAPCHAT(shell_, 0x0001, WM_TIMER));
  session_.client.current_user = 5;
  session_.client.guest_access = true;
  EXPECT_FALSE(CHECK_INCOMING_ZAPCHAT(shell_, 0x0040, WM_TIMER));
  EXPECT_EQ(answered, 0);
}

using FileComboTest = ShellTest;

TEST_F(FileComboTest, NamesOfMatchingFiles) {
  testing::TempDir dir;
  for (const char* name : {"A.OVL", "SALES.OVL", "NOTES.TXT"}) std::ofstream(dir.path() + "/" + name) << "x";
  // A directory whose name fits the pattern. It must not be listed, so the first fill counts 2 and
  // not 3.
  std::filesystem::create_directory(dir.path() + "/SUB.OVL");
  HWND combo = CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 0, 100, 80, shell_.main_window,
                            HMENU(9), app_, 0);
  ASSERT_TRUE(combo);
  EXPECT_EQ(FILL_FILE_COMBO(combo, dir.path(), "*.OVL", kNameWithoutExtension), 2);
  // This path already ends in a backslash and the one before does not, which covers both ways of
  // building the search path. The second fill adds to the list without clearing it.
  EXPECT_EQ(FILL_FILE_COMBO(combo, dir.path() + "\\", "*.TXT", 0), 1);
  std::vector<std::string> names;
  for (int i = 0; i < SendMessage(combo, CB_GETCOUNT, 0, 0); ++i) {
    char text[32];
    SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), ParamRef<char>(text));
    names.push_back(text);
  }
  // The list is unsorted, so NOTES.TXT stays behind SALES. It also keeps its extension, because
  // its fill passed no flag.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "SALES", "NOTES.TXT"}));
}


// Kept in a base class of its own because ShellTest's constructor needs the installation's data.
// Bases are built in the order they are listed, so InstalledData must stay ahead of ShellTest in
// the fixture below.
struct InstalledData {
  testing::Installation inst;
  int smith = inst.add("SMITH");
};

class ItemClipboardTest : public InstalledData, public ShellTest {
 protected:
  ItemClipboardTest() : ShellTest(inst.data) {
    clock_.set(testing::kTestNow);
    session_.retry.pause = {};
    LOAD_SYSTEM_HEADER(session_);
    session_.client.current_user = smith;
    // Supplies the heading of the copied text, so an item starting at 10 gives "SMITH-Meeting:
    // 10:00" as its first line.
    shell_.item_summary = [](const ItemRecord& r) { return "SMITH-Meeting: " + std::to_string(r.start_hour) + ":00"; };
  }
  // Copies the text into a string while the block is still locked and the clipboard open, since
  // the pointer may not be used afterwards. The block belongs to the clipboard and is therefore
  // not freed. With no text there the result is empty.
  std::string clipboard() {
    OpenClipboard(shell_.main_window);
    HGLOBAL block = GetClipboardData(CF_TEXT);
    std::string text = block ? static_cast<const char*>(GlobalLock(block)) : "";
    if (block) GlobalUnlock(block);
    CloseClipboard();
    return text;
  }
};

TEST_F(ItemClipboardTest, AFixtureItemsText) {
  // Two packed lines in OEM characters. One zero ends the first; of the eight at the end, one ends
  // the second and seven stand for the missing lines.
  const std::string description = std::string("Budget in M\x81nchen") + '\0' + "Room 12" + std::string(8, '\0');
  NewItem n;
  n.owner = static_cast<std::uint16_t>(smith);
  n.date = n.second_date = n.first_date = session_.clock.now().date;
  n.start_hour = 10;
  n.duration = 4;
  // The span refers to the bytes of description without copying them, so that string must outlive
  // the call that adds the item.
  n.description = std::span(reinterpret_cast<const std::uint8_t*>(description.data()), description.size());
  AddResult added = ADD_ITEM_TO_BOOK(session_, n);
  ASSERT_EQ(added.status, AddStatus::kAdded);
  std::string lines;
  ASSERT_EQ(COPY_ITEM_TO_CLIPBOARD(shell_, &added.record, lines), 1);
  // The heading comes first, then the two lines converted to ANSI, 0x81 having become 0xFC. Each
  // line ends in CR LF, the last included, and the seven missing lines leave nothing behind.
  EXPECT_EQ(clipboard(), "SMITH-Meeting: 10:00\r\nBudget in M\xFCnchen\r\nRoom 12\r\n");
  EXPECT_EQ(COPY_ITEM_TO_CLIPBOARD(shell_, nullptr, lines), 0);
}

TEST_F(ItemClipboardTest, AGuestWithoutDescriptionsIsRefused) {
  session_.client.guest_access = true;
  session_.client.guest_rights = 0x0010;
  ItemRecord item{};
  std::string lines;
  // The copy is started through desk_ because it brings up a dialog that has to be answered before
  // it can return. Enter closes the dialog, and the exit code 0 is the copy's own result.
  desk_.start([&] { return COPY_ITEM_TO_CLIPBOARD(shell_, &item, lines); });
  EXPECT_TRUE(dialog("Please Note"));
  desk_.key(VK_RETURN);
  EXPECT_EQ(desk_.exit_code(), 0);
  // A refused copy must leave no text on the clipboard.
  EXPECT_EQ(clipboard(), "");
}

}  // namespace
}  // namespace mrv::shell
