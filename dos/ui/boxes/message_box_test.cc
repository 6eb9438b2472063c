/*
 * Tests the message box by its geometry, its answers, the cells on the screen and the batch log.
 * Keys are queued before the call, since the box waits inside it. To see a box while it stands,
 * the tests queue Ctrl-P, whose print hook runs during the wait and copies the rows or jumps away.
 * Screen tests compare the cells before and after, because the box has gone once the call returns.
 */
#include "dos/ui/boxes/message_box.h"

#include <gtest/gtest.h>

#include <chrono>

#include "dos/runtime/base/jump_point.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/input/wait.h"
#include "dos/ui/testing/client_fixture.h"

namespace mrv::dos::ui {
namespace {

using MessageBoxTest = testing::ClientTest;

TEST_F(MessageBoxTest, GeometryKeepsEveryBoxOnTheScreen) {
  struct Case {
    const char* first;
    const char* second;
    int correction;
    int width, height, indent;
  };
  const std::string wide(120, 'x');
  // The default prompt is 27 wide, so short texts give 27 + 2 = 29 and no indent. In the last case
  // the first line is 61 wide, which gives 63 and an indent of (61 - 27) / 2 = 17.
  for (const Case& c : {
           Case{" Short ", nullptr, 0, 29, 4, 0},                // the default prompt is the widest line
           Case{" Short ", " Two ", 0, 29, 5, 0},
           Case{" Invalid User Name. ", nullptr, 0, 29, 4, 0},
           Case{"`1ab", nullptr, 10, 29, 4, 0},                   // a correction beyond the length counts 0
           Case{wide.c_str(), nullptr, 0, 78, 4, 24},             // 76 cells inside, from column 2 to 79
           Case{" Attention: You are about to abort your changes here and now ", " x ", 0, 63, 5, 17},
       }) {
    // Set in each round, because working out the geometry only reads the options and does not
    // clear them.
    client->box.length_correction = static_cast<std::uint16_t>(c.correction);
    const BoxGeometry g = message_box_geometry(*client, c.first, c.second);
    EXPECT_EQ(g.width, c.width) << c.first;
    EXPECT_EQ(g.height, c.height) << c.first;
    EXPECT_EQ(g.indent, c.indent) << c.first;
    EXPECT_LE(kBoxLeft + g.width, 80) << c.first;
  }
}

TEST_F(MessageBoxTest, KeysAreAnsweredAsTheCallersCompareThem) {
  struct Case {
    std::uint16_t key;
    std::uint16_t answer;
  };
  // F10 and Enter both come back as 13, F3 and F7 as whole words, Esc and Y as their characters.
  // The last key has no character and gives 0.
  for (const Case& c : {Case{0x4400, 13}, Case{0x1C0D, 13}, Case{0x3D00, 0x3D00}, Case{0x4100, 0x4100},
                        Case{0x011B, 27}, Case{0x1559, 'Y'}, Case{0x3B00, 0}}) {
    type({c.key});
    EXPECT_EQ(SHOW_MESSAGE_BOX(*client, " Question ", nullptr, client->colours.message), c.answer) << std::hex << c.key;
  }
}

TEST_F(MessageBoxTest, ABoxShowsItsLinesAndPutsTheScreenBack) {
  // A pattern in the cells makes a missed or misplaced restore visible, which a blank screen would
  // hide.
  fill_pattern();
  rt_->screen.column = 5;
  rt_->screen.row = 3;
  rt_->screen.attribute = 0x2A;
  const std::vector<std::uint16_t> before = screen_cells();
  // No key is typed in this test, so the box has to close by its wait count.
  client->input.wait_count = 0;
  client->box.prompt_line = "      PRESS <Esc> TO ABORT OR <Enter> TO DELETE         ";
  SHOW_MESSAGE_BOX(*client, " Delete this entry? ", " The entry and its copies go. ", client->colours.message);
  EXPECT_EQ(screen_cells(), before);
  EXPECT_EQ(rt_->screen.column, 5);
  EXPECT_EQ(rt_->screen.attribute, 0x2A);
  EXPECT_STREQ(client->box.prompt_line, kDefaultBoxPrompt) << "the options are back to their defaults";

}

TEST_F(MessageBoxTest, TheLinesStandWhereTheyBelong) {
  // Ctrl-P typed while the box waits prints the screen: the print looks at the box.
  std::vector<std::string> seen;
  client->parts.print_screen = [&] {
    // The first row copied is 17, the top edge, so index 1 is the first text line and index 3 the
    // bottom edge of a box of height 4.
    for (int r = 17; r <= 21; ++r) seen.push_back(row_text(r));
  };
  client->input.wait_count = 100;
  // Ctrl-P runs the hook while the box stands; the Esc after it closes the box.
  type({kCtrlP, 0x011B});
  SHOW_MESSAGE_BOX(*client, " Invalid password! ", nullptr, client->colours.message);
  ASSERT_EQ(seen.size(), 5u);
  // Column 2 holds the frame, so the 27 inside cells start at column 3. The blanks after the text
  // show that the inside was cleared.
  EXPECT_EQ(seen[1].substr(3, 27), " Invalid password!         ");
  EXPECT_EQ(seen[2].substr(3, 27), " Press any key to continue ");
  EXPECT_EQ(static_cast<std::uint8_t>(seen[3][2]), 0xDB) << "height 4: row 20 is the bottom edge";
  // Row 21 lies below the box, so its copy must equal the row as it is after the call.
  EXPECT_EQ(seen[4], row_text(21));
}

TEST_F(MessageBoxTest, ThePromptOptionHoldsForOneCallAndIsCentred) {
  std::vector<std::string> seen;
  client->parts.print_screen = [&] {
    for (int r = 17; r <= 22; ++r) seen.push_back(row_text(r));
  };
  // Two pairs of keys, one for each of the two boxes.
  type({kCtrlP, 0x011B, kCtrlP, 0x011B});
  client->box.prompt_line = " PRESS <Enter> ";
  SHOW_MESSAGE_BOX(*client, " A first line that is wide ", " Second ", client->colours.message);
  EXPECT_EQ(seen[2].substr(3, 8), " Second ");
  // The first line is 27 wide and the prompt 15, so 6 blanks are added on either side; with the
  // prompt's own blank that makes 7.
  EXPECT_EQ(seen[3].substr(3, 27), "       PRESS <Enter>       ") << "centred";
  EXPECT_EQ(static_cast<std::uint8_t>(seen[4][2]), 0xDB) << "height 5";
  // Emptied so that the indexes below mean the second box, whose prompt stands one row higher
  // because it has no second line.
  seen.clear();
  SHOW_MESSAGE_BOX(*client, " One ", nullptr, client->colours.message);
  EXPECT_EQ(seen[2].substr(3, 27), " Press any key to continue ");
}

TEST_F(MessageBoxTest, ABoxLeftByAJumpPutsItsCellsBack) {
  fill_pattern();
  const std::vector<std::uint16_t> before = screen_cells();
  rt::JumpContext menus;
  // The jump leaves from inside the wait, so the box function does not reach its end and only its
  // scope objects can put the cells and options back.
  client->parts.print_screen = [&] { rt::JUMP_TO_POINT(menus, 1); };  // Ctrl-X's way back, while the box waits
  type({kCtrlP});
  rt::SET_JUMP_POINT(menus, [&](int value) {
    // The box is shown only for the value 0, so arriving with the jump's value 1 does not open it
    // again.
    if (value == 0) SHOW_MESSAGE_BOX(*client, " Waiting ", nullptr, client->colours.message);
    return 0;
  });
  EXPECT_EQ(screen_cells(), before);
  EXPECT_STREQ(client->box.prompt_line, kDefaultBoxPrompt);
}

TEST_F(MessageBoxTest, AWaitCountOf200ClosesTheBoxWithNothingAfterAboutTwoSeconds) {
  WaitCountScope wait(*client, 200);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(SHOW_MESSAGE_BOX(*client, " Your in/out status has been set OUT. ", nullptr, client->colours.message), 0);
  // The limit is a little under two seconds to allow for timer steps; how late the box may close
  // is not tested.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
}

TEST_F(MessageBoxTest, InABatchRunTheLinesGoToTheLogAndNothingWaits) {
  client->run.batch = true;
  fill_pattern();
  const std::vector<std::uint16_t> before = screen_cells();
  EXPECT_EQ(SHOW_GUEST_NOT_ALLOWED(*client), 0);
  // Both lines are logged with their blanks and a line end each, and without the prompt.
  EXPECT_EQ(batch_log.str(), " Function is not allowed if you are logged on \n with a GUEST password\n");
  EXPECT_EQ(screen_cells(), before);
}

TEST_F(MessageBoxTest, TheBadPasswordMessageGivesNoHint) {
  client->run.batch = true;
  SHOW_BAD_PASSWORD(*client);
  // The whole log is compared, so any added word about the password would fail the test.
  EXPECT_EQ(batch_log.str(), " Invalid password! \n");
}

TEST_F(MessageBoxTest, ConfirmingAnAbortOffersSaveWithF10) {
  type({0x4400});
  // F10 arrives as 13, so the caller sees it as it would see Enter.
  EXPECT_EQ(CONFIRM_ABORT_CHANGES(*client), 13);
  EXPECT_STREQ(client->box.prompt_line, kDefaultBoxPrompt);
}

TEST_F(MessageBoxTest, APopupBoxSavesItsBlockAndLeavesThePositionInside) {
  fill_pattern();
  const std::vector<std::uint16_t> before = screen_cells();
  std::vector<std::uint16_t> save;
  OPEN_POPUP_BOX(*client, 10, 5, 20, 4, &save);
  // The box starts at column 10, row 5, and the position ends one cell further in both ways.
  EXPECT_EQ(rt_->screen.column, 11);
  EXPECT_EQ(rt_->screen.row, 6);
  EXPECT_EQ(char_at(10, 5), 0xDB);
  EXPECT_EQ(char_at(15, 6), ' ');
  // 20 by 4 cells make 80 saved words.
  ASSERT_EQ(save.size(), 80u);
  // The first saved word is the cell at row 5, column 10, index 5 * 80 + 10 = 410, with its value
  // from before the frame was drawn.
  EXPECT_EQ(save[0], before[5 * 80 + 10]);
}

}  // namespace
}  // namespace mrv::dos::ui
