/*
 * Computes the rectangles of menu items from their texts and flags; painting and mouse tracking
 * both use them, so what is drawn and what is hit agree. A bar is laid out as one row in window
 * coordinates, a pop-up as columns in its own client coordinates. Rectangles come in the order of
 * the menu's items, separators included, so one index serves for both.
 */
#include "platform/win/menus/menu_layout.h"

#include <algorithm>
#include <string>

#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/gdi_constants.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/gdi/text.h"
#include "platform/win/menus/menu.h"
#include "platform/win/menus/menu_table.h"
#include "platform/win/core/rect.h"
#include "platform/win/core/system.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"

namespace mrv::win {
namespace {

constexpr int kBarPadding = 8;  // on each side of a bar item's text
constexpr int kSeparatorHeight = 8;
constexpr int kAcceleratorGap = 16;  // between the longest text and the tab column

// Measures in the system font on a screen context for as long as it lives.
class Measure {
 public:
  Measure() : hdc_(GetDC(HWND{})) { old_ = SelectObject(hdc_, HFONT(GetStockObject(SYSTEM_FONT))); }
  ~Measure() {
    SelectObject(hdc_, old_);
    ReleaseDC(HWND{}, hdc_);
  }
  // A copy would restore the font and release the same context a second time.
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;
  int width(const std::string& text) {
    // The mnemonic marks take no room on the screen, so they are removed before measuring.
    std::string shown = menu_text_shown(text);
    return LOWORD(GetTextExtent(hdc_, shown.c_str(), static_cast<int>(shown.size())));
  }
  int height() { return HIWORD(GetTextExtent(hdc_, "M", 1)); }

 private:
  HDC hdc_;
  HFONT old_;
};

std::string before_tab(const std::string& s) { return s.substr(0, s.find('\t')); }
std::string after_tab(const std::string& s) {
  std::size_t tab = s.find('\t');
  return tab == std::string::npos ? std::string() : s.substr(tab + 1);
}

}  // namespace

RECT menu_bar_rect(const Window& w) {
  if (!w.menu || (w.style & (WS_CHILD | WS_MINIMIZE))) return {};
  int border = w.client.left - w.rect.left;  // the frame; no scroll bar lies left of the client area
  int bottom = w.client.top - w.rect.top;
  return {border, bottom - GetSystemMetrics(SM_CYMENU), rect_width(w.rect) - border, bottom};
}

std::vector<RECT> bar_item_rects(HMENU bar, RECT bar_rect) {
  std::vector<RECT> rects;
  Menu* m = find_menu(bar);
  if (!m) return rects;
  Measure measure;
  int x = bar_rect.left;
  for (const MenuItem& i : m->items) {
    int width = (i.flags & MF_SEPARATOR) ? kBarPadding : measure.width(i.text) + 2 * kBarPadding;
    // The bottom row of the bar is left out: paint_menu_bar draws its border line there, and a
    // highlight must not cover it.
    rects.push_back({x, bar_rect.top, x + width, bar_rect.bottom - 1});
    x += width;
  }
  // An MF_HELP item and those after it stand at the right end of the bar, room permitting.
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    if (!(m->items[i].flags & MF_HELP)) continue;
    // With the items ending at x = 220 in a bar that ends at 300, they move right by 80; items
    // that already overflow the bar stay where they are.
    int shift = std::max(0, bar_rect.right - x);
    for (std::size_t k = i; k < rects.size(); ++k) rects[k] = offset(rects[k], shift, 0);
    break;
  }
  return rects;
}

PopupLayout popup_layout(HMENU popup) {
  PopupLayout layout;
  Menu* m = find_menu(popup);
  if (!m) return layout;
  Measure measure;
  int row = std::max(measure.height() + 2, kMenuCheckSize + 2);
  layout.text_left = kMenuCheckSize + 4;
  int text_width = 0, accelerator_width = 0;
  for (const MenuItem& i : m->items) {
    text_width = std::max(text_width, measure.width(before_tab(i.text)));
    accelerator_width = std::max(accelerator_width, measure.width(after_tab(i.text)));
  }
  layout.accelerator_left = layout.text_left + text_width + (accelerator_width ? kAcceleratorGap : 0);
  // With a widest text of 60 and a widest accelerator of 40, the accelerators start at 18 + 60 +
  // 16 = 94 and the item is 94 + 40 + 14 = 148 wide. draw_popup_arrow puts its triangle in the
  // last 14 pixels.
  int item_width = layout.accelerator_left + accelerator_width + kMenuCheckSize;
  // Columns of equal width from the frame's inner edge.
  int x = 1, y = 1, bottom = 1;
  for (std::size_t n = 0; n < m->items.size(); ++n) {
    const MenuItem& i = m->items[n];
    // A break flag on the first item is ignored, otherwise an empty column would come before it.
    if (n > 0 && (i.flags & (MF_MENUBREAK | MF_MENUBARBREAK))) {
      x += item_width;
      if (i.flags & MF_MENUBARBREAK) {
        layout.breaks.push_back(x);
        x += 1;
      }
      y = 1;
    }
    int height = (i.flags & MF_SEPARATOR) ? kSeparatorHeight : row;
    layout.items.push_back({x, y, x + item_width, y + height});
    y += height;
    bottom = std::max(bottom, y);
  }
  layout.size = {x + item_width + 1, bottom + 1};
  return layout;
}

int item_at(const std::vector<RECT>& rects, POINT p) {
  for (std::size_t i = 0; i < rects.size(); ++i)
    if (PtInRect(&rects[i], p)) return static_cast<int>(i);
  return -1;
}

}  // namespace mrv::win
