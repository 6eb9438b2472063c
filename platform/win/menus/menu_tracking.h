// Tracking a menu: the modal loop that runs while the menu bar is active or pop-ups are open.
//
// The mouse selects what it is over, a press on a bar item opens its pop-up, a release over an item chooses it,
// a press outside every menu dismisses them all. Keys: Left and Right move along the bar (or close and open
// cascades), Up and Down move in a pop-up, Enter chooses or opens, Esc closes one pop-up, Alt or F10 leave the
// menu, a letter chooses the item of that mnemonic (otherwise the owner is asked with WM_MENUCHAR). The owner
// hears WM_INITMENU once, WM_INITMENUPOPUP before each pop-up opens and WM_MENUSELECT for each selection; the
// choice is posted afterwards as WM_COMMAND (WM_SYSCOMMAND from the system menu) with lParam 0.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::win {

// The mouse was pressed on the window's menu bar or system menu box (SC_MOUSEMENU), at that screen point.
void track_menu_by_mouse(HWND hwnd, POINT screen);
// SC_KEYMENU: key 0 for Alt or F10 (the bar becomes active; nothing without a bar), ' ' for the system menu,
// else a mnemonic of the bar.
void track_menu_by_keys(HWND hwnd, char key);

}  // namespace mrv::win
