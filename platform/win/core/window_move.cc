/*
 * Runs the drag of a window as a modal loop that takes mouse and keyboard messages for itself
 * until the button is released, Escape is pressed or the window is gone.
 */
#include "platform/win/core/window_move.h"

#include "platform/win/core/focus.h"
#include "platform/win/core/input.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/rect.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"
#include "platform/win/core/window_pos.h"

namespace mrv::win {

void track_window_move(HWND hwnd, POINT screen_start) {
  if (!(GetKeyState(VK_LBUTTON) & 0x8000)) return;  // the button is up already: a click, not a drag
  RECT start;
  GetWindowRect(hwnd, &start);
  HWND parent = GetParent(hwnd);
  // SetWindowPos takes a child's position in its parent's client coordinates, but GetWindowRect
  // gave screen ones, so the start is converted once here.
  if (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) {
    POINT origin{start.left, start.top};
    ScreenToClient(parent, &origin);
    start = {origin.x, origin.y, origin.x + rect_width(start), origin.y + rect_height(start)};
  }
  SetCapture(hwnd);
  bool released = false;
  RunModalLoop([&] { return released || !IsWindow(hwnd); },
               [&](MSG& m) {
                 if (m.message == WM_LBUTTONUP || m.message == WM_MOUSEMOVE) {
                   // The offset is counted from the press, not from the previous message, so
                   // skipped mouse moves do no harm. Start (100,50), press (130,60) and mouse
                   // (150,75) give (120,65).
                   int dx = m.pt.x - screen_start.x, dy = m.pt.y - screen_start.y;
                   SetWindowPos(hwnd, HWND{}, start.left + dx, start.top + dy, 0, 0,
                                SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                   released = m.message == WM_LBUTTONUP;
                   return true;
                 }
                 if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {  // back to where it was
                   SetWindowPos(hwnd, HWND{}, start.left, start.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                   released = true;
                 }
                 return m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST;
               });
  // A handler may have given the capture to another window during the loop; that one keeps it.
  if (GetCapture() == hwnd) ReleaseCapture();
}

}  // namespace mrv::win
