// Where a menu's items lie: along a window's menu bar, and in the columns of a pop-up (a new column at each
// MF_MENUBREAK or MF_MENUBARBREAK item, the latter with a line before it), measured in the system font.
#pragma once

#include <vector>

#include "platform/win/core/types.h"

namespace mrv::win {

struct Window;

// The bar below the caption, in window coordinates; empty for a window without a menu bar.
RECT menu_bar_rect(const Window& w);
// One for each item, same coordinates; an MF_HELP item and those after it at the right end.
std::vector<RECT> bar_item_rects(HMENU bar, RECT bar_rect);

struct PopupLayout {
  SIZE size;                 // the pop-up window, frame included
  std::vector<RECT> items;   // client coordinates, one for each item
  std::vector<int> breaks;   // x of the lines between columns
  int text_left = 0;         // from an item's left edge
  int accelerator_left = 0;  // from an item's left edge: the column of the texts after a tab
};
PopupLayout popup_layout(HMENU popup);

// The item at a point, -1 for none.
int item_at(const std::vector<RECT>& rects, POINT p);

}  // namespace mrv::win
