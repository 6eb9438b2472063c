/*
 * Runs the control on a headless desktop with simulated mouse and time, and checks what its parent
 * is told, what it answers and how it looks. The fixture loads the library first, because the
 * window class comes with it, then makes a parent that notes each WM_COMMAND in positions. The
 * tests send messages by their WM_USER offsets, so they also pin the numbers behind the TWM_
 * names.
 */
#include "platform/win/controls/twirl.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win/gdi/png_writer.h"
#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"

namespace mrv::win {
namespace {

// Global because a window procedure cannot reach the fixture; the fixture's constructor empties it
// for each test.
std::vector<int> positions;  // what the parent was told, in order

LRESULT parent_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && wParam == 203) {
    positions.push_back(static_cast<short>(HIWORD(static_cast<DWORD>(lParam))));
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class TwirlTest : public ::testing::Test {
 protected:
  TwirlTest() {
    positions.clear();
    library_ = LoadLibrary("C:\\MRVW3\\twirl.dll");
    WNDCLASS wc;
    wc.lpfnWndProc = parent_proc;
    wc.lpszClassName = "TwirlParent";
    RegisterClass(&wc);
    parent_ = CreateWindow("TwirlParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, HWND{}, HMENU{}, HINSTANCE{}, 0);
    twirl_ = CreateWindow(kTwirlClass, "", WS_CHILD | WS_VISIBLE, 10, 10, 16, 24, parent_, HMENU(203), HINSTANCE{}, 0);
    desk_.settle();
  }
  ~TwirlTest() override { FreeLibrary(library_); }

  // The range goes first, since the position is clamped to the range in force when it arrives.
  void set(int low, int high, int pos) {
    SendMessage(twirl_, WM_USER, 0, MAKELONG(static_cast<WORD>(low), static_cast<WORD>(high)));
    SendMessage(twirl_, WM_USER + 2, static_cast<WPARAM>(pos), 0);
  }
  // The control is 24 pixels high and splits at row 12, so row 3 hits the upper button and row 20
  // the lower.
  void up() { desk_.click(twirl_, {8, 3}); }
  void down() { desk_.click(twirl_, {8, 20}); }

  HeadlessDesktop desk_;
  HINSTANCE library_;
  HWND parent_;
  HWND twirl_;
};

TEST_F(TwirlTest, LoadsWithItsLibrary) {
  EXPECT_GE(static_cast<WORD>(library_), 32);
  EXPECT_TRUE(twirl_);
  EXPECT_TRUE(GetModuleHandle("TWIRL"));
}

TEST_F(TwirlTest, StepsWrapAtBothEndsOfTheRange) {
  struct Case {
    int low, high, start;
    std::vector<char> steps;  // 'u' up, 'd' down
    std::vector<int> told;
  };
  // In the first case up gives 1, down 0, the next down wraps to 100, then 99, and up returns to
  // 100. The last case has a lowest value other than 0, which shows that wrapping goes to the
  // range's own ends.
  const Case cases[] = {
      {0, 100, 0, {'u', 'd', 'd', 'd', 'u'}, {1, 0, 100, 99, 100}},
      {0, 3, 2, {'u', 'u', 'u', 'u'}, {3, 0, 1, 2}},
      {0, 3, 1, {'d', 'd', 'd'}, {0, 3, 2}},
      {0, 47, 47, {'u', 'd'}, {0, 47}},
      {50, 52, 50, {'d', 'u', 'u', 'u'}, {52, 50, 51, 52}},
  };
  for (const Case& c : cases) {
    positions.clear();
    set(c.low, c.high, c.start);
    EXPECT_TRUE(positions.empty()) << "setting the position tells nothing";
    for (char s : c.steps) s == 'u' ? up() : down();
    EXPECT_EQ(positions, c.told) << c.low << ".." << c.high << " from " << c.start;
    EXPECT_EQ(SendMessage(twirl_, WM_USER + 3, 0, 0), c.told.back());
  }
}

TEST_F(TwirlTest, PositionIsKeptInsideTheRange) {
  set(0, 10, 42);
  EXPECT_EQ(SendMessage(twirl_, WM_USER + 3, 0, 0), 10);
  // A narrower range pulls the stored position along, here from 10 to 5.
  SendMessage(twirl_, WM_USER, 0, MAKELONG(0, 5));
  EXPECT_EQ(SendMessage(twirl_, WM_USER + 3, 0, 0), 5);
  EXPECT_EQ(static_cast<DWORD>(SendMessage(twirl_, WM_USER + 1, 0, 0)), static_cast<DWORD>(MAKELONG(0, 5)));
}

TEST_F(TwirlTest, HoldingAButtonRepeatsAndDisabledDoesNothing) {
  set(0, 100, 10);
  desk_.press(twirl_, {8, 3});
  EXPECT_EQ(positions, (std::vector<int>{11}));
  // One millisecond short of the first repeat.
  desk_.advance(399);
  EXPECT_EQ(positions.size(), 1u);
  // This brings the clock to 700 ms, with ticks at 400, 500, 600 and 700: four repeats after the
  // first step.
  desk_.advance(1 + 3 * 100);
  EXPECT_EQ(positions, (std::vector<int>{11, 12, 13, 14, 15}));
  desk_.release(twirl_, {8, 3});
  desk_.advance(1000);
  EXPECT_EQ(positions.size(), 5u);
  // twirl_proc does not test for being disabled when pressed; the step stays out because a
  // disabled window gets no mouse input.
  EnableWindow(twirl_, FALSE);
  up();
  EXPECT_EQ(positions.size(), 5u);
}

TEST_F(TwirlTest, PressedButtonLooksPressed) {
  set(0, 100, 0);
  // Row 18 is in the lower half, and column 3 lies inside the frame but left of the arrow, so the
  // pixel shows the button's face.
  EXPECT_EQ(desk_.pixel(twirl_, {3, 18}), GetSysColor(COLOR_BTNFACE));
  desk_.press(twirl_, {8, 20});
  EXPECT_EQ(desk_.pixel(twirl_, {3, 18}), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(desk_.pixel(twirl_, {3, 5}), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(desk_.pixel(twirl_, {8, 5}), GetSysColor(COLOR_BTNTEXT));  // the up arrow
  write_png(desk_.picture(parent_), MRV_WIN_TEST_OUTPUT_DIR "/win_twirl.png");
  desk_.release(twirl_, {8, 20});
  EXPECT_EQ(desk_.pixel(twirl_, {3, 18}), GetSysColor(COLOR_BTNFACE));
}

TEST_F(TwirlTest, AbsentLibraryHasNoClass) {
  // The fixture's library has registered the class on its own desktop, and this second desktop
  // must not find it. The 2 is the Win16 result for a file not found.
  SystemOptions o;
  o.services.libraries["TWIRL.DLL"] = false;
  HeadlessDesktop other(o);
  EXPECT_EQ(static_cast<WORD>(LoadLibrary("TWIRL.DLL")), 2);
  EXPECT_FALSE(CreateWindow(kTwirlClass, "", WS_POPUP, 0, 0, 16, 24, HWND{}, HMENU{}, HINSTANCE{}, 0));
}

}  // namespace
}  // namespace mrv::win
