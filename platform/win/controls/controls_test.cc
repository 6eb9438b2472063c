/*
 * Checks the predefined controls by playing mouse and keyboard input into a headless desktop and
 * comparing what a host window hears with what is expected. The host's window procedure appends
 * commands, scroll requests and owner-draw requests to the global heard, which the fixture empties
 * before it creates the host. Tests make controls as children of the host, act on them through
 * desk_, then read heard, the screen's pixels or the controls' own messages. The scroll bar tests
 * also start a message loop, which must be running before a bar is pressed and is ended in
 * TearDown.
 */
#include "platform/win/controls/controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"

namespace mrv::win {
namespace {

// What the host window heard from its controls.
struct Heard {
  // The id comes from wParam and the notification code from the high word of lParam.
  std::vector<std::pair<int, int>> commands;  // id, notification
  std::vector<std::pair<int, int>> scrolls;   // request, position
  std::vector<std::pair<UINT, UINT>> draws;   // action, state
  int clicks = 0;
} heard;

// While this is zero the host leaves WM_CTLCOLOR to DefWindowProc. It is global, so a test that
// sets it must put it back to zero for the tests that follow.
HBRUSH static_brush;

LRESULT host_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: heard.commands.push_back({wParam, HIWORD(static_cast<DWORD>(lParam))}); return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: heard.scrolls.push_back({wParam, LOWORD(static_cast<DWORD>(lParam))}); return 0;
    // Filling the item black leaves a mark on the screen, so a test can tell from a pixel that the
    // host did the drawing.
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* d = ParamPtr<DRAWITEMSTRUCT>(static_cast<DWORD>(lParam));
      heard.draws.push_back({d->itemAction, d->itemState});
      FillRect(d->hDC, &d->rcItem, HBRUSH(GetStockObject(BLACK_BRUSH)));
      return TRUE;
    }
    // Counts presses that reach the host itself, which for a point over a child means that the
    // child let the mouse through.
    case WM_LBUTTONDOWN: ++heard.clicks; return 0;
    case WM_CTLCOLOR:
      // The high word of lParam is the kind of control that asks. Other kinds fall through to the
      // default colours, even while the brush is set.
      if (static_brush && HIWORD(static_cast<DWORD>(lParam)) == CTLCOLOR_STATIC) {
        SetTextColor(HDC(wParam), RGB(0, 0, 255));
        SetBkColor(HDC(wParam), RGB(0, 255, 0));
        return static_brush;
      }
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class ControlsTest : public ::testing::Test {
 protected:
  ControlsTest() {
    // The record is global and outlives the fixture, so it is emptied before the new host can send
    // anything.
    heard = Heard{};
    WNDCLASS wc;
    wc.lpfnWndProc = host_proc;
    wc.lpszClassName = "Host";
    // A class background may be a system colour's index plus one; the one is added so that index 0
    // does not read as no brush.
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    RegisterClass(&wc);
    host_ = CreateWindow("Host", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, HWND{}, HMENU{},
                         HINSTANCE{}, 0);
    desk_.settle();
  }
  // Takes the place as left, top, right, bottom in the host's client area and turns it into a
  // size: {10, 10, 80, 34} gives 70 by 24. For a child window the menu argument carries the id,
  // which comes back as wParam in WM_COMMAND.
  HWND control(const char* cls, const char* text, DWORD style, int id, RECT r) {
    HWND h = CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                          host_, HMENU(id), HINSTANCE{}, 0);
    desk_.settle();
    return h;
  }

  HeadlessDesktop desk_;
  HWND host_;
};

using Notes = std::vector<std::pair<int, int>>;

// Of the three actions two notify: the full click and the space bar. The press that is let go
// outside adds nothing, so two BN_CLICKED are expected and not three.
TEST_F(ControlsTest, PushButtonsNotifyOnlyWhenReleasedOverThem) {
  HWND b = control("BUTTON", "&Go", BS_PUSHBUTTON, 7, {10, 10, 80, 34});
  desk_.click(b, {5, 5});
  desk_.press(b, {5, 5});
  EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & kButtonHighlighted);
  // The button is 70 wide, so x = 200 lies well to its right.
  desk_.release(b, {200, 5});  // let go outside
  EXPECT_FALSE(SendMessage(b, BM_GETSTATE, 0, 0) & kButtonHighlighted);
  // Keys go to the window with the focus, which the mouse presses gave to the button.
  desk_.key(VK_SPACE);
  EXPECT_EQ(heard.commands, (Notes{{7, BN_CLICKED}, {7, BN_CLICKED}}));
  EXPECT_EQ(GetFocus(), b);
}

// Three clicks take the automatic check box through 1, 0, 1. The plain check box notifies but
// leaves its check to the parent, which does nothing here, so it stays at 0. Three buttons clicked
// three times make nine notifications.
TEST_F(ControlsTest, AutomaticKindsChangeTheirCheckBeforeTheyNotify) {
  HWND check = control("BUTTON", "A", BS_AUTOCHECKBOX, 1, {10, 10, 100, 26});
  HWND plain = control("BUTTON", "B", BS_CHECKBOX, 2, {10, 30, 100, 46});
  HWND three = control("BUTTON", "C", BS_AUTO3STATE, 3, {10, 50, 100, 66});
  for (int i = 0; i < 3; ++i) {
    desk_.click(check, {2, 2});
    desk_.click(plain, {2, 2});
    desk_.click(three, {2, 2});
  }
  EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessage(plain, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessage(three, BM_GETCHECK, 0, 0), 0);  // 1, 2, then back to 0
  EXPECT_EQ(heard.commands.size(), 9u);
}

// A group runs from a control with WS_GROUP up to the next one that has it, so A and B are one
// group and C starts another. Clicking B clears A, while C keeps the check it was given directly.
TEST_F(ControlsTest, AnAutomaticRadioButtonClearsTheOthersOfItsGroup) {
  HWND a = control("BUTTON", "A", BS_AUTORADIOBUTTON | WS_GROUP, 1, {10, 10, 100, 26});
  HWND b = control("BUTTON", "B", BS_AUTORADIOBUTTON, 2, {10, 30, 100, 46});
  HWND c = control("BUTTON", "C", BS_AUTORADIOBUTTON | WS_GROUP, 3, {10, 50, 100, 66});  // a new group
  SendMessage(c, BM_SETCHECK, 1, 0);
  desk_.click(a, {2, 2});
  desk_.click(b, {2, 2});
  EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessage(a, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_RADIOBUTTON);
}

TEST_F(ControlsTest, OwnerDrawnButtonsAreDrawnByTheirParentOnEveryChange) {
  HWND b = control("BUTTON", "", BS_OWNERDRAW, 9, {10, 10, 50, 30});
  ASSERT_FALSE(heard.draws.empty());
  EXPECT_EQ(heard.draws.back(), (std::pair<UINT, UINT>{ODA_DRAWENTIRE, 0}));
  EXPECT_EQ(desk_.pixel(b, {3, 3}), RGB(0, 0, 0));
  // Drops the drawing done at creation, so that the list below starts with the press.
  heard.draws.clear();
  desk_.press(b, {2, 2});
  desk_.release(b, {2, 2});
  SetWindowText(b, "42");
  EnableWindow(b, FALSE);
  using Draws = std::vector<std::pair<UINT, UINT>>;
  // The press brings the focus first and the selected look second; the release takes the selected
  // look away; the new text draws the whole button. On disabling, the state already reads
  // ODS_DISABLED when the focus goes, and a full drawing follows.
  EXPECT_EQ(heard.draws, (Draws{{ODA_FOCUS, ODS_FOCUS},
                                {ODA_SELECT, ODS_SELECTED | ODS_FOCUS},
                                {ODA_SELECT, ODS_FOCUS},
                                {ODA_DRAWENTIRE, ODS_FOCUS},
                                {ODA_FOCUS, ODS_DISABLED},  // disabling takes the focus away
                                {ODA_DRAWENTIRE, ODS_DISABLED}}));
  EXPECT_EQ(heard.commands, (Notes{{9, BN_CLICKED}}));
}

TEST_F(ControlsTest, StaticsLetTheMouseThroughAndTakeTheirParentsColours) {
  static_brush = CreateSolidBrush(RGB(0, 255, 0));
  HWND s = control("STATIC", "Label", SS_LEFT, 4, {10, 10, 110, 30});
  HWND bar = control("STATIC", "", SS_BLACKRECT, 5, {10, 40, 110, 44});
  // Made without the helper, because that would add WS_VISIBLE.
  HWND marker = CreateWindow("STATIC", "", WS_CHILD | SS_BLACKFRAME, 200, 100, 50, 50, host_, HMENU(6), HINSTANCE{}, 0);
  desk_.click(s, {95, 5});
  EXPECT_EQ(heard.clicks, 1);
  // The point is near the right end of a control 100 wide, away from the short label, so it shows
  // the parent's brush and not the text.
  EXPECT_EQ(desk_.pixel(s, {95, 15}), RGB(0, 255, 0));
  EXPECT_EQ(desk_.pixel(bar, {50, 2}), RGB(0, 0, 0));
  // The marker covers x from 200 to 250 and starts at y = 100, so this point is on its top edge,
  // where a visible black frame would be drawn.
  EXPECT_EQ(desk_.pixel(host_, {225, 100}), RGB(255, 255, 255));  // a hidden marker draws nothing
  RECT r;
  GetWindowRect(marker, &r);
  EXPECT_EQ(r.right - r.left, 50);
  // The static goes before its brush, since a repaint would ask the host for that brush again.
  DestroyWindow(s);
  DeleteObject(static_brush);
  static_brush = HBRUSH{};
}

TEST_F(ControlsTest, EditsTakeTypingWithinTheirLimit) {
  HWND e = control("EDIT", "", WS_BORDER | ES_AUTOHSCROLL, 3, {10, 10, 200, 30});
  SetFocus(e);
  // With a limit of 5, "f" and "g" are the two characters refused.
  SendMessage(e, EM_LIMITTEXT, 5, 0);
  desk_.type("abcdefg");
  EXPECT_EQ(desk_.text(e), "abcde");
  EXPECT_EQ(desk_.journal().size(), 2u);  // two beeps for the refused characters
  // Two steps left put the caret between "c" and "d". Backspace then removes "c" and Delete
  // removes "d", which leaves "abe" with the caret at 2.
  desk_.key(VK_LEFT);
  desk_.key(VK_LEFT);
  desk_.key(VK_BACK);
  desk_.key(VK_DELETE);
  EXPECT_EQ(desk_.text(e), "abe");
  desk_.key(VK_HOME, {VK_SHIFT});
  // The selection was made backwards, from 2 to 0, yet the low word holds the smaller index and
  // the high word the larger.
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(0, 2));
  // "X" replaces the selected "ab" and "Y" is inserted after it, so this is two changes.
  desk_.type("XY");
  EXPECT_EQ(desk_.text(e), "XYe");
  EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
  int changes = 0;
  for (auto& c : heard.commands) changes += c.second == EN_CHANGE;
  EXPECT_EQ(changes, 9);  // five letters, Backspace, Delete, and the two letters over the selection
}

TEST_F(ControlsTest, EditStylesShapeWhatIsTypedAndShown) {
  HWND upper = control("EDIT", "", ES_UPPERCASE | ES_AUTOHSCROLL, 1, {10, 10, 200, 30});
  HWND secret = control("EDIT", "", ES_PASSWORD | ES_AUTOHSCROLL, 2, {10, 40, 200, 60});
  // Without ES_AUTOHSCROLL the text may not grow wider than the control, here 30 pixels, so part
  // of the 18 typed characters is refused.
  HWND narrow = control("EDIT", "", 0, 3, {10, 70, 40, 90});
  HWND fixed = control("EDIT", "keep", ES_READONLY, 4, {10, 100, 200, 120});
  SetFocus(upper);
  desk_.type("name");
  SetFocus(secret);
  desk_.type("pw1");
  SetFocus(narrow);
  desk_.type("wider than the box");
  SetFocus(fixed);
  desk_.type("x");
  EXPECT_EQ(desk_.text(upper), "NAME");
  // Masking affects what is shown; the text read back is what was typed.
  EXPECT_EQ(desk_.text(secret), "pw1");
  EXPECT_EQ(SendMessage(secret, EM_GETPASSWORDCHAR, 0, 0), '*');
  EXPECT_LT(desk_.text(narrow).size(), 18u);
  EXPECT_FALSE(desk_.text(narrow).empty());
  EXPECT_EQ(desk_.text(fixed), "keep");
}

class ScrollBarTest : public ControlsTest {
 protected:
  // Runs the program's loop so that the bar's press loop has someone to hand control to.
  void run_loop() {
    // The loop ends when GetMessage returns 0, which it does on WM_QUIT.
    desk_.start([] {
      MSG msg;
      while (GetMessage(&msg, HWND{}, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      return 0;
    });
  }
  void TearDown() override {
    // Posts the WM_QUIT that ends the loop, then lets the loop run to its end while the desktop
    // and the host still exist.
    PostQuitMessage(0);
    desk_.settle();
  }
};

TEST_F(ScrollBarTest, RangesClampThePosition) {
  HWND bar = control("SCROLLBAR", "", SBS_HORZ, 5, {10, 10, 210, 27});
  run_loop();
  SetScrollRange(bar, SB_CTL, 10, 20, TRUE);
  // SetScrollPos returns the position before the call. That is 10, because setting the range 10 to
  // 20 had already moved the initial 0 up to the lower end; the 50 asked for becomes 20.
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 50, TRUE), 10);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
  int low, high;
  GetScrollRange(bar, SB_CTL, &low, &high);
  EXPECT_EQ(low, 10);
  EXPECT_EQ(high, 20);
}

TEST_F(ScrollBarTest, ArrowsAndTheShaftRepeatWhileHeld) {
  HWND bar = control("SCROLLBAR", "", SBS_HORZ, 5, {10, 10, 210, 27});
  SetScrollRange(bar, SB_CTL, 0, 10, TRUE);
  run_loop();
  // The bar is 200 wide with arrows of 17, so the right arrow begins at x = 183.
  desk_.press(bar, {195, 8});  // the right arrow
  desk_.advance(399);
  EXPECT_EQ(heard.scrolls.size(), 1u);
  // One request comes with the press and no other within 399 ms. By 700 ms there are four more,
  // which fits a first repeat at 400 ms and one each 100 ms after it.
  desk_.advance(1 + 300);
  desk_.release(bar, {195, 8});
  EXPECT_EQ(heard.scrolls, (Notes{{SB_LINEDOWN, 0},
                                  {SB_LINEDOWN, 0},
                                  {SB_LINEDOWN, 0},
                                  {SB_LINEDOWN, 0},
                                  {SB_LINEDOWN, 0},
                                  {SB_ENDSCROLL, 0}}));
  heard.scrolls.clear();
  desk_.click(bar, {150, 8});  // the shaft right of the thumb
  EXPECT_EQ(heard.scrolls, (Notes{{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}));
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksAndEndsWithItsPosition) {
  HWND bar = control("SCROLLBAR", "", SBS_HORZ, 5, {10, 10, 210, 27});
  SetScrollRange(bar, SB_CTL, 0, 100, TRUE);
  run_loop();
  // 200 wide: arrows and thumb 17 each, so the thumb's edge moves over 149 pixels for 100 steps.
  desk_.drag(bar, {25, 8}, {25 + 149, 8}, 2);
  // An assertion that stops the test, because the index size() - 2 below needs enough entries.
  ASSERT_GE(heard.scrolls.size(), 3u);
  EXPECT_EQ(heard.scrolls.front().first, SB_THUMBTRACK);
  // The position is reported just before SB_ENDSCROLL. Moving the thumb over its whole travel of
  // 149 pixels gives the top of the range, 100.
  EXPECT_EQ(heard.scrolls[heard.scrolls.size() - 2], (std::pair<int, int>{SB_THUMBPOSITION, 100}));
  EXPECT_EQ(heard.scrolls.back().first, SB_ENDSCROLL);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);  // the owner moves the bar itself
}

TEST_F(ScrollBarTest, AWindowsOwnBarComesAndGoesWithItsRange) {
  RECT before, after;
  GetClientRect(host_, &before);
  SetScrollRange(host_, SB_VERT, 0, 23, TRUE);
  EXPECT_TRUE(GetWindowLong(host_, GWL_STYLE) & WS_VSCROLL);
  GetClientRect(host_, &after);
  // The client area loses one pixel less than the bar's width.
  EXPECT_EQ(after.right, before.right - GetSystemMetrics(SM_CXVSCROLL) + 1);
  run_loop();
  RECT bar = window_scroll_bar_rect(host_, SB_VERT);
  POINT origin = window_origin(host_), client = client_origin(host_);
  // The bar's rectangle counts from the window's corner and a click from the client area's, so the
  // window's origin is added and the client's subtracted. The point is 8 pixels in from the bar's
  // left and 5 above its bottom, on the down arrow.
  POINT down_arrow{origin.x + bar.left + 8 - client.x, origin.y + bar.bottom - 5 - client.y};
  desk_.click(host_, down_arrow);
  EXPECT_EQ(heard.scrolls, (Notes{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
  // A range whose ends are equal leaves nothing to scroll, so the bar and its style bit go.
  SetScrollRange(host_, SB_VERT, 0, 0, TRUE);
  EXPECT_FALSE(GetWindowLong(host_, GWL_STYLE) & WS_VSCROLL);
}

}  // namespace
}  // namespace mrv::win
