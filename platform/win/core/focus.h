// Focus, activation, capture and enabling.
//
// One top-level window is active; activating another deactivates the first (WM_NCACTIVATE, WM_ACTIVATE) and
// brings the new one to the top with the windows it owns. The default handling of WM_ACTIVATE gives the focus
// to the window that became active. The focus window gets the keys (WM_KILLFOCUS to the old one, WM_SETFOCUS to
// the new one); a disabled window cannot take it. Hiding, disabling or destroying the window with the
// focus, the capture or the activation moves them on.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::win {

HWND SetFocus(HWND hwnd);  // the previous focus window; 0 when refused
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
HWND SetCapture(HWND hwnd);
void ReleaseCapture();
HWND GetCapture();
BOOL EnableWindow(HWND hwnd, BOOL enable);  // whether it was disabled before

// Helpers for the layer's own code.
void activate_window(HWND top_level, WORD how);  // WA_ACTIVE or WA_CLICKACTIVE
// The window is going away or out of sight: the focus, the capture and the activation leave it.
void release_window_states(HWND hwnd);

}  // namespace mrv::win
