// Drawing menus: the bar in a window's non-client area, and the pop-up menu window class "#32768" (a window of
// its own, so that a live desktop can show it as a window above all others). The pop-up window keeps its menu
// and its highlighted item in its window words; the tracker sets them.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::win {

inline constexpr char kPopupMenuClass[] = "#32768";
inline constexpr int kPopupMenuWord = 0;      // GetWindowWord: the menu shown
inline constexpr int kPopupSelectedWord = 2;  // the highlighted item, 0xFFFF for none

// Draws the bar into the window's DC, with the item that menu tracking has selected highlighted.
void paint_menu_bar(HWND hwnd, HDC window_dc);
void register_menu_classes();

}  // namespace mrv::win
