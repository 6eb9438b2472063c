// The menu engine: RUN_MENU runs one menu until a choice (a sub-menu or an action), Esc, the exit flag or an
// idle event; its state lives in one MenuEngine per client, reached by hooks through client.menu_engine. The
// menu stack holds the open menus and screens below the current one. Letters typed ahead into a ten-key queue
// (the shortcut keys, a start sequence) are played back as hot letters: a choice hands the next one on as the
// pending key, which the next RUN_MENU handles first, so "O", "Q" opens Options and then Quick Reminder. A hot
// letter that matches no item sounds the two-tone and drops the queue. The bar's place in each menu survives
// until Esc leaves that menu.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "dos/mrv/menus/menu_records.h"
#include "dos/mrv/menus/menu_tables.h"
#include "dos/runtime/base/jump_point.h"

namespace mrv::dos::menus {

// A menu or a screen routine on the stack: exactly one of the two is set.
struct MenuStackEntry {
  const MenuHeader* menu = nullptr;
  MenuRoutine screen = nullptr;
};

enum class ChoiceKind { kNone, kSubMenu, kAction };

// The calendar's part in the menus: the date keys (class 5), Ctrl-D's typed date and the digits that type a
// day of the month. Unset: the keys do nothing (the date-key step) or come back unchanged (the day digits).
struct CalendarKeys {
  void (*step_date_by_key)(Client& client, std::uint16_t key) = nullptr;
  void (*prompt_for_date)(Client& client) = nullptr;
  // The key when it is no day digit, else 0 once the day is taken.
  std::uint16_t (*type_day_number)(Client& client, std::uint16_t key) = nullptr;
};

struct MenuEngine {
  explicit MenuEngine(Client& client);
  ~MenuEngine();
  MenuEngine(const MenuEngine&) = delete;
  MenuEngine& operator=(const MenuEngine&) = delete;

  Client& client;
  std::array<int, kMenuCount> current_items{};  // the bar of each menu
  std::vector<MenuStackEntry> stack;
  const MenuHeader* current = nullptr;           // the menu RUN_MENU runs
  ChoiceKind choice_kind = ChoiceKind::kNone;
  const MenuHeader* chosen_menu = nullptr;
  MenuRoutine chosen_action = nullptr;
  std::uint16_t pending_key = 0;
  CalendarKeys calendar;
  bool look_ahead_panel = false;                 // Ctrl-L, until the program ends
  bool show_new_activity = false;                // F6: back at the main menu, the new entries as at start
  std::function<void()> start_screen;            // the session's review of new entries, the main screen after
  rt::JumpContext menu_point;                     // where ABORT_TO_MENU and fatal errors resume
};

MenuEngine& engine_of(Client& client);

// Back to the first state: empty stack, no choice, no flags, the next highlight hook forced. The bars and the
// typed-ahead queue stay.
void reset_menu_engine(MenuEngine& engine);

void PUSH_MENU(MenuEngine& engine, const MenuHeader& menu);
void PUSH_SCREEN(MenuEngine& engine, MenuRoutine screen);
// The top entry taken off; an empty entry at the bottom.
MenuStackEntry POP_MENU_ENTRY(MenuEngine& engine);

std::uint16_t TAKE_TYPED_AHEAD_KEY(Client& client);
std::uint16_t PEEK_TYPED_AHEAD_KEY(Client& client);
void CLEAR_TYPE_AHEAD(Client& client);
// The queue becomes these letters (at most ten).
void type_ahead(Client& client, std::string_view letters);

void RUN_MENU(MenuEngine& engine, const MenuHeader& menu);
// The hook run when it differs from the one run last (always when forced); the date keys are off until a
// preview hook allows them again.
void run_highlight_hook(MenuEngine& engine, MenuRoutine hook, bool force);
// Esc: leaves a sub-menu with its bar back on the first item; on the main menu (except on Exit, which only
// sounds the error tone) the exit box asks whether to end: Enter ends, Esc goes back.
void escape_menu(MenuEngine& engine, const MenuHeader& menu);
// Up or Down: the bar to the previous or next item, wrapping; other keys sound the two-tone.
void move_menu_bar(MenuEngine& engine, const MenuHeader& menu, std::uint16_t key);

void DRAW_MENU_BOX(Client& client, const MenuHeader& menu);
void PAINT_MENU_ITEM(Client& client, const MenuHeader& menu, std::uint8_t bar_colour, int item,
                     std::uint8_t hot_colour);
// "=" counts as "+"; 0xFF when no item has the letter.
int FIND_HOT_LETTER_ITEM(const MenuHeader& menu, char letter);
void RUN_CURRENT_HIGHLIGHT_HOOK(Client& client);
void MARK_PARENT_ITEM(MenuEngine& engine, const MenuHeader& menu);
// The menus on the stack (the main menu when it is empty), an exit hook too.
void REDRAW_MENU_STACK(Client& client);
// The main screen's menus: those on the stack and the current one with its bar.
void draw_menus_of_main_screen(MenuEngine& engine);

}  // namespace mrv::dos::menus
