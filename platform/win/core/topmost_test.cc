// Windows always on top (HWND_TOPMOST) stay above the others whatever is raised.
#include <gtest/gtest.h>

#include <vector>

#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"

namespace mrv::win {
namespace {

// Lists the top-level windows from front to back.
std::vector<HWND> order() {
  std::vector<HWND> out;
  for (HWND h = GetTopWindow(HWND{}); h; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
  return out;
}

TEST(TopmostTest, AWindowOnTopStaysAboveRaisedWindowsUntilItLeavesThatLayer) {
  HeadlessDesktop desk(SystemOptions{.nominal_fonts = true});
  auto make = [](const char* title) {
    return CreateWindow("STATIC", title, WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, HWND{}, HMENU{}, HINSTANCE{}, 0);
  };
  HWND a = make("a"), b = make("b"), c = make("c");
  SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(GetWindowLong(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // The order was a, c, b. Raising b brings it in front of c but only up to a, which is now in the
  // upper layer.
  BringWindowToTop(b);
  EXPECT_EQ(order(), (std::vector<HWND>{a, b, c}));
  HWND d = CreateWindowEx(WS_EX_TOPMOST, "STATIC", "d", WS_POPUP | WS_VISIBLE, 0, 0, 5, 5, HWND{}, HMENU{}, HINSTANCE{}, 0);
  BringWindowToTop(c);
  EXPECT_EQ(order(), (std::vector<HWND>{d, a, c, b}));
  // Leaving the layer puts a in front of the ordinary windows, where it already stood, so the list
  // stays the same. Only raising c afterwards shows that a has lost its privilege.
  SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{d, a, c, b}));
  BringWindowToTop(c);
  EXPECT_EQ(order(), (std::vector<HWND>{d, c, a, b}));
}

}  // namespace
}  // namespace mrv::win
