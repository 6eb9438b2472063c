/*
 * Carries out one command key for the menu that is running. Help, the pause, the user browser and
 * the text search act on the spot and stay in the menu. The shortcuts only queue letters and raise
 * return_to_main, so the move happens once the running menu has returned; F6 does the same with a
 * flag in place of letters. Ctrl-X jumps at once instead.
 */
#include "dos/mrv/menus/menu_keys.h"

#include <string_view>

#include "dos/mrv/menus/menu_loop.h"
#include "dos/mrv/menus/menu_routines.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/help/help_page.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "store/users/activity_queue.h"

namespace mrv::dos::menus {
namespace {

constexpr std::uint16_t kF1 = 0x3B, kF2 = 0x3C, kF6 = 0x40, kF10 = 0x44;
constexpr std::uint16_t kCtrlE = 5, kCtrlF = 6, kCtrlQ = 0x11, kCtrlR = 0x12, kCtrlU = 0x15, kCtrlX = 0x18;
// Alt-W keeps its scan code in the high byte: as plain 0x11 it would equal kCtrlQ, and the switch
// could not tell the two apart.
constexpr std::uint16_t kAltW = 0x1100, kAltX = 0x2D;

const MenuItem& current_item(MenuEngine& engine, const MenuHeader& menu) {
  return menu.items[engine.current_items[static_cast<std::size_t>(menu.index)]];
}

void back_to_main_typing(MenuEngine& engine, std::string_view letters) {
  type_ahead(engine.client, letters);
  engine.client.view.menu_flags.return_to_main = true;
}

void help_page(MenuEngine& engine, const MenuHeader& menu) {
  ui::HelpTopicGuard topic(engine.client, current_item(engine, menu).help_topic);
  ui::SHOW_HELP_PAGE(engine.client);
}

// With new entries, back to the main menu, where the session shows them.
void new_activity(MenuEngine& engine) {
  Client& c = engine.client;
  if (!HAS_ANY_ACTIVITY(c.session, c.session.client.current_user)) {
    ui::SHOW_NO_NEW_ITEMS(c);
    return;
  }
  engine.show_new_activity = true;
  c.view.menu_flags.return_to_main = true;
}

}  // namespace

void handle_command_key(MenuEngine& engine, const MenuHeader& menu, std::uint16_t key) {
  Client& c = engine.client;
  switch (key) {
    case kF1: help_page(engine, menu); break;
    case kF2: ui::PAUSE_WITH_KEY_LINE(c, 2); break;
    case kF6: new_activity(engine); break;
    case kF10: escape_menu(engine, menu); break;
    case kCtrlX: ABORT_TO_MENU(c); break;
    // Change User's item, from wherever the menus are.
    case kCtrlU: back_to_main_typing(engine, "OC"); break;
    case kCtrlQ: back_to_main_typing(engine, "OQ"); break;
    case kAltW: back_to_main_typing(engine, "OAP"); break;
    case kAltX: back_to_main_typing(engine, "OAN"); break;
    case kCtrlE:
    case kCtrlR:
      BROWSE_USERS(c, key == kCtrlE ? 3 : 2);
      // Forced because the bar has not moved: its hook may be the one run last and would otherwise
      // be skipped.
      run_highlight_hook(engine, current_item(engine, menu).highlight, true);
      break;
    case kCtrlF:
      FIND_TEXT_IN_ENTRIES(c);
      run_highlight_hook(engine, current_item(engine, menu).highlight, true);
      break;
    default: move_menu_bar(engine, menu, key); break;
  }
}

}  // namespace mrv::dos::menus
