/*
 * Runs the menus: it paints them, moves the bar and turns keys into a chosen sub-menu, an action
 * or a flag that asks to leave. RUN_MENU handles keys until done() finds such a result or the idle
 * loop reports an event, then returns, and its caller has to act on what the engine holds. The
 * engine registers itself with its Client, so routines that are given just a Client can reach it.
 * Each menu's current item is kept in the engine under the menu's index and outlasts a RUN_MENU
 * call.
 */
#include "dos/mrv/menus/menu_engine.h"

#include <stdexcept>
#include <utility>

#include "dos/mrv/menus/menu_keys.h"
#include "dos/mrv/menus/menu_routines.h"
#include "dos/runtime/screen/markup.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/commands/command_key.h"
#include "dos/ui/idle/idle_loop.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/screen/main_screen.h"
#include "dos/ui/screen/screen_routines.h"

namespace mrv::dos::menus {
namespace {

constexpr std::uint8_t kDoubleFrame[8] = {0xC9, 0xBB, 0xBC, 0xC8, 0xCD, 0xCD, 0xBA, 0xBA};
constexpr std::uint8_t kHalfBlockFrame[8] = {0xDE, 0xDD, 0xDD, 0xDE, 0xDF, 0xDC, 0xDE, 0xDD};
constexpr std::uint16_t kDoubleFrameOption = 0x10;
constexpr std::uint16_t kEsc = 27, kEnter = 13;

// Either a choice or one of three flags ends RUN_MENU. A key that sets none of them leaves the
// menu open for the next key.
bool done(const MenuEngine& engine) {
  const ui::MenuFlags& f = engine.client.view.menu_flags;
  return engine.choice_kind != ChoiceKind::kNone || f.leave || f.exit_program || f.return_to_main;
}

// Relies on menu.index being a valid slot and on the remembered item being below the menu's
// item_count.
const MenuItem& item_at(const MenuEngine& engine, const MenuHeader& menu) {
  return menu.items[engine.current_items[static_cast<std::size_t>(menu.index)]];
}

// The hot letter gets the bar's own colour here, so it does not stand out while its item is
// highlighted; hide_bar gives it back.
void show_bar(MenuEngine& engine, const MenuHeader& menu, int item) {
  Client& c = engine.client;
  PAINT_MENU_ITEM(c, menu, c.colours.highlight, item, c.colours.highlight);
  ui::MARK_MENU_ITEM(c, menu.left, menu.top, item, c.colours.highlight);
}

void hide_bar(MenuEngine& engine, const MenuHeader& menu, int item) {
  Client& c = engine.client;
  PAINT_MENU_ITEM(c, menu, c.colours.menu_item, item, c.colours.menu_hot);
  ui::UNMARK_MENU_ITEM(c, menu.left, menu.top, item);
}

void run_leave_hook(MenuEngine& engine, const MenuHeader& menu) {
  if (const MenuRoutine leave = item_at(engine, menu).leave) leave(engine.client);
}

// Moves the bar from the current item to another, running the old item's leave hook.
void move_bar(MenuEngine& engine, const MenuHeader& menu, int to) {
  // A reference into the engine, so the assignment below is what the next RUN_MENU call finds.
  int& item = engine.current_items[static_cast<std::size_t>(menu.index)];
  if (to == item) return;
  // Has to run before the item changes, because the hook is looked up through the current item.
  // The new bar is not painted here: callers follow with show_bar.
  run_leave_hook(engine, menu);
  hide_bar(engine, menu, item);
  item = to;
  engine.client.menu.item = to;
}

// A sub-menu takes precedence over an action. An item with neither leaves the choice empty, so the
// menu stays open.
void choose(MenuEngine& engine, const MenuItem& item) {
  if (item.sub_menu != nullptr) {
    engine.choice_kind = ChoiceKind::kSubMenu;
    engine.chosen_menu = item.sub_menu;
  } else if (item.action != nullptr) {
    engine.choice_kind = ChoiceKind::kAction;
    engine.chosen_action = item.action;
  }
}

}  // namespace

void escape_menu(MenuEngine& engine, const MenuHeader& menu) {
  Client& c = engine.client;
  int& item = engine.current_items[static_cast<std::size_t>(menu.index)];
  if (&menu != &kMainMenu) {
    // The leave hook belongs to the item being left, so it runs before the bar is set back to the
    // first item for the menu's next opening.
    run_leave_hook(engine, menu);
    item = 0;
    c.view.menu_flags.leave = true;
    return;
  }
  // On the main menu's last item, Esc just sounds the tone; on the others it asks before the
  // program ends.
  if (item == kMainMenuItemCount - 1) {
    ui::SOUND_ERROR_TONE(c);
    return;
  }
  ui::SHOW_EXIT_BOX(c);
  ui::SOUND_ERROR_TONE(c);
  for (;;) {
    // Keeps the character byte alone. A key without one, such as F10 (0x4400), becomes 0 and is
    // ignored, and the box waits on.
    const std::uint16_t key = ui::READ_KEY_WHEN_IDLE(c) & 0xFF;
    if (key == kEsc) {
      // Forced, because the last hook run is normally this same one and an unforced call would
      // return without drawing its view again.
      run_highlight_hook(engine, item_at(engine, menu).highlight, true);
      return;
    }
    if (key == kEnter) {
      c.view.menu_flags.exit_program = true;
      return;
    }
  }
}

namespace {

// A typed character: a day of the month while the calendar takes them, else a hot letter.
void typed_character(MenuEngine& engine, const MenuHeader& menu, std::uint16_t key) {
  Client& c = engine.client;
  char letter = static_cast<char>(key & 0xFF);
  // Digits that are hot letters of the menu (the organizer pages) stay hot letters.
  if (c.view.menu_flags.date_keys && engine.calendar.type_day_number != nullptr &&
      FIND_HOT_LETTER_ITEM(menu, letter) == 0xFF) {
    // A result of 0 means the calendar used the key. Anything else goes on below as a possible hot
    // letter.
    key = engine.calendar.type_day_number(c, key);
    if (key == 0) {
      if (is_preview_hook(item_at(engine, menu).highlight)) SHOW_DAY_PREVIEW(c);
      return;
    }
    letter = static_cast<char>(key & 0xFF);
  }
  // Letters are looked up as capitals, so "g" finds the item marked "G"; digits and signs pass
  // unchanged.
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  const int found = FIND_HOT_LETTER_ITEM(menu, letter);
  if (found == 0xFF) {
    ui::SOUND_TWO_TONE(c);
    // The letters still queued were meant for the menu this one should have opened, so they are
    // dropped rather than tried here.
    CLEAR_TYPE_AHEAD(c);
    return;
  }
  // Worked out before move_bar, which makes the found item the current one.
  const bool moved = found != engine.current_items[static_cast<std::size_t>(menu.index)];
  move_bar(engine, menu, found);
  const MenuItem& item = menu.items[found];
  show_bar(engine, menu, found);
  if (item.sub_menu != nullptr) {
    choose(engine, item);
  } else {
    // Set just around the hook call, so that the hook can tell a jump to another item from a
    // letter pressed on the item already current.
    c.view.menu_flags.in_move = moved;
    run_highlight_hook(engine, item.highlight, false);
    c.view.menu_flags.in_move = false;
    choose(engine, item);
  }
  // The next queued letter waits in pending_key. If a sub-menu was chosen, RUN_MENU finds it there
  // when that menu opens, which lets a string of letters walk down several levels.
  engine.pending_key = TAKE_TYPED_AHEAD_KEY(c);
}

void date_key(MenuEngine& engine, const MenuHeader& menu, std::uint16_t key) {
  Client& c = engine.client;
  // The flag is cleared each time another item's hook is about to run, so date keys work just
  // where the hook has switched them on.
  if (!c.view.menu_flags.date_keys) {
    ui::SOUND_TWO_TONE(c);
    return;
  }
  if (engine.calendar.step_date_by_key != nullptr) engine.calendar.step_date_by_key(c, key);
  if (is_preview_hook(item_at(engine, menu).highlight)) SHOW_DAY_PREVIEW(c);
}

void ask_date(MenuEngine& engine, const MenuHeader& menu) {
  Client& c = engine.client;
  if (!c.view.menu_flags.date_keys) {
    ui::SOUND_TWO_TONE(c);
    return;
  }
  if (engine.calendar.prompt_for_date != nullptr) engine.calendar.prompt_for_date(c);
  if (is_preview_hook(item_at(engine, menu).highlight)) SHOW_DAY_PREVIEW(c);
}

void personal_views(MenuEngine& engine, const MenuHeader& menu) {
  // A null result means no view was picked, so the screen and the item's preview are drawn again.
  // Otherwise the view is handed on like a menu action and not run here.
  const MenuRoutine view = RUN_PERSONAL_VIEWS(engine.client);
  if (view == nullptr) {
    ui::REDRAW_MAIN_SCREEN(engine.client);
    run_highlight_hook(engine, item_at(engine, menu).highlight, true);
    return;
  }
  engine.choice_kind = ChoiceKind::kAction;
  engine.chosen_action = view;
}

// Reads and handles one key; false when the idle loop reported an event instead.
bool handle_next_key(MenuEngine& engine, const MenuHeader& menu) {
  Client& c = engine.client;
  if (ui::IDLE_UNTIL_KEY(c) != 0) {
    // New activity the notifier reported: shown as at log-on, and the preview reads its day again.
    if (std::exchange(c.run.notifier_request, 0) != 0) {
      // The request was cleared as it was read, so one report is shown once. The day list is
      // marked stale before the hook below runs, so that the preview does not show the old
      // entries.
      c.session.day_list.stale = true;
      if (engine.start_screen) engine.start_screen();
    }
    run_highlight_hook(engine, item_at(engine, menu).highlight, true);
    // RUN_MENU returns on this with no choice made, so its caller has to be ready for an empty
    // result.
    return false;
  }
  std::uint16_t key = 0;
  switch (ui::READ_COMMAND_KEY(c, key)) {
    case ui::kClassCommand:
      handle_command_key(engine, menu, key);
      break;
    case ui::kClassEscape:
    case ui::kClassShiftTab:
      // Escape and Shift-Tab arrive in classes handled alike; the key's value decides, and
      // anything but Esc gets the tone.
      if (key == kEsc) escape_menu(engine, menu);
      else ui::SOUND_TWO_TONE(c);
      break;
    case ui::kClassEnter:
      choose(engine, item_at(engine, menu));
      break;
    case ui::kClassCharacter:
      typed_character(engine, menu, key);
      break;
    case ui::kClassMove:
      date_key(engine, menu, key);
      break;
    case ui::kClassDate:
      ask_date(engine, menu);
      break;
    case ui::kClassCtrlL:
      // Just flips the setting; nothing is drawn at this point.
      if (c.view.menu_flags.date_keys) engine.look_ahead_panel = !engine.look_ahead_panel;
      else ui::SOUND_TWO_TONE(c);
      break;
    case ui::kClassView:
      personal_views(engine, menu);
      break;
    default:
      ui::SOUND_TWO_TONE(c);
      break;
  }
  return true;
}

}  // namespace

MenuEngine::MenuEngine(Client& c) : client(c) {
  // A second engine would replace the pointer through which the first is found, and its destructor
  // would then clear it for both.
  if (client.menu_engine != nullptr) throw std::logic_error("a client runs one menu engine");
  client.menu_engine = this;
}

MenuEngine::~MenuEngine() { client.menu_engine = nullptr; }

// For routines that cannot work without the menus: it throws rather than hand back a null engine.
MenuEngine& engine_of(Client& client) {
  if (client.menu_engine == nullptr) throw std::logic_error("the menus are not running");
  return *client.menu_engine;
}

// Forgets the stack, the choice and the flags, but not the current items or the typed-ahead
// letters. Clearing the last hook makes the next highlight hook run even if it is the same one.
void reset_menu_engine(MenuEngine& engine) {
  engine.stack.clear();
  engine.current = nullptr;
  engine.choice_kind = ChoiceKind::kNone;
  engine.chosen_menu = nullptr;
  engine.chosen_action = nullptr;
  engine.pending_key = 0;
  engine.client.view.menu_flags = {};
  engine.client.view.last_hook = nullptr;
}

// An entry holds either a menu or a screen, and the other pointer is null; REDRAW_MENU_STACK tells
// them apart by that.
void PUSH_MENU(MenuEngine& engine, const MenuHeader& menu) { engine.stack.push_back({&menu, nullptr}); }

void PUSH_SCREEN(MenuEngine& engine, MenuRoutine screen) { engine.stack.push_back({nullptr, screen}); }

MenuStackEntry POP_MENU_ENTRY(MenuEngine& engine) {
  // An empty stack gives an empty entry instead of an error, so callers have to test what they
  // get.
  if (engine.stack.empty()) return {};
  const MenuStackEntry top = engine.stack.back();
  engine.stack.pop_back();
  return top;
}

std::uint16_t TAKE_TYPED_AHEAD_KEY(Client& client) {
  ui::ViewState& v = client.view;
  // 0 stands for "nothing queued", so it cannot itself be a queued key.
  if (v.typed_ahead_index >= v.typed_ahead_count) return 0;
  return v.typed_ahead[v.typed_ahead_index++];
}

std::uint16_t PEEK_TYPED_AHEAD_KEY(Client& client) {
  const ui::ViewState& v = client.view;
  return v.typed_ahead_index < v.typed_ahead_count ? v.typed_ahead[v.typed_ahead_index] : 0;
}

void CLEAR_TYPE_AHEAD(Client& client) {
  client.view.typed_ahead.fill(0);
  client.view.typed_ahead_count = client.view.typed_ahead_index = 0;
}

void type_ahead(Client& client, std::string_view letters) {
  // New letters replace those still waiting. Letters beyond kTypedAheadKeys are cut off, which
  // keeps the writes inside the array.
  CLEAR_TYPE_AHEAD(client);
  for (const char letter : letters.substr(0, ui::kTypedAheadKeys))
    client.view.typed_ahead[client.view.typed_ahead_count++] = static_cast<std::uint8_t>(letter);
}

void run_highlight_hook(MenuEngine& engine, MenuRoutine hook, bool force) {
  Client& c = engine.client;
  if (force) c.view.last_hook = nullptr;
  // The same hook is not run twice in a row unless forced, so neighbouring items that share one do
  // not redraw its view. A null hook returns here even when forced, as the line above has just
  // made both sides null.
  if (hook == c.view.last_hook) return;
  // Cleared before the call, so a hook whose view takes date keys has to set it again each time it
  // runs.
  c.view.menu_flags.date_keys = false;
  ui::CALL_HIGHLIGHT_HOOK(c, hook);
}

void RUN_MENU(MenuEngine& engine, const MenuHeader& menu) {
  Client& c = engine.client;
  engine.current = &menu;
  // A choice left from the previous menu would make done() end this one after its first key.
  engine.choice_kind = ChoiceKind::kNone;
  const int item = engine.current_items[static_cast<std::size_t>(menu.index)];
  c.menu = {menu.left, menu.top, item, menu.bottom - 1};
  show_bar(engine, menu, item);

  bool leave_key = false;
  std::uint16_t typed = 0;
  // With a key already waiting, the current item's highlight hook is skipped: the key is about to
  // move the bar or close the menu, and the preview would be drawn for nothing.
  if (engine.pending_key != 0) {
    typed = std::exchange(engine.pending_key, std::uint16_t{0});
    if (typed == kEsc) leave_key = true, typed = 0;
  } else if (PEEK_TYPED_AHEAD_KEY(c) == kEsc) {
    TAKE_TYPED_AHEAD_KEY(c);
    leave_key = true;
  } else {
    run_highlight_hook(engine, item_at(engine, menu).highlight, false);
  }
  for (;;) {
    if (leave_key) {
      leave_key = false;
      escape_menu(engine, menu);
    } else if (typed != 0) {
      typed_character(engine, menu, std::exchange(typed, std::uint16_t{0}));
    } else if (PEEK_TYPED_AHEAD_KEY(c) == kEsc) {
      TAKE_TYPED_AHEAD_KEY(c);
      leave_key = true;
      // Goes round without testing done(), since the Esc has just been noted and is carried out at
      // the top of the next pass.
      continue;
    } else if (engine.pending_key != 0) {
      typed = std::exchange(engine.pending_key, std::uint16_t{0});
      if (typed == kEsc) {
        typed = 0;
        // The next queued letter is taken up before the menu closes, so it is waiting when the
        // parent menu runs again.
        engine.pending_key = TAKE_TYPED_AHEAD_KEY(c);
        leave_key = true;
      }
      continue;
    } else if (!handle_next_key(engine, menu)) {
      return;
    }
    if (done(engine)) return;
  }
}

void move_menu_bar(MenuEngine& engine, const MenuHeader& menu, std::uint16_t key) {
  Client& c = engine.client;
  const int item = engine.current_items[static_cast<std::size_t>(menu.index)];
  // Accepts a bare scan code as well as a full key word: 0x50 becomes 0x5000, the word for Down,
  // while 0x5000 passes unchanged.
  const std::uint16_t word = key < 0x100 ? static_cast<std::uint16_t>(key << 8) : key;
  const int to = ui::MOVE_MENU_CURSOR(c, item, menu.item_count, word);
  if (to != item) {
    move_bar(engine, menu, to);
    show_bar(engine, menu, to);
    run_highlight_hook(engine, menu.items[to].highlight, false);
  }
  // Drops the key read ahead, whether or not the bar moved.
  c.input.look_ahead = 0;
}

void DRAW_MENU_BOX(Client& client, const MenuHeader& menu) {
  ui::OutputKeeper keep(client);
  rt::Runtime& rt = client.rt;
  const ui::ColourRoles& colours = client.colours;
  rt.screen.attribute = colours.menu_item;
  rt::CLEAR_SCREEN_WINDOW(rt, menu.left, menu.top, menu.right - 1, menu.bottom - 1);
  const bool double_lines = (client.display.display_options & kDoubleFrameOption) != 0;
  // The frame's cells: the screen's frame colour on the menu's own background.
  std::uint8_t frame = static_cast<std::uint8_t>((colours.menu_item & 0xF0) | (colours.background & 0x0F));
  // In this one colour set the main menu's frame takes the screen's background colour whole,
  // instead of mixing it with the menu's own background.
  if (client.display.colour_set == 4 && &menu == &kMainMenu) frame = colours.background;
  rt::AttributePalette palette{};
  palette.fill(frame);
  palette[8] = colours.menu_item;
  ui::go_to(client, menu.left, menu.top);
  ui::DRAW_MARKUP_FRAME(client, double_lines ? kDoubleFrame : kHalfBlockFrame, menu.right - menu.left,
                        menu.bottom - menu.top, palette);
  ui::go_to(client, menu.left + 1, menu.top + 1);
  rt.screen.attribute = colours.menu_hot;
  rt::WRITE_TEXT(rt, menu.title);
  const rt::AttributePalette labels{colours.menu_item, colours.menu_hot};
  for (int i = 0; i < menu.item_count; ++i) {
    // The title is on the row below the frame's top and item 0 on the next, at top + 2.
    // PAINT_MENU_ITEM uses the same offset, so the two have to change together.
    ui::go_to(client, menu.left + 1, menu.top + 2 + i);
    rt::WRITE_MARKUP_TEXT(rt, menu.items[i].label, &labels);
  }
}

void PAINT_MENU_ITEM(Client& client, const MenuHeader& menu, std::uint8_t bar_colour, int item,
                     std::uint8_t hot_colour) {
  ui::OutputKeeper keep(client);
  rt::Runtime& rt = client.rt;
  const int column = hot_column(menu.items[item]);
  const int left = menu.left + 1, row = menu.top + item + 2;
  // The whole bar, then the hot letter over it.
  ui::go_to(client, left, row);
  rt.screen.attribute = bar_colour;
  rt::PAINT_ATTRIBUTE_RIGHT(rt, menu.bar_width());
  // The hot letter's column counts from 1: with the text starting at column 11 and the letter
  // third in the label, the cell is 11 + 3 - 1 = 13.
  ui::go_to(client, left + column - 1, row);
  rt.screen.attribute = hot_colour;
  rt::PAINT_ATTRIBUTE_RIGHT(rt, 1);
}

int FIND_HOT_LETTER_ITEM(const MenuHeader& menu, char letter) {
  // "=" and "+" share a key on common keyboards, so the plus item can be chosen without Shift.
  if (letter == '=') letter = '+';
  for (int i = 0; i < menu.item_count; ++i)
    if (hot_letter(menu.items[i]) == letter) return i;
  // 0xFF means not found, which holds as long as a menu has fewer items than that. If two items
  // share a letter, the first one is found.
  return 0xFF;
}

void RUN_CURRENT_HIGHLIGHT_HOOK(Client& client) {
  MenuEngine& engine = engine_of(client);
  // Between menus there is no current item, and the call does nothing.
  if (engine.current == nullptr) return;
  run_highlight_hook(engine, item_at(engine, *engine.current).highlight, true);
}

// Paints the item in plain menu colours, as hide_bar does, but leaves it marked, so an open parent
// still shows which item led to the sub-menu.
void MARK_PARENT_ITEM(MenuEngine& engine, const MenuHeader& menu) {
  Client& c = engine.client;
  const int item = engine.current_items[static_cast<std::size_t>(menu.index)];
  PAINT_MENU_ITEM(c, menu, c.colours.menu_item, item, c.colours.menu_hot);
  ui::MARK_MENU_ITEM(c, menu.left, menu.top, item, c.colours.menu_item);
}

void REDRAW_MENU_STACK(Client& client) {
  MenuEngine& engine = engine_of(client);
  {
    ui::OutputKeeper keep(client);
    client.rt.screen.attribute = client.colours.background;
    // Clears the menus' whole area first, because a box that is no longer on the stack would
    // otherwise stay visible.
    rt::CLEAR_SCREEN_WINDOW(client.rt, 2, 1, 46, 11);
  }
  bool any = false;
  for (const MenuStackEntry& entry : engine.stack) {
    // Screens share the stack with the menus but have no box to draw.
    if (entry.menu == nullptr) continue;
    DRAW_MENU_BOX(client, *entry.menu);
    MARK_PARENT_ITEM(engine, *entry.menu);
    any = true;
  }
  // With no menu on the stack the main menu is drawn all the same, so the area is not left blank.
  if (!any) DRAW_MENU_BOX(client, kMainMenu);
}

void draw_menus_of_main_screen(MenuEngine& engine) {
  REDRAW_MENU_STACK(engine.client);
  const MenuHeader* current = engine.current;
  if (current == nullptr) return;
  // A current menu that is also on the stack has just been drawn there as a parent. Otherwise it
  // is drawn last, over its parents and with its bar highlighted.
  for (const MenuStackEntry& entry : engine.stack)
    if (entry.menu == current) return;
  DRAW_MENU_BOX(engine.client, *current);
  show_bar(engine, *current, engine.current_items[static_cast<std::size_t>(current->index)]);
}

}  // namespace mrv::dos::menus
