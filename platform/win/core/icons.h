// Icons: DrawIcon, the stock icons (IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK, IDI_APPLICATION)
// drawn by the layer, and minimized windows.
//
// A minimized top-level window shows on the desktop as its class icon with its title centred below, as in
// Windows 3.1; the desktop draws both, so the icon changes as soon as the class icon does (SetClassWord with
// GCW_HICON), the title or the window's state. A click on the icon opens its system menu (WM_SYSCOMMAND
// SC_MOUSEMENU), a double-click asks WM_QUERYOPEN before restoring it, and a right double-click reaches the window
// as WM_RBUTTONDBLCLK.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::win {

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);

// Helpers for the layer's own code.
// The desktop area of a minimized window: its icon and the title below, on the screen.
RECT icon_area(HWND hwnd);
// The desktop repaints that area (after the icon, the title or the window's state changed).
void refresh_icon_area(HWND hwnd);
// Draws the icons of the minimized windows; the desktop calls it when it paints.
void paint_icons(HDC desktop_dc);

}  // namespace mrv::win
