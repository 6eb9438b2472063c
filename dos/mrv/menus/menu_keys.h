// The command keys of the menus: Up and Down move the bar, F1 the item's help page, F2 the second key line, F6
// the new entries, F10 as Esc, Ctrl-X back to the main menu at once, and the shortcuts that return to the main
// menu with letters typed ahead (Ctrl-U Change User, Ctrl-Q Quick Reminder, Alt-W Pinkpad, Alt-X Nambox); Ctrl-E
// and Ctrl-R the user browser, Ctrl-F the text search. Any other command key sounds the two-tone.
#pragma once

#include <cstdint>

#include "dos/mrv/menus/menu_engine.h"

namespace mrv::dos::menus {

void handle_command_key(MenuEngine& engine, const MenuHeader& menu, std::uint16_t key);

}  // namespace mrv::dos::menus
