// DefWindowProc: what a window does with a message its procedure leaves to the system, including drawing its
// frame and caption and telling where a point lies in it (WM_NCHITTEST).
#pragma once

#include "platform/win/core/types.h"

namespace mrv::win {

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The window rectangle that gives the client rectangle *rect for that style (scroll bars not counted).
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD ex_style);

// Helper for the layer's own code: where a window's own scroll bar lies, in window coordinates (empty without).
RECT window_scroll_bar_rect(HWND hwnd, int bar);

}  // namespace mrv::win
