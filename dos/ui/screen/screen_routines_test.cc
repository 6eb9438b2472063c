/*
 * Checks the shared screen helpers: cursor movement and hooks through return values and counters,
 * drawing through the cells left on the machine's screen. Where a routine must leave cells alone
 * or clear them, the screen is first filled with a pattern, so that both a lost and a leftover
 * cell show. The reset and hook cases work on client.view directly and depend on the order of
 * their calls.
 */
#include "dos/ui/screen/screen_routines.h"

#include <gtest/gtest.h>

#include "dos/runtime/screen/screen_blocks.h"
#include "dos/ui/testing/client_fixture.h"
#include "store/books/book_format.h"

namespace mrv::dos::ui {
namespace {

using ScreenRoutinesTest = testing::ClientTest;

TEST_F(ScreenRoutinesTest, TheMenuCursorWrapsAtBothEnds) {
  struct Case {
    int item, count;
    std::uint16_t key;
    int expected;
  };
  // The first two cases wrap at the ends and the next two move inside the list. The last key is no
  // arrow, so the item stays at 2.
  for (const Case& c : {Case{0, 5, 0x4800, 4}, Case{4, 5, 0x5000, 0}, Case{2, 5, 0x4800, 1}, Case{2, 5, 0x5000, 3},
                        Case{2, 5, 0x1E61, 2}}) {
    EXPECT_EQ(MOVE_MENU_CURSOR(*client, c.item, c.count, c.key), c.expected) << c.item << " " << c.key;
  }
}

TEST_F(ScreenRoutinesTest, AMarkUpFrameHasItsSize) {
  rt_->screen.column = 5;
  rt_->screen.row = 3;
  // The palette is all zero because row_text compares characters and not colours.
  const rt::AttributePalette palette{};
  DRAW_MARKUP_FRAME(*client, rt::kBoxStyles[0], 10, 5, palette);
  EXPECT_EQ(row_text(3).substr(5), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
  for (int row = 4; row <= 6; ++row) EXPECT_EQ(row_text(row).substr(5), "\xB3        \xB3") << row;
  EXPECT_EQ(row_text(7).substr(5), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
  // Height 5 from row 3 ends on row 7, so row 8 must still be empty.
  EXPECT_EQ(row_text(8), "");
}

TEST_F(ScreenRoutinesTest, AFrameOverABlockKeepsItsInside) {
  fill_pattern();
  const std::vector<std::uint16_t> before = screen_cells();
  REDRAW_FRAME_OVER_BLOCK(*client, 10, 5, 30, 10, 0x100);
  const std::vector<std::uint16_t> after = screen_cells();
  EXPECT_EQ(char_at(10, 5), 0xDA);
  // Cells (11,6) and (29,9) are the first and last inside the border, the ones a wrong inside size
  // or start would miss.
  EXPECT_EQ(after[6 * 80 + 11], before[6 * 80 + 11]);
  EXPECT_EQ(after[9 * 80 + 29], before[9 * 80 + 29]);
}

TEST_F(ScreenRoutinesTest, MarksAndLinesStandWhereTheMenusLookForThem) {
  MARK_MENU_ITEM(*client, 2, 1, 3, 0x4F);
  // Box left 2 and top 1 with item 3 give column 2 + 2 = 4 and row 1 + 2 + 3 = 6.
  EXPECT_EQ(char_at(4, 6), 16);
  EXPECT_EQ(attribute_at(4, 6), 0x4F);
  UNMARK_MENU_ITEM(*client, 2, 1, 3);
  EXPECT_EQ(char_at(4, 6), ' ');
  DRAW_DIVIDER_LINE(*client);
  EXPECT_EQ(char_at(1, 14), 196);
  EXPECT_EQ(char_at(78, 14), 196);
  EXPECT_EQ(char_at(79, 14), ' ');
  // Drawing the divider put the old position back, so the cell to read must be set here.
  rt_->screen.column = 1;
  rt_->screen.row = 14;
  EXPECT_EQ(READ_CHAR_AT_CURSOR(*client), 196);
  SHOW_LOGON_NAME(*client, "ANNA WEBER");
  // The name starts at column 2; the blanks that pad it to 30 cells do not appear in row_text.
  EXPECT_EQ(row_text(1), "  ANNA WEBER");
}

}  // namespace
}  // namespace mrv::dos::ui

namespace mrv::dos::ui {
namespace {

TEST_F(ScreenRoutinesTest, TheAboutPanelFillsTheWorkAreaAndHidesTheCursor) {
  fill_pattern();
  SHOW_ABOUT_PANEL(*client);
  // Column 0 lies outside the cleared window and keeps its pattern character, so the expected text
  // takes that character from the row itself. Two blanks and the text from column 3 follow.
  EXPECT_EQ(row_text(13).substr(0, 40), std::string(1, row_text(13)[0]) + "  Marovane Group Calendar and Scheduler");
  EXPECT_EQ(row_text(15).substr(3, 21), "Version:     1.00 VTX");
  EXPECT_EQ(row_text(17).substr(41, 23), "For Sales and Technical");
  // Row 14 gets no text from the panel, so all 78 cells between the frame's sides must be blank.
  EXPECT_EQ(row_text(14).substr(1, 78), std::string(78, ' '));
  EXPECT_FALSE(vpc::take_snapshot(machine()).cursor_visible);
}

}  // namespace
}  // namespace mrv::dos::ui

namespace mrv::dos::ui {
namespace {

int hook_runs = 0;
void count_hook(Client&) { ++hook_runs; }
// Adds 100 where count_hook adds 1, so the total tells which hook ran and how often: 101 is one
// run of each.
void other_hook(Client&) { hook_runs += 100; }

TEST_F(ScreenRoutinesTest, AHighlightHookRunsOnlyWhenItChanges) {
  hook_runs = 0;
  CALL_HIGHLIGHT_HOOK(*client, count_hook);
  CALL_HIGHLIGHT_HOOK(*client, count_hook);
  EXPECT_EQ(hook_runs, 1);
  CALL_HIGHLIGHT_HOOK(*client, other_hook);
  EXPECT_EQ(hook_runs, 101);
  client->view.last_hook = nullptr;  // a screen changed what the menus show
  CALL_HIGHLIGHT_HOOK(*client, other_hook);
  EXPECT_EQ(hook_runs, 201);
}

TEST_F(ScreenRoutinesTest, TheFirstViewResetKeepsTheStartSequence) {
  // The fields start with values other than those the reset gives, so that each change shows.
  client->view.typed_ahead = {'A', 'B'};
  client->view.typed_ahead_count = 2;
  client->run.notifier_request = 0x31;
  client->session.client.item_kind = kTasks;
  client->view.last_hook = count_hook;
  RESET_VIEW_STATE(*client);
  EXPECT_EQ(client->view.typed_ahead_count, 2u);
  EXPECT_EQ(client->run.notifier_request, 0);
  EXPECT_EQ(client->session.client.item_kind, kAppointments);
  EXPECT_EQ(client->view.last_hook, nullptr);
  EXPECT_TRUE(client->view.full_redraw);
  // The second call finds the counter above zero and drops the keys. It sets just the count and
  // the index to zero, not the stored keys.
  RESET_VIEW_STATE(*client);
  EXPECT_EQ(client->view.typed_ahead_count, 0u);
}

}  // namespace
}  // namespace mrv::dos::ui
