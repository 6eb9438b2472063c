// Minimized windows as icons, the frame (its minimize and maximize arrows, moving by the caption) and the icon
// of a message box, by pixel probes of the headless screen.
#include "platform/win/core/icons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/gdi/png_writer.h"
#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"

namespace mrv::win {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kYellow = RGB(255, 255, 0);

std::vector<std::string> seen;
BOOL open_answer = FALSE;

LRESULT icon_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_QUERYOPEN: seen.push_back("queryopen"); return open_answer;
    case WM_RBUTTONDBLCLK: seen.push_back("rbuttondblclk"); return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_MOUSEMENU) seen.push_back("system menu");
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class IconsTest : public ::testing::Test {
 protected:
  IconsTest() {
    WNDCLASS wc;
    wc.lpfnWndProc = icon_proc;
    wc.lpszClassName = "MrvMonitor";
    wc.hIcon = LoadIcon(HINSTANCE{}, IDI_HAND);
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    RegisterClass(&wc);
    seen.clear();
    open_answer = FALSE;
  }

  HWND monitor() {
    return CreateWindow("MrvMonitor", "Monitor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200, HWND{}, HMENU{},
                        HINSTANCE{}, 0);
  }

  // The screen pixel at a point of the window's icon.
  COLORREF icon_pixel(HWND hwnd, int x, int y) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return desk_.screen().pixel(r.left + x, r.top + y);
  }

  int dark_pixels(const RECT& area) {
    Surface s = desk_.screen();
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (s.pixel(x, y) == kBlack) ++n;
    return n;
  }

  HeadlessDesktop desk_;
};

TEST_F(IconsTest, AMinimizedWindowShowsItsClassIconWithItsTitleBelow) {
  HWND w = monitor();
  ShowWindow(w, SW_MINIMIZE);
  desk_.settle();
  EXPECT_EQ(icon_pixel(w, 3, 16), kRed);     // the stop sign's disc
  EXPECT_EQ(icon_pixel(w, 16, 16), kWhite);  // its cross
  RECT r, area = icon_area(w);
  GetWindowRect(w, &r);
  EXPECT_GT(area.bottom, r.bottom);
  EXPECT_GT(dark_pixels({area.left, r.bottom, area.right, area.bottom}), 20) << "the title under the icon";
  write_png(desk_.screen(), std::string(MRV_WIN_TEST_OUTPUT_DIR) + "/icon_minimized.png");

  SetClassWord(w, GCW_HICON, LoadIcon(HINSTANCE{}, IDI_ASTERISK));
  EXPECT_EQ(icon_pixel(w, 3, 16), kBlue);  // repainted with the new icon

  ShowWindow(w, SW_RESTORE);
  EXPECT_EQ(dark_pixels({area.left, r.bottom, area.right, area.bottom}), 0) << "the title went with the icon";
}

TEST_F(IconsTest, ClicksOnAnIconOpenItsMenuAskBeforeOpeningAndPassRightDoubleClicks) {
  HWND w;
  desk_.start([&] {  // the system menu runs a loop of its own, so a program must run the window
    w = monitor();
    ShowWindow(w, SW_MINIMIZE);
    MSG msg;
    while (GetMessage(&msg, HWND{}, 0, 0)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    return 0;
  });
  EXPECT_EQ(icon_pixel(w, 3, 16), kRed);
  desk_.click(w, {10, 10});
  EXPECT_EQ(seen, (std::vector<std::string>{"system menu"}));
  EXPECT_EQ(icon_pixel(w, 3, 16), kRed) << "the menu opens above the icon";
  write_png(desk_.screen(), std::string(MRV_WIN_TEST_OUTPUT_DIR) + "/icon_menu.png");
  desk_.key(VK_ESCAPE);
  desk_.key(VK_ESCAPE);

  seen.clear();
  desk_.move_clock(1000);
  desk_.double_click(w, {10, 10});
  EXPECT_EQ(seen, (std::vector<std::string>{"system menu", "queryopen"}));
  EXPECT_TRUE(IsIconic(w));  // the window said no

  seen.clear();
  desk_.move_clock(1000);
  desk_.click(w, {10, 10}, HeadlessDesktop::Button::kRight);
  desk_.click(w, {10, 10}, HeadlessDesktop::Button::kRight);
  EXPECT_EQ(seen, (std::vector<std::string>{"rbuttondblclk"}));

  open_answer = TRUE;
  desk_.move_clock(1000);
  desk_.double_click(w, {10, 10});
  EXPECT_FALSE(IsIconic(w));
  desk_.post(w, WM_CLOSE, 0, 0);
  desk_.post(HWND{}, WM_QUIT, 0, 0);
  EXPECT_FALSE(desk_.running());
}

// A frame's children lie where its client area was; on the icon they are hidden, so a click on the icon, or on
// the title under it, is the icon's own and never a child's.
TEST_F(IconsTest, ClicksOnTheIconOrItsTitleNeverReachTheFramesChildren) {
  HWND w;
  desk_.start([&] {
    w = monitor();
    CreateWindow("MrvMonitor", "child", WS_CHILD | WS_VISIBLE, 0, 0, 280, 160, w, HMENU(7), HINSTANCE{}, 0);
    ShowWindow(w, SW_MINIMIZE);
    MSG msg;
    while (GetMessage(&msg, HWND{}, 0, 0)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    return 0;
  });
  RECT r, area = icon_area(w);
  GetWindowRect(w, &r);
  const POINT places[] = {{r.left + 10, r.top + 10}, {(area.left + area.right) / 2, area.bottom - 3}};
  for (POINT at : places) {
    seen.clear();
    desk_.move_clock(1000);
    desk_.click(GetDesktopWindow(), at);
    EXPECT_EQ(seen, (std::vector<std::string>{"system menu"})) << at.x << "," << at.y;
    desk_.key(VK_ESCAPE);
    desk_.key(VK_ESCAPE);
  }
  // The only window stays active as an icon: Alt+Space opens its menu, and Restore gives back the size it left.
  desk_.post(w, WM_SYSCOMMAND, SC_RESTORE, 0);
  desk_.post(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  desk_.post(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  desk_.settle();
  ASSERT_TRUE(IsIconic(w));
  EXPECT_EQ(GetActiveWindow(), w);
  open_answer = TRUE;
  desk_.key(VK_SPACE, {VK_MENU});
  desk_.key('R');
  EXPECT_FALSE(IsIconic(w));
  EXPECT_TRUE(IsZoomed(w));
  desk_.post(w, WM_CLOSE, 0, 0);
  desk_.post(HWND{}, WM_QUIT, 0, 0);
  EXPECT_FALSE(desk_.running());
}

TEST_F(IconsTest, ADoubleClickOnTheSystemMenuBoxClosesTheWindow) {
  HWND w;
  desk_.start([&] {
    w = monitor();
    MSG msg;
    while (GetMessage(&msg, HWND{}, 0, 0)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    return 0;
  });
  POINT box{4, -GetSystemMetrics(SM_CYCAPTION) / 2};  // in client coordinates: the box left of the caption
  desk_.double_click(w, box);
  EXPECT_FALSE(IsWindow(w));
  desk_.post(HWND{}, WM_QUIT, 0, 0);
}

// The black pixels in each row of the frame box that answers hit, top to bottom, leaving out the box's own
// left edge and rows without any: the rows of its arrow.
std::vector<int> arrow_rows(HWND hwnd, const Surface& p, LRESULT hit) {
  RECT r;
  GetWindowRect(hwnd, &r);
  std::vector<int> rows;
  for (int y = 0; y < 40; ++y) {
    int black = 0, first = -1;
    for (int x = 0; x < rect_width(r); ++x) {
      POINT at{r.left + x, r.top + y};
      if (SendMessage(hwnd, WM_NCHITTEST, 0, MAKELONG(static_cast<WORD>(at.x), static_cast<WORD>(at.y))) != hit) continue;
      if (first < 0) first = x;
      if (x > first && p.pixel(x, y) == kBlack) ++black;
    }
    if (black) rows.push_back(black);
  }
  return rows;
}

TEST_F(IconsTest, TheMinimizeBoxPointsDownAndTheMaximizeBoxUp) {
  HWND w = monitor();
  Surface p = desk_.picture(w);
  write_png(p, std::string(MRV_WIN_TEST_OUTPUT_DIR) + "/frame_boxes.png");
  EXPECT_EQ(arrow_rows(w, p, HTREDUCE), (std::vector<int>{7, 5, 3, 1}));
  EXPECT_EQ(arrow_rows(w, p, HTZOOM), (std::vector<int>{1, 3, 5, 7}));
  ShowWindow(w, SW_SHOWMAXIMIZED);
  Surface zoomed = desk_.picture(w);
  EXPECT_EQ(arrow_rows(w, zoomed, HTZOOM), (std::vector<int>{1, 3, 5, 5, 3, 1}));  // restore: up and down
}

TEST_F(IconsTest, ACaptionDraggedMovesItsWindowAndEscapePutsItBack) {
  HWND w;
  desk_.start([&] {  // the move runs a loop of its own, so a program must run the window
    w = monitor();
    MSG msg;
    while (GetMessage(&msg, HWND{}, 0, 0)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    return 0;
  });
  RECT before, after;
  GetWindowRect(w, &before);
  desk_.drag(w, {50, -8}, {80, 12});
  GetWindowRect(w, &after);
  EXPECT_EQ(after.left - before.left, 30);
  EXPECT_EQ(after.top - before.top, 20);
  EXPECT_EQ(rect_width(after), rect_width(before));

  desk_.press(w, {50, -8});
  desk_.move_mouse(w, {90, 30});
  desk_.key(VK_ESCAPE);
  desk_.release(w, {90, 30});
  GetWindowRect(w, &before);
  EXPECT_EQ(before, after);
  desk_.post(w, WM_CLOSE, 0, 0);
  desk_.post(HWND{}, WM_QUIT, 0, 0);
  EXPECT_FALSE(desk_.running());
}

TEST_F(IconsTest, AMessageBoxDrawsTheIconOfItsType) {
  struct Case {
    UINT type;
    COLORREF colour;
  };
  for (Case c : {Case{MB_ICONEXCLAMATION, kYellow}, Case{MB_ICONHAND, kRed}, Case{MB_ICONASTERISK, kBlue}}) {
    desk_.start([c] { return MessageBox(HWND{}, "Disk full.", "Note", MB_OK | c.type); });
    HWND box = desk_.find(nullptr, "Note");
    ASSERT_TRUE(box);
    Surface p = desk_.picture(box);
    int hits = 0;
    for (int y = 0; y < p.height(); ++y)
      for (int x = 0; x < p.width(); ++x) hits += p.pixel(x, y) == c.colour;
    EXPECT_GT(hits, 200) << c.type;
    if (c.type == MB_ICONEXCLAMATION) write_png(p, std::string(MRV_WIN_TEST_OUTPUT_DIR) + "/message_box_icon.png");
    desk_.key(VK_RETURN);
    EXPECT_FALSE(desk_.running());
  }
}

}  // namespace
}  // namespace mrv::win
