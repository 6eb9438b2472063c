// RUN_MENU over key scripts (a choice, leaving, the exit box, letters typed ahead), and the menu loop: Ctrl-X and
// a fatal error resume at the main menu with the stacks as at its start.
#include "dos/mrv/menus/menu_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/mrv/menus/menu_loop.h"
#include "dos/mrv/menus/menu_routines.h"
#include "dos/runtime/keys/keyboard.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/screen/main_screen.h"
#include "dos/ui/testing/client_fixture.h"
#include "store/base/errors.h"
#include "store/dates/dates.h"

namespace mrv::dos::menus {
namespace {

// Key codes in the BIOS form, scan code in the high byte and character in the low one: Enter is
// 0x1C0D with 0x0D as its character, while Down, which has none, is 0x5000.
constexpr std::uint16_t kDown = 0x5000, kUp = 0x4800, kEnter = 0x1C0D, kEsc = 0x011B, kF10 = 0x4400;
constexpr std::uint16_t kRight = 0x4D00, kCtrlQ = 0x1011, kCtrlX = 0x2D18, kAltW = 0x1100;

// Only the low byte is filled, with no scan code. The cast to an unsigned byte keeps a char above
// 0x7F from spreading its sign into the high byte.
std::uint16_t letter(char c) { return static_cast<std::uint8_t>(c); }

class MenuEngineTest : public ui::testing::ClientTest {
 protected:
  MenuEngineTest() : engine(*client) {
    // Redraws asked for through the client reach this fixture's own engine, with its stack,
    // current menu and bars.
    client->parts.redraw_menu_stack = [this] { draw_menus_of_main_screen(engine); };
  }
  // A running count, so a test takes a reading first and compares the difference.
  std::uint32_t tones() { return machine().control().speaker_count; }
  // Rows and columns count from 0, 80 cells to a row, so row 4, column 10 is cell 330. The low
  // byte of a cell is its character; the colour in the high byte is masked off.
  std::string row_text(int row, int from, int length) {
    std::string s;
    const std::vector<std::uint16_t> cells = screen_cells();
    for (int c = from; c < from + length; ++c) s += static_cast<char>(cells[static_cast<std::size_t>(row * 80 + c)] & 0xFF);
    return s;
  }
  MenuEngine engine;
};

// One run of RUN_MENU: the state set up before it, the keys to press, then what must hold once it
// has returned. chosen_menu counts only for a kSubMenu choice and chosen_action only for kAction.
struct Script {
  const char* name;
  const MenuHeader* menu;
  int start_item;
  const char* typed_ahead;
  std::uint16_t pending;
  std::vector<std::uint16_t> keys;
  ChoiceKind choice;
  const MenuHeader* chosen_menu;
  MenuRoutine chosen_action;
  bool leave, exit_program, return_to_main;
  int item_after;
  std::uint16_t pending_after;
  std::uint32_t tones;  // speaker events: a two-tone is 4, the error tone 8
};

TEST_F(MenuEngineTest, RunMenuOverKeyScripts) {
  // The fields after the tones-free start state need reading together. In the script with "QQ",
  // the unknown letter costs one two-tone (4) and the pending key afterwards is 0: had a Q stayed
  // queued, the choice by Enter would have handed it on. In the one with a pending 'O', that
  // letter moves the bar to 4 and the waiting Q becomes the next pending key.
  const std::vector<Script> scripts = {
      {"Enter chooses the item's action", &kMainMenu, 0, "", 0, {kDown, kEnter},
       ChoiceKind::kAction, nullptr, RUN_DAY_VIEW, false, false, false, 1, 0, 0},
      {"a hot letter opens its sub-menu", &kMainMenu, 2, "", 0, {letter('a')},
       ChoiceKind::kSubMenu, &kAppointmentsMenu, nullptr, false, false, false, 0, 0, 0},
      {"= is + More", &kAppointmentsMenu, 0, "", 0, {letter('=')},
       ChoiceKind::kSubMenu, &kAppointmentsMoreMenu, nullptr, false, false, false, 5, 0, 0},
      {"Up on the first item wraps to the last", &kMainMenu, 0, "", 0, {kUp, kEnter},
       ChoiceKind::kAction, nullptr, REQUEST_EXIT, false, false, false, 5, 0, 0},
      {"Down on the last item wraps to the first", &kAppointmentsMenu, 5, "", 0, {kDown, kEnter},
       ChoiceKind::kAction, nullptr, RUN_DAY_VIEW, false, false, false, 0, 0, 0},
      {"Esc leaves a sub-menu and resets its bar", &kAppointmentsMenu, 3, "", 0, {kEsc},
       ChoiceKind::kNone, nullptr, nullptr, true, false, false, 0, 0, 0},
      {"F10 is Esc", &kReportsMenu, 2, "", 0, {kF10},
       ChoiceKind::kNone, nullptr, nullptr, true, false, false, 0, 0, 0},
      {"Esc on the main menu: the exit box, Enter ends", &kMainMenu, 1, "", 0, {kEsc, kEnter},
       ChoiceKind::kNone, nullptr, nullptr, false, true, false, 1, 0, 8},
      {"Esc in the exit box goes back", &kMainMenu, 0, "", 0, {kEsc, letter('x'), kEsc, kDown, kEnter},
       ChoiceKind::kAction, nullptr, RUN_DAY_VIEW, false, false, false, 1, 0, 8},
      {"Esc on Exit only sounds the error tone", &kMainMenu, 5, "", 0, {kEsc, kEnter},
       ChoiceKind::kAction, nullptr, REQUEST_EXIT, false, false, false, 5, 0, 8},
      {"an unknown letter sounds and drops the queue", &kMainMenu, 0, "QQ", 0, {letter('z'), kEnter},
       ChoiceKind::kSubMenu, &kAppointmentsMenu, nullptr, false, false, false, 0, 0, 4},
      {"the pending key comes first; the next letter waits", &kMainMenu, 0, "Q", 'O', {},
       ChoiceKind::kSubMenu, &kPersonalOptionsMenu, nullptr, false, false, false, 4, 'Q', 0},
      {"a pending Esc leaves", &kAppointmentsMenu, 2, "", kEsc & 0xFF, {},
       ChoiceKind::kNone, nullptr, nullptr, true, false, false, 0, 0, 0},
      {"an Esc typed ahead leaves", &kAppointmentsMenu, 2, "\x1b", 0, {},
       ChoiceKind::kNone, nullptr, nullptr, true, false, false, 0, 0, 0},
      {"Ctrl-Q returns to the main menu typing O, Q", &kAppointmentsMenu, 1, "", 0, {kCtrlQ},
       ChoiceKind::kNone, nullptr, nullptr, false, false, true, 1, 0, 0},
      {"Alt-W types O, A, P", &kMainMenu, 0, "", 0, {kAltW},
       ChoiceKind::kNone, nullptr, nullptr, false, false, true, 0, 0, 0},
      {"a hot letter on Exit ends at once", &kMainMenu, 0, "", 0, {letter('e')},
       ChoiceKind::kAction, nullptr, REQUEST_EXIT, false, false, false, 5, 0, 0},
      {"a date key without the preview sounds", &kPersonalOptionsMenu, 0, "", 0, {kRight, kEnter},
       ChoiceKind::kAction, nullptr, CHANGE_USER, false, false, false, 0, 0, 4},
  };
  for (const Script& s : scripts) {
    SCOPED_TRACE(s.name);
    // The reset leaves the bars and the typed-ahead queue as they were, and the Ctrl-Q script, for
    // one, ends with letters still queued. So the queue and the starting bar are set anew for each
    // script.
    reset_menu_engine(engine);
    type_ahead(*client, s.typed_ahead);
    engine.pending_key = s.pending;
    engine.current_items[static_cast<std::size_t>(s.menu->index)] = s.start_item;
    DRAW_MENU_BOX(*client, *s.menu);
    // The whole script is in the keyboard before the run, since RUN_MENU comes back only on a
    // choice, on leaving or on a flag.
    for (std::uint16_t k : s.keys) type({k});
    // Read after the setup, so that the difference counts RUN_MENU's sounds alone.
    const std::uint32_t before = tones();
    RUN_MENU(engine, *s.menu);
    EXPECT_EQ(engine.choice_kind, s.choice);
    if (s.choice == ChoiceKind::kSubMenu) {
      EXPECT_EQ(engine.chosen_menu, s.chosen_menu);
    }
    if (s.choice == ChoiceKind::kAction) {
      EXPECT_EQ(engine.chosen_action, s.chosen_action);
    }
    EXPECT_EQ(client->view.menu_flags.leave, s.leave);
    EXPECT_EQ(client->view.menu_flags.exit_program, s.exit_program);
    EXPECT_EQ(client->view.menu_flags.return_to_main, s.return_to_main);
    EXPECT_EQ(engine.current_items[static_cast<std::size_t>(s.menu->index)], s.item_after);
    EXPECT_EQ(engine.pending_key, s.pending_after);
    EXPECT_EQ(tones() - before, s.tones);
    // The scripts share one keyboard, so a key left over here would be read by the next script.
    EXPECT_EQ(rt::PEEK_KEY(*rt_), 0) << "every key of the script read";
  }
}

TEST_F(MenuEngineTest, TheShortcutsTypeTheirLettersAhead) {
  struct Case {
    std::uint16_t key;
    const char* letters;
  };
  // 0x2D00 is Alt-X and 0x1615 is Ctrl-U.
  for (const Case& c : {Case{kCtrlQ, "OQ"}, Case{kAltW, "OAP"}, Case{0x2D00, "OAN"}, Case{0x1615, "OC"}}) {
    reset_menu_engine(engine);
    type({c.key});
    RUN_MENU(engine, kMainMenu);
    // All the letters are still queued, the first included: going back to the main menu takes none
    // as the pending key, unlike a choice.
    std::string queued;
    while (const std::uint16_t k = TAKE_TYPED_AHEAD_KEY(*client)) queued += static_cast<char>(k);
    EXPECT_EQ(queued, c.letters);
  }
}

TEST_F(MenuEngineTest, TheTypedAheadQueueKeepsTenLettersAndPeekDoesNotTake) {
  // Twelve letters for ten places: K and L are dropped, and with A taken the nine from B to J
  // remain.
  type_ahead(*client, "ABCDEFGHIJKL");
  EXPECT_EQ(PEEK_TYPED_AHEAD_KEY(*client), 'A');
  EXPECT_EQ(TAKE_TYPED_AHEAD_KEY(*client), 'A');
  std::string rest;
  while (const std::uint16_t k = TAKE_TYPED_AHEAD_KEY(*client)) rest += static_cast<char>(k);
  EXPECT_EQ(rest, "BCDEFGHIJ");
  EXPECT_EQ(PEEK_TYPED_AHEAD_KEY(*client), 0);
  // The queue was emptied above, so it needs new letters for the clearing to show.
  type_ahead(*client, "XY");
  CLEAR_TYPE_AHEAD(*client);
  EXPECT_EQ(TAKE_TYPED_AHEAD_KEY(*client), 0);
}

TEST_F(MenuEngineTest, TheStackPopsNothingAtTheBottom) {
  PUSH_MENU(engine, kMainMenu);
  PUSH_SCREEN(engine, RUN_DAY_VIEW);
  EXPECT_EQ(POP_MENU_ENTRY(engine).screen, RUN_DAY_VIEW);
  EXPECT_EQ(POP_MENU_ENTRY(engine).menu, &kMainMenu);
  // The third pop finds the stack empty and gives an entry with neither field set, which no pushed
  // entry has.
  const MenuStackEntry none = POP_MENU_ENTRY(engine);
  EXPECT_EQ(none.menu, nullptr);
  EXPECT_EQ(none.screen, nullptr);
}

TEST_F(MenuEngineTest, TheBarPaintsTheHotLetterApartOnlyWhenNormal) {
  DRAW_MENU_BOX(*client, kReportsMenu);
  EXPECT_EQ(row_text(2, 10, 14), "  REPORTS MENU");
  EXPECT_EQ(row_text(4, 10, 16), "  Weekly Planner");
  const auto attribute = [&](int column, int row) { return screen_cells()[static_cast<std::size_t>(row * 80 + column)] >> 8; };
  // The label starts at column 10 with two blanks, so "Weekly" fills columns 12 to 17, the blank
  // is at 18 and the P at 19. The hot letter is thus not always the first one.
  EXPECT_EQ(attribute(9 + 10, 4), client->colours.menu_hot) << "P of Planner";
  EXPECT_EQ(attribute(9 + 9, 4), client->colours.menu_item);
  // Item 1 is the one on row 4. With the same colour given for the bar and the hot letter, the P
  // no longer stands out.
  PAINT_MENU_ITEM(*client, kReportsMenu, client->colours.highlight, 1, client->colours.highlight);
  for (int column = 10; column < 10 + kReportsMenu.bar_width(); ++column)
    EXPECT_EQ(attribute(column, 4), client->colours.highlight) << column;
  // The first cell past the bar has the item's background nibble and a foreground taken from the
  // background colour; a bar one cell too wide would show the highlight here.
  EXPECT_EQ(attribute(10 + kReportsMenu.bar_width(), 4), (client->colours.menu_item & 0xF0) | (client->colours.background & 0x0F))
      << "the frame keeps its colour";
}

TEST_F(MenuEngineTest, TheCurrentHighlightHookRunsEvenWhenItRanLast) {
  engine.current = &kAppointmentsMenu;
  engine.current_items[static_cast<std::size_t>(kAppointmentsMenu.index)] = 2;
  // Makes the hook count as the one run last, so an unforced run would skip it and date_keys would
  // stay off.
  client->view.last_hook = SHOW_DAY_PREVIEW;
  RUN_CURRENT_HIGHLIGHT_HOOK(*client);
  EXPECT_TRUE(client->view.menu_flags.date_keys) << "the preview ran and allowed the date keys";
  // This hook differs from the last one, so it runs without force, and the date keys go off with
  // the change.
  run_highlight_hook(engine, SHOW_USER_LIST, false);
  EXPECT_FALSE(client->view.menu_flags.date_keys) << "another hook: no date keys";
}

TEST_F(MenuEngineTest, SetupRefusesAGuestWithoutTheSetupRight) {
  client->session.client.guest_access = true;
  // Every right but bit 0x0040; the second half of the test gives that bit alone, so the two
  // results depend on nothing else.
  client->session.client.guest_rights = 0xFFBF;
  type({kEnter});
  CHECK_SETUP_RIGHT(*client);
  EXPECT_TRUE(client->view.menu_flags.leave);
  // Cleared by hand, or the flag from the refusal would still be up when the second check is
  // judged.
  client->view.menu_flags.leave = false;
  client->session.client.guest_rights = 0x0040;
  CHECK_SETUP_RIGHT(*client);
  EXPECT_FALSE(client->view.menu_flags.leave);
}

// The loop over whole sessions; the calendar's date key stands for a screen deep inside the menus.
class MenuLoopTest : public MenuEngineTest {
 protected:
  // Static because step_date_by_key is a plain function pointer: its lambda can capture nothing,
  // so the count must be reachable without an object.
  static inline int calls = 0;
  // However the session went, through jumps and errors too, the loop must end with the help topics
  // and key lines as deep as before and no menu on the stack.
  void run() {
    const int help = client->stacks.depth, lines = client->stacks.key_depth;
    run_menu_loop(engine);
    EXPECT_EQ(client->stacks.depth, help);
    EXPECT_EQ(client->stacks.key_depth, lines);
    EXPECT_TRUE(engine.stack.empty());
  }
};

TEST_F(MenuLoopTest, CtrlXTwoMenusDeepComesBackToTheMainMenuWithTheStacksEmpty) {
  ui::REDRAW_MAIN_SCREEN(*client);
  // "a" opens Appointments and "=" its More menu, which leaves the Appointments bar on item 5;
  // Ctrl-X is then pressed two menus deep.
  type({letter('a'), letter('='), kCtrlX});
  type({kDown, kEnter});  // Tasks: the day view, on an empty day the entry screens' message
  type({kEnter, kEsc, kEsc, kEnter});
  run();
  EXPECT_EQ(row_text(2, 19, 16), std::string(16, ' ')) << "the APPOINTMENTS box is gone";
  EXPECT_EQ(row_text(2, 3, 11), "  MAIN MENU");
  // Esc would have put this bar back to 0; the jump by Ctrl-X does not.
  EXPECT_EQ(engine.current_items[static_cast<std::size_t>(kAppointmentsMenu.index)], 5) << "the bars stay";
}

TEST_F(MenuLoopTest, AJumpOrAFatalErrorDeepInAScreenResumesAtTheMainMenu) {
  calls = 0;
  engine.calendar.step_date_by_key = [](ui::Client& c, std::uint16_t) {
    // Both guards are still open when the jump or the error leaves this function, so run() finds
    // the depths changed unless they are undone on the way out.
    ui::KeyLineGuard line(c, 5);
    ui::HelpTopicGuard topic(c, 9);
    // These letters must be dropped on the way back, since "r" opens Reports in the main menu.
    type_ahead(c, "RR");
    // The first call leaves by the jump, the second by the exception, so one session covers both
    // ways back.
    if (++calls == 1) ABORT_TO_MENU(c);
    throw FatalStoreError("the shared file is gone");
  };
  ui::REDRAW_MAIN_SCREEN(*client);
  type({letter('a'), kRight, kDown, kRight, kEsc, kEnter});
  run();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(PEEK_TYPED_AHEAD_KEY(*client), 0);
}

TEST_F(MenuLoopTest, AJumpLeavesTheRepeatPeriodOfAnEntryAsItsLeaveHookWould) {
  engine.calendar.step_date_by_key = [](ui::Client& c, std::uint16_t) {
    c.day_view.open_repeat_menu = true;  // an entry stored with "repeat" waits for its series
    ABORT_TO_MENU(c);
  };
  ui::REDRAW_MAIN_SCREEN(*client);
  type({letter('a'), kRight, kEsc, kEnter});
  run();
  EXPECT_FALSE(client->day_view.open_repeat_menu);
}

TEST_F(MenuLoopTest, OThenQInTheMainMenuIsCtrlQ) {
  // Both show Quick Reminder's message (closed by Esc), then Esc leaves the options and "e" ends.
  std::uint32_t heard[2];
  for (int variant = 0; variant < 2; ++variant) {
    reset_menu_engine(engine);
    // The reset keeps the bars, and the first variant ends with "e", which leaves the main bar on
    // Exit; both must start alike for the tones to be comparable.
    engine.current_items.fill(0);
    ui::REDRAW_MAIN_SCREEN(*client);
    if (variant == 0) type({letter('o'), letter('q')});
    else type({letter('a'), kCtrlQ});
    type({kEsc, kEsc, letter('e')});
    const std::uint32_t before = tones();
    run();
    heard[variant] = tones() - before;
  }
  EXPECT_EQ(heard[0], heard[1]);
  // Without this, two silent runs would pass as equal.
  EXPECT_GT(heard[0], 0u) << "the message box sounds";
}

TEST_F(MenuLoopTest, TheManagerMenusRefuseEntryWithoutThePasswordAndTheMenuBelowComesBack) {
  ui::REDRAW_MAIN_SCREEN(*client);
  // Esc at each door's password prompt.
  type({letter('o'), letter('m'), letter('s'), kEnter, kEsc, letter('r'), kEnter, kEsc, kEsc, kEsc, kEsc, kEnter});
  run();
  EXPECT_EQ(engine.current_items[static_cast<std::size_t>(kManagerFacilitiesMenu.index)], 0) << "Esc reset it";
}

TEST_F(MenuLoopTest, LeavingTheWidestAndTallestMenusKeepsTheMainScreensLines) {
  ui::REDRAW_MAIN_SCREEN(*client);
  const std::vector<std::uint16_t> before = screen_cells();
  // Reports is opened and closed first, then "o", "s" and "p" lead down three levels with an Esc
  // for each; the last Esc and Enter answer the exit box.
  type({letter('r'), kEsc, letter('o'), letter('s'), letter('p'), kEsc, kEsc, kEsc, kEsc, kEnter});
  run();
  const std::vector<std::uint16_t> after = screen_cells();
  // Column 47 is compared over rows 1 to 11, then row 12 over columns 1 to 78, characters and
  // colours alike.
  for (int row = 1; row <= 11; ++row) EXPECT_EQ(after[static_cast<std::size_t>(row * 80 + 47)], before[static_cast<std::size_t>(row * 80 + 47)]) << row;
  for (int column = 1; column <= 78; ++column)
    EXPECT_EQ(after[static_cast<std::size_t>(12 * 80 + column)], before[static_cast<std::size_t>(12 * 80 + column)]) << column;
}

// A report's start date becomes the current date: back in the Reports menu the preview lists that day.
TEST_F(MenuLoopTest, BackFromAReportThePreviewFollowsTheDateItAsked) {
  // A fixed date keeps the result independent of the day the test runs.
  client->session.client.selected_date = {10, 3, 2025};
  ui::REDRAW_MAIN_SCREEN(*client);
  const DosDate today = client->session.client.selected_date;
  // Summary: the start date a day on, Esc at the end date; then out of the menus.
  type({letter('r'), kDown, kDown, kEnter, kRight, kEnter, kEsc, kEsc, kEsc, kEnter});
  run();
  DosDate next = today;
  ADD_DAYS(next, 1);
  EXPECT_TRUE(client->session.client.selected_date == next);
  // The session's date and the date the preview last listed are separate fields, so the first can
  // be right while the second lags behind.
  EXPECT_TRUE(client->day_view.shown_date == next) << "the preview still shows the day before the report";
}

TEST_F(MenuLoopTest, AnEscTypedAheadClosesMenusOneByOne) {
  ui::REDRAW_MAIN_SCREEN(*client);
  type_ahead(*client, "OA\x1b\x1b");
  // "O" goes in as the pending key, the way a choice hands a letter on; "A" and the two Esc stay
  // queued behind it. The keyboard then holds only the keys for the exit box.
  engine.pending_key = TAKE_TYPED_AHEAD_KEY(*client);
  type({kEsc, kEnter});
  run();
  EXPECT_EQ(PEEK_TYPED_AHEAD_KEY(*client), 0);
}

}  // namespace
}  // namespace mrv::dos::menus
