/*
 * Stores, draws and hit-tests scroll bars, both the control and the bars in a window's frame. The
 * two kinds differ mainly in where their state lives, which scroll_bar_state and
 * set_scroll_bar_state hide: callers read a copy, change it and store it whole. Drawing, hit
 * testing and the thumb arithmetic share layout(), so the part that is hit is the part that is
 * seen. The control's procedure turns keys into requests to its parent and hands presses to
 * track_scroll_bar; the position changes only when the owner sets it.
 */
#include "platform/win/controls/scroll_bar.h"

#include <algorithm>

#include "platform/win/controls/control_paint.h"
#include "platform/win/controls/control_styles.h"
#include "platform/win/controls/controls.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/core/defwindow.h"
#include "platform/win/gdi/draw.h"
#include "platform/win/core/focus.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/paint.h"
#include "platform/win/core/rect.h"
#include "platform/win/core/system.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window_pos.h"

namespace mrv::win {
namespace {

struct ControlBar {
  HFONT font;
  ScrollBarState bar;
};
// The struct is kept in the window's control data, so a new field must still fit into that size.
static_assert(sizeof(ControlBar) <= kScrollBarStateSize);

// SBS_HORZ is 0, so a bar without the SBS_VERT bit is horizontal.
bool control_vertical(HWND hwnd) { return (GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT) != 0; }

// Arrow, shaft and thumb along the bar.
struct Layout {
  int start = 0;  // where the bar begins along its length
  int length = 0;
  int arrow = 0;
  int thumb = 0;  // the thumb's start, or -1 without one
  int thumb_size = 0;
};

// Example: a vertical bar 16 wide and 100 high, starting at 0, with range 0 to 50 and position 25.
// Arrows and thumb are 16 each, the thumb can travel 100 - 48 = 52, and it begins at 16 + 26 = 42.
Layout layout(const RECT& r, bool vertical, const ScrollBarState& s) {
  Layout l;
  l.start = vertical ? r.top : r.left;
  l.length = vertical ? rect_height(r) : rect_width(r);
  int across = vertical ? rect_width(r) : rect_height(r);
  // Half the length is the limit, so the arrows of a short bar meet but never overlap: a bar 16 by
  // 20 gets two of 10.
  l.arrow = std::min(across, l.length / 2);
  l.thumb_size = l.arrow;
  // This is how far the thumb can travel, not the whole gap between the arrows. Below zero there
  // is no room for a thumb.
  int shaft = l.length - 2 * l.arrow - l.thumb_size;
  l.thumb = -1;
  if (s.max > s.min && shaft >= 0) {
    // During a drag the thumb follows the mouse, while `pos` remains what the owner last set.
    int pos = s.tracking ? s.track_pos : s.pos;
    l.thumb = l.start + l.arrow + MulDiv(pos - s.min, shaft, s.max - s.min);
  }
  return l;
}

// Replaces the extent along the bar and keeps its thickness; `from` and `to` use the same
// coordinates as `r`, not offsets from its start.
RECT along(const RECT& r, bool vertical, int from, int to) {
  return vertical ? RECT{r.left, from, r.right, to} : RECT{from, r.top, to, r.bottom};
}

void draw_box(HDC hdc, const RECT& box) {
  fill_solid(hdc, box, GetSysColor(COLOR_BTNFACE));
  frame_solid(hdc, box, kInk);
  draw_bevel(hdc, {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, 1, GetSysColor(COLOR_BTNHIGHLIGHT),
             GetSysColor(COLOR_BTNSHADOW));
}

// A filled triangle pointing up, down, left or right in the middle of the box.
void draw_arrow(HDC hdc, const RECT& box, bool vertical, bool forward, bool enabled) {
  int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  int size = std::max(std::min(rect_width(box), rect_height(box)) / 4, 2);
  COLORREF ink = enabled ? kInk : GetSysColor(COLOR_GRAYTEXT);
  for (int i = 0; i < size; ++i) {
    // Line i is 2 * i + 1 pixels wide, growing from the tip. With size 4 a forward arrow runs from
    // its tip at +2 back to a line of 7 pixels at -1, and a backward one from -2 to +1.
    int along_pos = forward ? size / 2 - i : -size / 2 + i;
    RECT line = vertical ? RECT{cx - i, cy + along_pos, cx + i + 1, cy + along_pos + 1}
                         : RECT{cx + along_pos, cy - i, cx + along_pos + 1, cy + i + 1};
    fill_solid(hdc, line, ink);
  }
}

}  // namespace

ScrollBarState scroll_bar_state(HWND hwnd, int bar) {
  if (bar == SB_CTL) return control_state<ControlBar>(hwnd).bar;
  Window* w = find_window(hwnd);
  // SB_HORZ and SB_VERT serve as indexes into `bars`, so other codes and unknown windows get a
  // default state instead.
  return w && (bar == SB_HORZ || bar == SB_VERT) ? w->bars[bar] : ScrollBarState{};
}

void set_scroll_bar_state(HWND hwnd, int bar, const ScrollBarState& state, bool redraw) {
  if (bar == SB_CTL) {
    ControlBar c = control_state<ControlBar>(hwnd);
    c.bar = state;
    set_control_state(hwnd, c);
    if (redraw && IsWindowVisible(hwnd)) repaint_now(hwnd);
    return;
  }
  Window* w = find_window(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return;
  w->bars[bar] = state;
  invalidate_frame(hwnd);
}

void draw_scroll_bar(HDC hdc, const RECT& r, bool vertical, const ScrollBarState& s, bool enabled, HBRUSH shaft) {
  if (rect_empty(r)) return;
  Layout l = layout(r, vertical, s);
  // The shaft fills the whole bar first; the arrows and the thumb are painted over it.
  FillRect(hdc, &r, shaft);
  frame_solid(hdc, r, kInk);
  RECT first = along(r, vertical, l.start, l.start + l.arrow);
  RECT last = along(r, vertical, l.start + l.length - l.arrow, l.start + l.length);
  draw_box(hdc, first);
  draw_box(hdc, last);
  // With an empty range or a disabled bar the arrows turn grey and the thumb is left out.
  bool active = enabled && s.max > s.min;
  draw_arrow(hdc, first, vertical, false, active);
  draw_arrow(hdc, last, vertical, true, active);
  if (active && l.thumb >= 0) draw_box(hdc, along(r, vertical, l.thumb, l.thumb + l.thumb_size));
}

// The point must be in the coordinates of `r`. The tests run in an order that lets each rely on
// the ones before; in the example at layout(), 16 to 41 is page up, 42 to 57 the thumb and 58 to
// 83 page down.
BarPart scroll_bar_part(const RECT& r, bool vertical, const ScrollBarState& s, POINT p) {
  if (!PtInRect(&r, p)) return BarPart::kNone;
  Layout l = layout(r, vertical, s);
  int at = vertical ? p.y : p.x;
  if (at < l.start + l.arrow) return BarPart::kLineUp;
  if (at >= l.start + l.length - l.arrow) return BarPart::kLineDown;
  // Tested after both arrows, so these still answer on a bar that has no thumb.
  if (l.thumb < 0) return BarPart::kNone;
  if (at < l.thumb) return BarPart::kPageUp;
  if (at < l.thumb + l.thumb_size) return BarPart::kThumb;
  return BarPart::kPageDown;
}

int scroll_thumb_edge(const RECT& r, bool vertical, const ScrollBarState& s) { return layout(r, vertical, s).thumb; }

// The inverse of layout(): in its example an edge at 42 gives 26 * 50 / 52 = 25. An edge dragged
// past either end yields the end of the range.
int scroll_position_at(const RECT& r, bool vertical, const ScrollBarState& s, int edge) {
  Layout l = layout(r, vertical, s);
  int shaft = l.length - 2 * l.arrow - l.thumb_size;
  // Keeps the division below from a zero divisor and std::clamp from reversed bounds.
  if (shaft <= 0 || s.max <= s.min) return s.min;
  return std::clamp(s.min + MulDiv(edge - l.start - l.arrow, s.max - s.min, shaft), s.min, s.max);
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  ScrollBarState s = scroll_bar_state(hwnd, bar);
  int old = s.pos;
  // The bounds are put in order first, because std::clamp needs the lower one first and a range
  // may be given reversed.
  s.pos = std::clamp(pos, std::min(s.min, s.max), std::max(s.min, s.max));
  set_scroll_bar_state(hwnd, bar, s, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) { return scroll_bar_state(hwnd, bar).pos; }

void SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
  ScrollBarState s = scroll_bar_state(hwnd, bar);
  s.min = min;
  s.max = max;
  // A smaller range pulls the position along: 15 becomes 10 when the range shrinks to 0 to 10.
  s.pos = std::clamp(s.pos, std::min(min, max), std::max(min, max));
  set_scroll_bar_state(hwnd, bar, s, redraw);
  // A frame bar comes and goes with its range, whereas a control stays visible with an empty one.
  if (bar != SB_CTL) ShowScrollBar(hwnd, bar, min != max);
}

void GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
  ScrollBarState s = scroll_bar_state(hwnd, bar);
  *min = s.min;
  *max = s.max;
}

void ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (bar == SB_CTL) {
    ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
    return;
  }
  Window* w = find_window(hwnd);
  if (!w) return;
  DWORD bits = (bar == SB_HORZ ? WS_HSCROLL : 0) | (bar == SB_VERT ? WS_VSCROLL : 0) |
               (bar == SB_BOTH ? WS_HSCROLL | WS_VSCROLL : 0);
  DWORD style = show ? w->style | bits : w->style & ~bits;
  // SetScrollRange comes here on each call for a frame bar, so an unchanged style must not cost a
  // new frame calculation.
  if (style == w->style) return;
  w->style = style;
  // Showing or hiding a bar changes the client area; SWP_FRAMECHANGED has it worked out again
  // although the window neither moves nor changes size.
  SetWindowPos(hwnd, HWND{}, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

RECT scroll_bar_screen_rect(HWND hwnd, int bar) {
  RECT r;
  if (bar == SB_CTL) {
    GetWindowRect(hwnd, &r);
    return r;
  }
  // This rectangle is relative to the window's corner and is shifted to the screen below.
  r = window_scroll_bar_rect(hwnd, bar);
  POINT o = window_origin(hwnd);
  OffsetRect(&r, o.x, o.y);
  return r;
}

LRESULT scroll_bar_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      ControlBar c{};
      c.bar.max = 0;
      set_control_state(hwnd, c);
      return 0;
    }
    // Inside a dialog this keeps the arrow keys for the bar; otherwise they would move the focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    // Painting covers the whole client area, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      draw_scroll_bar(hdc, r, control_vertical(hwnd), scroll_bar_state(hwnd, SB_CTL), IsWindowEnabled(hwnd),
                      control_brush(hwnd, hdc, CTLCOLOR_SCROLLBAR));
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ENABLE: repaint_now(hwnd); return 0;
    case WM_LBUTTONDOWN:
    // The second of two quick presses may arrive as a double click and has to scroll like the
    // first.
    case WM_LBUTTONDBLCLK: {
      if ((GetWindowLong(hwnd, GWL_STYLE) & WS_TABSTOP) && GetFocus() != hwnd) SetFocus(hwnd);
      POINT p = MAKEPOINT(static_cast<DWORD>(lParam));
      ClientToScreen(hwnd, &p);
      // Returns only when the tracking is over. The parent may have destroyed the control by then,
      // so nothing after it uses the window.
      track_scroll_bar(hwnd, SB_CTL, p);
      return 0;
    }
    case WM_KEYDOWN: {
      WORD code;
      switch (wParam) {
        case VK_UP:
        case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN:
        case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return DefWindowProc(hwnd, message, wParam, lParam);
      }
      HWND parent = GetParent(hwnd);
      UINT msg = control_vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL;
      // The parent and the message were fetched beforehand because this call may destroy the
      // control, which is why the end message is sent only if the window still exists.
      SendMessage(parent, msg, code, MAKELONG(static_cast<WORD>(GetScrollPos(hwnd, SB_CTL)), hwnd));
      if (IsWindow(hwnd)) SendMessage(parent, msg, SB_ENDSCROLL, MAKELONG(0, hwnd));
      return 0;
    }
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace mrv::win
