#include "dos/mrv/menus/menu_loop.h"

#include <utility>

#include "dos/mrv/entry/repeat_screens.h"
#include "dos/mrv/menus/menu_routines.h"
#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/screen/main_screen.h"
#include "store/base/errors.h"

namespace mrv::dos::menus {
namespace {

struct LoopState {
  MenuStackEntry current{&kMainMenu, nullptr};
  bool draw = false;       // the main screen drew the first menu
  bool returning = false;  // back from the entry above: the menu was entered before
};

// The cells the box was drawn on; its right and bottom bounds lie on the frame lines of the main screen for
// the widest and tallest menus.
void clear_menu_box(Client& client, const MenuHeader& menu) {
  ui::OutputKeeper keep(client);
  client.rt.screen.attribute = client.colours.background;
  rt::CLEAR_SCREEN_WINDOW(client.rt, menu.left, menu.top, menu.right - 1, menu.bottom - 1);
}

// The main menu current on a fresh main screen.
void start_at_main(MenuEngine& engine, LoopState& state) {
  reset_menu_engine(engine);
  ui::REDRAW_MAIN_SCREEN(engine.client);
  rt::HIDE_CURSOR(engine.client.rt);
  engine.pending_key = TAKE_TYPED_AHEAD_KEY(engine.client);
  state = {};
}

struct StackDepths {
  int help, key_lines;
};

// False when the run ends instead: a SYSMANAGER run has no main menu to go back to.
bool resume_at_main(MenuEngine& engine, LoopState& state, const StackDepths& depths) {
  Client& c = engine.client;
  while (c.stacks.depth > depths.help) ui::POP_HELP_TOPIC(c);
  while (c.stacks.key_depth > depths.key_lines) ui::POP_KEY_LINE(c);
  CLEAR_TYPE_AHEAD(c);
  // The jump left every menu without its leave hooks: what the previews switched (a kind kept aside, a day-mark
  // mode) goes back here.
  RESTORE_PREVIEW_KIND(c);
  CLEAR_DAY_MARK_KIND(c);
  END_MANAGER_MODES(c);
  // An entry left in REPEAT PERIOD without a series loses its repeat mark, as the menu's leave hook does.
  ui::LEAVE_REPEAT_PERIOD(c);
  if (c.session.client.current_user == ui::kSystemManager) return false;
  start_at_main(engine, state);
  return true;
}

// Runs the current entry once; false when the loop ends.
bool step(MenuEngine& engine, LoopState& state) {
  Client& c = engine.client;
  ui::MenuFlags& flags = c.view.menu_flags;
  bool refused = false;
  engine.choice_kind = ChoiceKind::kNone;
  if (const MenuHeader* menu = state.current.menu) {
    // An action that asked for a redraw (a report's dates move the current day) gets its menu's preview
    // drawn anew, not the one left from before it.
    if (state.returning && std::exchange(c.view.redraw_pending, false)) c.view.last_hook = nullptr;
    if (!state.returning) {
      flags.leave = false;
      if (menu->enter != nullptr) menu->enter(c);
      refused = flags.leave;
    }
    if (!refused) {
      flags.leave = false;
      if (state.draw) DRAW_MENU_BOX(c, *menu);
      RUN_MENU(engine, *menu);
    }
  } else {
    flags.leave = false;
    state.current.screen(c);
    // A screen that chose nothing else goes back to its menu.
    if (engine.choice_kind == ChoiceKind::kNone) flags.leave = true;
  }
  state.draw = true;
  state.returning = false;
  if (flags.exit_program) return false;
  if (flags.return_to_main) {
    // F6, in the menus or the day view, asked for the new entries: the start screen shows them again.
    const bool review = engine.show_new_activity || c.day_view.open_new_activity;
    engine.show_new_activity = false;
    c.day_view.open_new_activity = false;
    start_at_main(engine, state);
    if (review && engine.start_screen) {
      engine.start_screen();
      engine.pending_key = TAKE_TYPED_AHEAD_KEY(c);
    }
    return true;
  }
  if (flags.leave) {
    // A refused menu was never drawn: its box area belongs to the menus below.
    if (state.current.menu != nullptr && !refused) {
      clear_menu_box(c, *state.current.menu);
      if (state.current.menu->exit != nullptr) state.current.menu->exit(c);
      // A leave hook may end the run (the system manager's one piece of management is done).
      if (flags.exit_program) return false;
    }
    const MenuStackEntry below = POP_MENU_ENTRY(engine);
    if (below.menu == nullptr && below.screen == nullptr) return false;
    state.current = below;
    state.returning = true;
    return true;
  }
  // An idle event ended the menu without a choice: it runs again.
  if (engine.choice_kind == ChoiceKind::kNone) {
    state.returning = true;
    state.draw = false;
    return true;
  }
  if (state.current.menu != nullptr) {
    MARK_PARENT_ITEM(engine, *state.current.menu);
    PUSH_MENU(engine, *state.current.menu);
  } else {
    PUSH_SCREEN(engine, state.current.screen);
  }
  state.current = engine.choice_kind == ChoiceKind::kSubMenu ? MenuStackEntry{engine.chosen_menu, nullptr}
                                                             : MenuStackEntry{nullptr, engine.chosen_action};
  return true;
}

}  // namespace

void run_menu_loop(MenuEngine& engine) {
  const Client& c = engine.client;
  const StackDepths depths{c.stacks.depth, c.stacks.key_depth};
  LoopState state;
  rt::SET_JUMP_POINT(engine.menu_point, [&](int resumed) {
    if (resumed != 0 && !resume_at_main(engine, state, depths)) return 0;
    for (;;) {
      try {
        while (step(engine, state)) {
        }
        return 0;
      } catch (const AbandonOperation&) {
        if (!resume_at_main(engine, state, depths)) return 0;
      }
    }
  });
  reset_menu_engine(engine);
}

void ABORT_TO_MENU(Client& client) {
  if (client.menu_engine == nullptr || client.menu_engine->menu_point.depth == 0) {
    ui::SOUND_TWO_TONE(client);
    return;
  }
  rt::JUMP_TO_POINT(client.menu_engine->menu_point, 1);
}

}  // namespace mrv::dos::menus
