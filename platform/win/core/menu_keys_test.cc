// The keys of the menu bar reach the focus as system keys: Alt pressed and let go, and F10.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"

namespace mrv::win {
namespace {

// The window procedure is a plain function with no test object to write to, so the keys it sees
// are collected at namespace scope.
std::vector<std::string> keys_seen;

LRESULT keys_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const char* name = message == WM_SYSKEYDOWN ? "SYSKEYDOWN" : message == WM_SYSKEYUP ? "SYSKEYUP"
                     : message == WM_KEYDOWN  ? "KEYDOWN"    : message == WM_KEYUP    ? "KEYUP" : nullptr;
  // An entry is the message and the decimal key code, such as "KEYDOWN 65" for 'A'; other messages
  // leave no entry.
  if (name) keys_seen.push_back(std::string(name) + " " + std::to_string(wParam));
  return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(MenuKeysTest, AltAndF10AreSystemKeysBothWays) {
  HeadlessDesktop desk(SystemOptions{.nominal_fonts = true});
  WNDCLASS wc;
  wc.lpfnWndProc = keys_proc;
  wc.lpszClassName = "Keys";
  RegisterClass(&wc);
  HWND w = CreateWindow("Keys", "Keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, HWND{}, HMENU{}, HINSTANCE{}, 0);
  SetFocus(w);
  desk.key(VK_MENU);
  desk.key(VK_F10);
  desk.key('A');
  // 18 is VK_MENU, 121 is VK_F10. That 'A' comes as a plain KEYDOWN shows that neither earlier key
  // left the system-key state switched on.
  EXPECT_EQ(keys_seen, (std::vector<std::string>{"SYSKEYDOWN 18", "SYSKEYUP 18", "SYSKEYDOWN 121", "SYSKEYUP 121",
                                                 "KEYDOWN 65", "KEYUP 65"}));
}

}  // namespace
}  // namespace mrv::win
