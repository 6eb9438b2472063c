// Following the mouse on a scroll bar: a loop of its own (as Windows 3.1 ran one) that takes the mouse messages
// and its repeat timer until the button is let go, and lets every other message through, so paints and the
// views' timers go on.
#include <functional>

#include "platform/win/controls/control_styles.h"
#include "platform/win/core/cursors.h"
#include "platform/win/core/focus.h"
#include "platform/win/core/input.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/rect.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/core/system.h"
#include "platform/win/core/timers.h"
#include "platform/win/core/user_constants.h"

namespace mrv::win {
namespace {

// Timer ids belong to a window, so a window with scroll bars must not use this one for itself.
constexpr UINT kRepeatTimer = 0xFFF0;
// In milliseconds: a button held for one second sends requests at about 0, 400, 500 and so on up
// to 1000.
constexpr UINT kFirstRepeat = 400;
constexpr UINT kNextRepeat = 100;

// The default stands for kLineDown; neither kNone nor kThumb gets here, as the first ends the
// tracking early and the second sends its own codes.
WORD request_of(BarPart part) {
  switch (part) {
    case BarPart::kLineUp: return SB_LINEUP;
    case BarPart::kPageUp: return SB_PAGEUP;
    case BarPart::kPageDown: return SB_PAGEDOWN;
    default: return SB_LINEDOWN;
  }
}

bool is_vertical(HWND hwnd, int bar) {
  return bar == SB_CTL ? (GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT) != 0 : bar == SB_VERT;
}

}  // namespace

void track_scroll_bar(HWND hwnd, int bar, POINT screen) {
  RECT r = scroll_bar_screen_rect(hwnd, bar);
  bool vertical = is_vertical(hwnd, bar);
  ScrollBarState s = scroll_bar_state(hwnd, bar);
  BarPart part = scroll_bar_part(r, vertical, s, screen);
  if (part == BarPart::kNone || !IsWindowEnabled(hwnd)) return;
  HWND target = bar == SB_CTL ? GetParent(hwnd) : hwnd;
  UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
  WORD control = bar == SB_CTL ? static_cast<WORD>(hwnd) : 0;
  auto send = [&](WORD code, int pos) {
    SendMessage(target, message, code, MAKELONG(static_cast<WORD>(pos), control));
  };
  // The distance from the thumb's start to the mouse, kept through the drag so that the thumb does
  // not jump. With the thumb at 42 and a press at 50 it is 8, and moving to 60 puts the thumb's
  // start at 52.
  int grab = (vertical ? screen.y : screen.x) - scroll_thumb_edge(r, vertical, s);
  SetCapture(hwnd);
  if (part == BarPart::kThumb) {
    s.tracking = true;
    s.track_pos = s.pos;
    set_scroll_bar_state(hwnd, bar, s);
  } else {
    send(request_of(part), 0);
    SetTimer(hwnd, kRepeatTimer, kFirstRepeat, nullptr);
  }
  bool released = false;
  auto over_part = [&](POINT p) {
    // Reads the state afresh, since the owner moves the thumb between repeats. Once paging has
    // brought the thumb under the mouse the part no longer matches and the requests pause.
    return scroll_bar_part(scroll_bar_screen_rect(hwnd, bar), vertical, scroll_bar_state(hwnd, bar), p) == part;
  };
  RunModalLoop([&] { return released || !IsWindow(hwnd); },
               [&](MSG& m) {
                 if (m.message == WM_LBUTTONUP) {
                   released = true;
                   return true;
                 }
                 if (m.message == WM_MOUSEMOVE) {
                   if (part != BarPart::kThumb) return true;
                   ScrollBarState now = scroll_bar_state(hwnd, bar);
                   int pos = scroll_position_at(r, vertical, now, (vertical ? m.pt.y : m.pt.x) - grab);
                   // Several mouse positions can mean the same scroll position; the owner hears
                   // only of a new one.
                   if (pos != now.track_pos) {
                     now.track_pos = pos;
                     set_scroll_bar_state(hwnd, bar, now);
                     send(SB_THUMBTRACK, pos);
                   }
                   return true;
                 }
                 // Other timers, even those of this window, are let through.
                 if (m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == kRepeatTimer) {
                   POINT at;
                   GetCursorPos(&at);
                   if (over_part(at)) send(request_of(part), 0);
                   // Setting the same id again replaces the first, longer delay. The request just
                   // sent may have destroyed the window, hence the check.
                   if (IsWindow(hwnd)) SetTimer(hwnd, kRepeatTimer, kNextRepeat, nullptr);
                   return true;
                 }
                 return m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST;
               });
  if (!IsWindow(hwnd)) return;
  KillTimer(hwnd, kRepeatTimer);
  // The owner may have given the capture to another window while handling a request.
  if (GetCapture() == hwnd) ReleaseCapture();
  if (part == BarPart::kThumb) {
    // Read again to keep any range or position the owner set meanwhile. Tracking ends before the
    // last position is sent, so the thumb returns to `pos` unless the owner answers with
    // SetScrollPos.
    ScrollBarState now = scroll_bar_state(hwnd, bar);
    now.tracking = false;
    set_scroll_bar_state(hwnd, bar, now);
    send(SB_THUMBPOSITION, now.track_pos);
  }
  if (IsWindow(hwnd)) send(SB_ENDSCROLL, 0);
}

}  // namespace mrv::win
