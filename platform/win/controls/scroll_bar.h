// Scroll bars: a window's own bars (WS_HSCROLL, WS_VSCROLL, in its frame) and the scroll bar control. Each has
// a range and a position; a press on an arrow or the shaft sends the owner a line or page request
// (WM_HSCROLL / WM_VSCROLL), repeated while the button is held; dragging the thumb sends SB_THUMBTRACK with
// each new position and SB_THUMBPOSITION at the end; every press ends with SB_ENDSCROLL. The owner moves the
// bar itself with SetScrollPos, as in Windows 3.1. A window's bar with an empty range is taken away.
#pragma once

#include "platform/win/core/types.h"
#include "platform/win/core/window.h"

namespace mrv::win {

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);  // the previous position
int GetScrollPos(HWND hwnd, int bar);
void SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
void GetScrollRange(HWND hwnd, int bar, int* min, int* max);
void ShowScrollBar(HWND hwnd, int bar, BOOL show);

// Helpers for the layer's own code.

// The parts of a bar, in the order they lie.
enum class BarPart { kNone, kLineUp, kPageUp, kThumb, kPageDown, kLineDown };

ScrollBarState scroll_bar_state(HWND hwnd, int bar);
void set_scroll_bar_state(HWND hwnd, int bar, const ScrollBarState& state, bool redraw = true);
void draw_scroll_bar(HDC hdc, const RECT& r, bool vertical, const ScrollBarState& s, bool enabled, HBRUSH shaft);
BarPart scroll_bar_part(const RECT& r, bool vertical, const ScrollBarState& s, POINT p);
// Where the thumb begins along the bar (-1 without one), and the position a thumb beginning at `edge` means.
int scroll_thumb_edge(const RECT& r, bool vertical, const ScrollBarState& s);
int scroll_position_at(const RECT& r, bool vertical, const ScrollBarState& s, int edge);
// The bar's rectangle on the screen: the control's window, or the frame part of a window's own bar.
RECT scroll_bar_screen_rect(HWND hwnd, int bar);
// Follows the mouse from a press at that screen point until the button is let go.
void track_scroll_bar(HWND hwnd, int bar, POINT screen);

}  // namespace mrv::win
