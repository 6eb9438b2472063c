// The session's menu loop: a stack machine over menus and screens. The current entry runs (a menu after its
// enter hook, which may refuse it; a screen routine); a chosen sub-menu or action is pushed on top of it; the
// leave flag clears the menu's box, runs its exit hook and goes back to the entry below; an empty stack or the
// exit flag ends the loop. A return to the main menu (the shortcut keys, F6) starts again from the main screen
// with the typed-ahead letters kept for it.
// While the loop runs, Ctrl-X (ABORT_TO_MENU) and any abandoned operation that reaches it, fatal file errors
// included (their message is shown where they happen), resume at the loop's saved point: the engine reset, the
// typed-ahead letters dropped, the help and key-line stacks back at the loop's depth, the main screen redrawn,
// the main menu current.
#pragma once

#include "dos/mrv/menus/menu_engine.h"

namespace mrv::dos::menus {

// Runs the menus from the main menu (drawn by the main screen) until the person leaves them.
void run_menu_loop(MenuEngine& engine);

// Resumes at the menu loop's point; outside the loop it only sounds the two-tone.
void ABORT_TO_MENU(Client& client);

}  // namespace mrv::dos::menus
