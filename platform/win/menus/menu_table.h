// The menu objects behind the handles, for the layer's own code: items with their flags, pop-ups, check
// pictures, and the system menus made for windows.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/win/core/handle_table.h"
#include "platform/win/res/accelerator_table.h"
#include "platform/win/core/types.h"

namespace mrv::win {

inline constexpr int kMenuCheckSize = 14;  // the check mark's square, and the check pictures' size

struct MenuItem {
  UINT flags = 0;  // MF_ flags without MF_BYPOSITION
  WORD id = 0;
  HMENU popup;
  std::string text;
  HBITMAP unchecked_bitmap;
  HBITMAP checked_bitmap;
};

struct Menu {
  std::vector<MenuItem> items;
  bool popup = false;  // made by CreatePopupMenu, or a pop-up of a template
  bool system = false;
};

struct MenuTable {
  HandleTable<Menu> table{32};
  std::map<WORD, HMENU> system_menus;  // by window
  HandleTable<std::vector<Accelerator>> accelerators{32};
  bool tracking = false;
  HWND tracked_window;        // whose bar is being tracked
  int tracked_bar_item = -1;  // its selected item
};

Menu* find_menu(HMENU menu);
// The item by command number (searching the pop-ups too) or by position; with the menu that holds it.
MenuItem* find_menu_item(HMENU menu, UINT item, UINT flags, HMENU* holder = nullptr);
// The system menu of the window when it has one made, else 0 (GetSystemMenu makes it).
HMENU system_menu_of(HWND hwnd);
struct WindowClass;
// The menu that the class names, for a window made without one.
HMENU load_class_menu(const WindowClass& cls, HINSTANCE instance);
// The window goes away: its bar and its system menu go with it.
void destroy_window_menus(HWND hwnd, HMENU bar);
// The text without the mnemonic marks, and the mnemonic letter in capitals (0 for none).
std::string menu_text_shown(const std::string& text);
char menu_mnemonic(const std::string& text);

}  // namespace mrv::win
