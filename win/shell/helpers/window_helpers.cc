/*
 * Thin wrappers over Windows calls for dialogs and views. The text routines convert between the
 * OEM and Windows character sets in a local buffer, and the rectangle routines convert two
 * opposite corners. Only the wait-cursor pair keeps state between calls, in the shell.
 */
#include "win/shell/helpers/window_helpers.h"

#include <vector>

#include "platform/win/win16.h"

namespace mrv::shell {

void SET_DLG_TEXT_OEM(win::HWND dialog, int control, const std::string& oem) {
  std::string ansi = oem.substr(0, 511);
  win::OemToAnsi(ansi.c_str(), ansi.data());
  win::SetDlgItemText(dialog, control, ansi.c_str());
}

int GET_DLG_TEXT_OEM(win::HWND dialog, int control, std::string& out, int longest) {
  // The size counts the terminator, so 20 allows 19 characters; zero or less still gets one byte,
  // which yields an empty text.
  std::vector<char> buffer(static_cast<std::size_t>(longest > 0 ? longest : 1), '\0');
  const int length = win::GetDlgItemText(dialog, control, buffer.data(), static_cast<int>(buffer.size()));
  win::AnsiToOem(buffer.data(), buffer.data());
  out.assign(buffer.data(), static_cast<std::size_t>(length));
  return length;
}

void REFRESH_DLG_ITEM(win::HWND dialog, int control) {
  if (!dialog) return;
  char text[101];
  win::GetDlgItemText(dialog, control, text, sizeof text);
  win::SetDlgItemText(dialog, control, text);
}

void HIDE_DLG_ITEM(win::HWND dialog, int control) { win::ShowWindow(win::GetDlgItem(dialog, control), win::SW_HIDE); }

int EMPTY_HOOK(win::HWND, int) { return 0; }
int EMPTY_HOOK_2(win::HWND, int) { return 0; }

void SCREEN_TO_CLIENT_RECT(win::HWND window, win::RECT& rect) {
  win::POINT a{rect.left, rect.top}, b{rect.right, rect.bottom};
  win::ScreenToClient(window, &a);
  win::ScreenToClient(window, &b);
  rect = {a.x, a.y, b.x, b.y};
}

void CLIENT_TO_SCREEN_RECT(win::HWND window, win::RECT& rect) {
  win::POINT a{rect.left, rect.top}, b{rect.right, rect.bottom};
  win::ClientToScreen(window, &a);
  win::ClientToScreen(window, &b);
  rect = {a.x, a.y, b.x, b.y};
}

// Right and bottom edges are exclusive, so rectangles that merely touch, such as 0-10 and 10-20
// across, don't intersect.
bool RECTS_INTERSECT(const win::RECT& a, const win::RECT& b) {
  win::RECT common;
  return win::IntersectRect(&common, &a, &b) != 0;
}

bool KEY_WAITING(win::MSG* message, win::HWND window, win::UINT first, win::UINT last, win::UINT flags, int mode) {
  win::MSG local;
  win::MSG* msg = message ? message : &local;
  if (!win::PeekMessage(msg, window, first, last, flags)) return false;
  if (flags == 0) return true;
  if (mode != 1) return false;
  const auto key = msg->wParam;
  // WM_KEYDOWN carries a virtual key code, which for letters is the capital, so a typed small
  // letter matches too.
  return msg->message == win::WM_KEYDOWN && ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'));
}

// There is one slot for the old cursor, so finish each wait with END before beginning another.
void BEGIN_WAIT_CURSOR(Shell& shell) {
  shell.saved_cursor = win::SetCursor(win::LoadCursor(win::HINSTANCE{}, win::IDC_WAIT));
}

void END_WAIT_CURSOR(Shell& shell) { win::SetCursor(shell.saved_cursor); }

}  // namespace mrv::shell
