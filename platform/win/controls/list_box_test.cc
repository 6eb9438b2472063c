/*
 * Drives list boxes and an owner-drawn combo box on a headless desktop, by messages and by
 * simulated mouse and keys. The host window's procedure records each WM_COMMAND in `notes` and
 * each WM_DRAWITEM in `drawn`; both are globals, because a window procedure has no access to the
 * fixture, and the fixture's constructor empties them before each test. A test creates its control
 * as a child of the host, acts on it, then compares the message results, the two records or single
 * pixels.
 */
#include "platform/win/controls/list_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"

namespace mrv::win {
namespace {

using Notes = std::vector<std::pair<int, int>>;  // control id, notification
Notes notes;
std::vector<DRAWITEMSTRUCT> drawn;

// The height of 20 differs from the 16 of the system font, so a list that reports 20 must have
// taken it from this answer. In WM_COMMAND the control id is wParam and the notification is the
// high word of lParam.
LRESULT host_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: notes.push_back({wParam, HIWORD(static_cast<DWORD>(lParam))}); return 0;
    case WM_MEASUREITEM: ParamPtr<MEASUREITEMSTRUCT>(static_cast<DWORD>(lParam))->itemHeight = 20; return TRUE;
    // The structure is copied, since the pointer is good only while the message is being handled.
    case WM_DRAWITEM: drawn.push_back(*ParamPtr<DRAWITEMSTRUCT>(static_cast<DWORD>(lParam))); return TRUE;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Click points and item rectangles below are worked out from rows of 16 pixels, which needs
// nominal fonts.
SystemOptions nominal() {
  SystemOptions o;
  o.nominal_fonts = true;
  return o;
}

class ListBoxTest : public ::testing::Test {
 protected:
  ListBoxTest() {
    notes.clear();
    drawn.clear();
    WNDCLASS wc;
    wc.lpfnWndProc = host_proc;
    wc.lpszClassName = "Host";
    // A class background given as a system colour is the colour's index plus one, so that 0 can
    // mean no brush.
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    RegisterClass(&wc);
    host_ = CreateWindow("Host", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, HWND{}, HMENU{},
                         HINSTANCE{}, 0);
    desk_.settle();
  }
  // A list of `rows` items of the system font (16 high in nominal mode).
  HWND list(DWORD style, int rows = 5, int id = 4) {
    // The id also picks the column: id 4 begins at x = 10 and id 5 at x = 140, so two lists 120
    // wide do not overlap.
    HWND h = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | style, 10 + 130 * (id - 4), 10, 120, rows * 16, host_,
                          HMENU(id), HINSTANCE{}, 0);
    desk_.settle();
    return h;
  }
  static LRESULT add(HWND h, const char* text) { return SendMessage(h, LB_ADDSTRING, 0, ParamRef(text)); }
  static std::string item(HWND h, int i) {
    // LB_GETTEXT is told no buffer size, so test items must stay shorter than 64 characters.
    char buffer[64] = {};
    SendMessage(h, LB_GETTEXT, static_cast<WPARAM>(i), ParamRef(buffer));
    return buffer;
  }
  static std::vector<std::string> items(HWND h) {
    std::vector<std::string> out;
    for (int i = 0; i < SendMessage(h, LB_GETCOUNT, 0, 0); ++i) out.push_back(item(h, i));
    return out;
  }

  // Built before the constructor's body runs, which already needs the desktop to register the
  // class and create the host.
  HeadlessDesktop desk_{nominal()};
  HWND host_;
};

using Texts = std::vector<std::string>;

TEST_F(ListBoxTest, ItemsKeepTheirDataWhereverTheyAreSorted) {
  HWND sorted = list(LBS_SORT);
  const char* fruit[] = {"pear", "Apple", "banana", "apple"};
  for (int k = 0; k < 4; ++k) {
    // The index returned holds only until the next addition: "pear" gets 100 at index 0 and is
    // pushed to index 3, so its data must move with it.
    LRESULT at = add(sorted, fruit[k]);
    SendMessage(sorted, LB_SETITEMDATA, static_cast<WPARAM>(at), 100 + k);
  }
  EXPECT_EQ(items(sorted), (Texts{"Apple", "apple", "banana", "pear"}));  // case-blind, equal ones in order added
  EXPECT_EQ(SendMessage(sorted, LB_GETITEMDATA, 0, 0), 101);
  EXPECT_EQ(SendMessage(sorted, LB_GETITEMDATA, 3, 0), 100);
  // A start of -1 searches from the first item. A prefix is enough here, while LB_FINDSTRINGEXACT
  // below rejects "PEA" because the whole text is "pear".
  EXPECT_EQ(SendMessage(sorted, LB_FINDSTRING, static_cast<WPARAM>(-1), ParamRef("BAN")), 2);
  EXPECT_EQ(SendMessage(sorted, LB_FINDSTRING, 0, ParamRef("ap")), 1);  // searching on after item 0
  EXPECT_EQ(SendMessage(sorted, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), ParamRef("PEA")), LB_ERR);
  EXPECT_EQ(SendMessage(sorted, LB_SELECTSTRING, static_cast<WPARAM>(-1), ParamRef("p")), 3);
  EXPECT_EQ(SendMessage(sorted, LB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(SendMessage(sorted, LB_GETTEXTLEN, 2, 0), 6);
  EXPECT_EQ(SendMessage(sorted, LB_GETTEXTLEN, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessage(sorted, LB_GETITEMDATA, 9, 0), LB_ERR);

  HWND plain = list(0, 5, 5);
  add(plain, "b");
  add(plain, "a");
  EXPECT_EQ(SendMessage(plain, LB_INSERTSTRING, 1, ParamRef("middle")), 1);
  // An index of -1 appends: b, middle, a are there already, so the new item becomes number 3.
  EXPECT_EQ(SendMessage(plain, LB_INSERTSTRING, static_cast<WPARAM>(-1), ParamRef("end")), 3);
  EXPECT_EQ(items(plain), (Texts{"b", "middle", "a", "end"}));
  // Deleting answers with the number of items left, 3 of 4.
  EXPECT_EQ(SendMessage(plain, LB_DELETESTRING, 0, 0), 3);
  EXPECT_EQ(SendMessage(plain, LB_DELETESTRING, 7, 0), LB_ERR);
  EXPECT_EQ(SendMessage(plain, LB_SETCURSEL, 7, 0), LB_ERR);
  EXPECT_EQ(SendMessage(plain, LB_GETCURSEL, 0, 0), LB_ERR);
  SendMessage(plain, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(plain, LB_GETCOUNT, 0, 0), 0);
  EXPECT_TRUE(notes.empty());  // nothing the program does itself is notified
}

TEST_F(ListBoxTest, TheUsersChoicesAreNotifiedAtOnce) {
  HWND h = list(LBS_NOTIFY);
  for (const char* s : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"}) add(h, s);
  desk_.click(h, {5, 16 + 3});
  EXPECT_EQ(SendMessage(h, LB_GETCURSEL, 0, 0), 1);
  // Without the pause the second click on the same spot could count as a double click.
  desk_.advance(1000);
  desk_.click(h, {5, 16 + 3});  // the same item again: no change
  desk_.key(VK_DOWN);
  desk_.type("t");  // the next item that begins with T, from the selection on
  desk_.type("f");
  desk_.advance(1000);
  desk_.double_click(h, {5, 3});
  EXPECT_EQ(SendMessage(h, LB_GETCURSEL, 0, 0), 0);
  // The five changes are the click on Tuesday, Down to Wednesday, T to Thursday, F to Friday, and
  // the first press of the double click on Monday. The repeated click on Tuesday adds none.
  EXPECT_EQ(notes, (Notes{{4, LBN_SETFOCUS},
                          {4, LBN_SELCHANGE},
                          {4, LBN_SELCHANGE},
                          {4, LBN_SELCHANGE},
                          {4, LBN_SELCHANGE},
                          {4, LBN_SELCHANGE},
                          {4, LBN_DBLCLK}}));
  SetFocus(host_);
  EXPECT_EQ(notes.back(), (std::pair<int, int>{4, LBN_KILLFOCUS}));
  HWND quiet = list(0, 5, 5);
  add(quiet, "x");
  desk_.click(quiet, {5, 3});
  EXPECT_EQ(SendMessage(quiet, LB_GETCURSEL, 0, 0), 0);
  // An entry from the second list would carry id 5, so the last one still being that of id 4 shows
  // that it sent nothing.
  EXPECT_EQ(notes.back(), (std::pair<int, int>{4, LBN_KILLFOCUS}));  // without LBS_NOTIFY nothing more
}

TEST_F(ListBoxTest, SeveralItemsMayBeSelected) {
  HWND h = list(LBS_MULTIPLESEL | LBS_NOTIFY);
  for (const char* s : {"a", "b", "c", "d"}) add(h, s);
  desk_.click(h, {5, 3});
  desk_.click(h, {5, 2 * 16 + 3});
  desk_.click(h, {5, 3});  // toggles off again
  // Down moves only the caret, from item 0 to item 1, and leaves "c" selected; the space bar then
  // adds "b", which gives items 1 and 2.
  desk_.key(VK_DOWN);
  desk_.key(VK_SPACE);
  EXPECT_EQ(SendMessage(h, LB_GETSELCOUNT, 0, 0), 2);
  int chosen[4] = {};
  // wParam is the number of entries the array can take.
  EXPECT_EQ(SendMessage(h, LB_GETSELITEMS, 4, ParamRef(chosen)), 2);
  EXPECT_EQ(chosen[0], 1);
  EXPECT_EQ(chosen[1], 2);
  EXPECT_EQ(SendMessage(h, LB_GETCARETINDEX, 0, 0), 1);
  // An index of -1 in LB_SETSEL applies to the whole list.
  SendMessage(h, LB_SETSEL, TRUE, -1);
  EXPECT_EQ(SendMessage(h, LB_GETSELCOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessage(h, LB_SETCURSEL, 0, 0), LB_ERR);  // one selection is for single lists
}

TEST_F(ListBoxTest, OwnerDrawnItemsAreMeasuredOnceAndDrawnByTheParent) {
  HWND h = list(LBS_OWNERDRAWFIXED | WS_VSCROLL, 4);
  EXPECT_EQ(SendMessage(h, LB_GETITEMHEIGHT, 0, 0), 20);
  SendMessage(h, LB_ADDSTRING, 0, 0x1234);  // without LBS_HASSTRINGS the value is the item's data
  SendMessage(h, LB_ADDSTRING, 0, 0x5678);
  EXPECT_EQ(SendMessage(h, LB_GETITEMDATA, 1, 0), 0x5678);
  // Entries from earlier painting are dropped, so the two expected below come from the change of
  // selection. Item 1 lies at 20 to 40 because the rows are 20 high.
  drawn.clear();
  SendMessage(h, LB_SETCURSEL, 1, 0);
  desk_.settle();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[1].itemID, 1u);
  EXPECT_EQ(drawn[1].itemData, 0x5678u);
  // Compared as a whole value, so a focus bit would fail the test; the list never receives the
  // focus here.
  EXPECT_EQ(drawn[1].itemState, static_cast<UINT>(ODS_SELECTED));
  EXPECT_EQ(drawn[1].CtlType, static_cast<UINT>(ODT_LISTBOX));
  EXPECT_EQ(drawn[1].rcItem.top, 20);
  EXPECT_EQ(drawn[1].rcItem.bottom, 40);
  EXPECT_EQ(SendMessage(h, LB_FINDSTRING, static_cast<WPARAM>(-1), 0x5678), 1);  // found by its data

  HWND combo = CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 200, 10, 100,
                            120, host_, HMENU(9), HINSTANCE{}, 0);
  EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0), 20);
  SendMessage(combo, CB_ADDSTRING, 0, 0x77);
  drawn.clear();
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  desk_.settle();
  ASSERT_FALSE(drawn.empty());  // the face shows the selection as its parent draws it
  EXPECT_EQ(drawn.back().CtlType, static_cast<UINT>(ODT_COMBOBOX));
  EXPECT_EQ(drawn.back().CtlID, 9u);
  EXPECT_EQ(drawn.back().itemData, 0x77u);
  EXPECT_EQ(drawn.back().hwndItem, combo);
}

TEST_F(ListBoxTest, NothingIsDrawnWhileRedrawIsOff) {
  HWND h = list(0);
  SendMessage(h, WM_SETREDRAW, FALSE, 0);
  add(h, "first");
  SendMessage(h, LB_SETCURSEL, 0, 0);
  // The point lies in row 0 but to the right of the short text, so it shows the row's background:
  // the window colour while drawing is off, the highlight once the selected item is shown.
  EXPECT_EQ(desk_.pixel(h, {100, 8}), GetSysColor(COLOR_WINDOW));
  SendMessage(h, WM_SETREDRAW, TRUE, 0);
  EXPECT_EQ(desk_.pixel(h, {100, 8}), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(ListBoxTest, TheScrollBarFollowsTheFirstItemShown) {
  HWND h = list(WS_VSCROLL | LBS_NOTIFY, 5);
  for (int i = 0; i < 20; ++i) add(h, std::to_string(100 + i).c_str());
  int low = 0, high = 0;
  GetScrollRange(h, SB_VERT, &low, &high);
  // With 20 items and 5 rows the last possible first item is 20 - 5 = 15.
  EXPECT_EQ(high, 15);
  SetFocus(h);
  desk_.key(VK_END);
  EXPECT_EQ(SendMessage(h, LB_GETTOPINDEX, 0, 0), 15);
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 15);
  // Scrolling moves the view and leaves the selection at item 19, which is now out of sight.
  SendMessage(h, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessage(h, LB_GETTOPINDEX, 0, 0), 0);
  desk_.key(VK_NEXT);  // from the last item a page on stays there
  EXPECT_EQ(SendMessage(h, LB_GETCURSEL, 0, 0), 19);
  RECT r;
  // Page Down has brought the selection back into view with item 15 on top, so item 19 is in row
  // 4, at 64.
  SendMessage(h, LB_GETITEMRECT, 19, ParamRef(&r));
  EXPECT_EQ(r.top, 4 * 16);
}

}  // namespace
}  // namespace mrv::win
