// The menu template of Windows 3.1 (RT_MENU): a header of two zero words, then the items of the menu bar, each a
// WORD of MF_ flags, the command number unless MF_POPUP (0x10), and a zero-terminated text; a pop-up's items
// follow it directly. MF_END (0x80) marks the last item of each level. A separator is an item with flags 0,
// number 0 and an empty text.
#pragma once

#include <string>
#include <vector>

#include "platform/win/core/types.h"

namespace mrv::win {

inline constexpr WORD kMenuPopup = 0x0010;  // MF_POPUP
inline constexpr WORD kMenuEnd = 0x0080;    // MF_END

struct MenuItemTemplate {
  WORD flags = 0;  // MF_ flags; MF_POPUP and MF_END are set by the encoder from the shape
  WORD id = 0;
  std::string text;
  std::vector<MenuItemTemplate> items;  // a pop-up's items
  bool popup = false;
  friend bool operator==(const MenuItemTemplate&, const MenuItemTemplate&) = default;
};

std::vector<BYTE> encode_menu(const std::vector<MenuItemTemplate>& bar);
std::vector<MenuItemTemplate> decode_menu(const BYTE* data, std::size_t size);  // BadResource when malformed

}  // namespace mrv::win
