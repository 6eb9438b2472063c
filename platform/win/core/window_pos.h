// Placing windows: moving, sizing, z-order, showing and hiding, minimizing and maximizing.
//
// Every change goes through SetWindowPos: WM_WINDOWPOSCHANGING (the window may alter the request), the new
// rectangles (the client rectangle from WM_NCCALCSIZE), then WM_WINDOWPOSCHANGED, whose default handling sends
// WM_MOVE and WM_SIZE. Unless SWP_NOREDRAW is given, what the window uncovers in its parent is invalidated, and
// the window itself where it is new (all of it for a class with CS_HREDRAW / CS_VREDRAW when that size changes,
// and all of it after a move within a parent, whose bits are not copied).
#pragma once

#include "platform/win/core/types.h"

namespace mrv::win {

BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL ShowWindow(HWND hwnd, int command);  // whether it was visible before
void BringWindowToTop(HWND hwnd);
void CloseWindow(HWND hwnd);  // minimizes it
BOOL OpenIcon(HWND hwnd);     // restores a minimized window

// Helpers for the layer's own code.
void compute_client_rect(HWND hwnd);  // asks WM_NCCALCSIZE for the client rectangle of the window rectangle
void raise_with_owned(HWND top_level);  // to the top of the z-order, the windows it owns above it

}  // namespace mrv::win
