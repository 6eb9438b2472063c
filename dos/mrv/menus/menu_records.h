// The records of the client's menus: each menu is one constant MenuHeader with its MenuItems. An item names a
// highlight hook (run when the bar reaches it), a leave hook (run when the bar leaves it, and when Esc leaves
// the menu) and either a sub-menu or an action; with both, the sub-menu wins. Labels are mark-up: escape 0 for
// the item colour, two blanks, the text, the hot letter between escapes 1 and 0. The bar's place in each menu
// is no part of the constant table: the engine keeps it per menu (MenuHeader::index), so two clients in one
// process never share it.
#pragma once

#include <cstdint>

#include "dos/ui/client/client.h"

namespace mrv::dos::menus {

using ui::Client;

// A hook or action: run with the client, reaching the menu engine through client.menu_engine.
using MenuRoutine = ui::HighlightHook;

struct MenuHeader;

struct MenuItem {
  const char* label;                  // mark-up
  MenuRoutine highlight = nullptr;
  MenuRoutine leave = nullptr;
  const MenuHeader* sub_menu = nullptr;
  MenuRoutine action = nullptr;
  std::uint16_t hot_word = 0;         // high byte the hot letter (upper case, digit or "+"), low byte its column
  int help_topic = 0;
};

inline constexpr std::uint16_t hot(char letter, int column = 3) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(letter) << 8 | column);
}
inline constexpr char hot_letter(const MenuItem& item) { return static_cast<char>(item.hot_word >> 8); }
inline constexpr int hot_column(const MenuItem& item) { return item.hot_word & 0xFF; }

struct MenuHeader {
  const char* title;                  // plain text of the title line
  int left, top, right, bottom;       // the box: frame from (left, top) to (right - 1, bottom - 1)
  int item_count;
  const MenuItem* items;
  int index;                          // the menu's place among all menus (kMenuCount)
  MenuRoutine enter = nullptr;        // before the menu is shown; setting the leave flag refuses entry
  MenuRoutine exit = nullptr;         // when the menu is left
  int spare = 0;                      // 27 in the APPOINTMENTS menu; not read

  constexpr int bar_width() const { return right - left - 2; }
};

}  // namespace mrv::dos::menus
