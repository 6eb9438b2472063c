/*
 * Checks the block routines by what they leave on the simulated screen. Most tests first fill each
 * row with its own letter, so a moved or restored row can be told by its text, then place the
 * output position and run one or more operations in sequence. Later expectations build on the
 * screen left by earlier calls, so the order within a test matters.
 */
#include "dos/runtime/screen/screen_blocks.h"

#include <gtest/gtest.h>

#include <vector>

#include "dos/runtime/base/runtime_test_support.h"
#include "dos/runtime/screen/screen_write.h"
#include "platform/dos/vpc/cp437.h"

namespace mrv::rt {
namespace {

class ScreenBlocksTest : public testing::RuntimeTest {
 protected:
  // The tests use rt_ directly, so runtime() is called beforehand.
  void SetUp() override { runtime(); }
  void at(int column, int row) {
    rt_->screen.column = column;
    rt_->screen.row = row;
  }
  // Rows as UTF-8, so frames read as they show.
  std::string shown(int row) { return vpc::cp437_to_utf8(row_text(row)); }
  // Row 0 is filled with A, row 1 with B, and so on to Y in row 24; the position ends at the
  // top-left corner.
  void letters() {
    for (int r = 0; r < 25; ++r) {
      at(0, r);
      REPEAT_CHAR_RIGHT(*rt_, static_cast<std::uint8_t>('A' + r), 80);
    }
    at(0, 0);
  }
};

TEST_F(ScreenBlocksTest, BoxesOfEveryStyleKindAndTheSmallestSizes) {
  at(1, 1);
  DRAW_SCREEN_BOX(*rt_, 5, 3, 0x0100, nullptr);
  EXPECT_EQ(shown(1), " ┌───┐");
  EXPECT_EQ(shown(2), " │   │");
  EXPECT_EQ(shown(3), " └───┘");
  EXPECT_EQ(rt_->screen.column, 1) << "the position returns";
  at(10, 1);
  DRAW_SCREEN_BOX(*rt_, 2, 2, 0x0101, nullptr);
  // Each of these frame characters takes three bytes in UTF-8, so the last two characters are the
  // last 6 bytes.
  EXPECT_EQ(shown(1).substr(shown(1).size() - 6), "╔╗");
  EXPECT_EQ(shown(2).substr(shown(2).size() - 6), "╚╝");
  at(20, 1);
  // High byte 0 uses 2Ah, the asterisk, for every part; the inside of the box is not filled.
  DRAW_SCREEN_BOX(*rt_, 3, 3, 0x002A, nullptr);
  EXPECT_EQ(row_text(2).substr(20), "* *");
  const std::uint8_t own[8] = {'1', '2', '3', '4', 't', 'b', 'l', 'r'};
  at(30, 1);
  DRAW_SCREEN_BOX(*rt_, 4, 3, 0x0200, own);
  EXPECT_EQ(row_text(1).substr(30), "1tt2");
  EXPECT_EQ(row_text(2).substr(30), "l  r");
  EXPECT_EQ(row_text(3).substr(30), "4bb3");
  at(40, 1);
  DRAW_SCREEN_BOX(*rt_, 1, 5, 0x0100, nullptr);
  DRAW_SCREEN_BOX(*rt_, 5, 1, 0x0100, nullptr);
  DRAW_SCREEN_BOX(*rt_, 5, 5, 0x0106, nullptr);
  // 34 is the right end of the previous box, columns 30 to 33, so nothing was added from column 40
  // on.
  EXPECT_EQ(row_text(1).size(), 34u) << "a 1 x n box, a 5 x 1 box and an unknown style draw nothing";
}

TEST_F(ScreenBlocksTest, ScrollUpDownAndBlankInTheCurrentAttribute) {
  letters();
  rt_->screen.attribute = 0x4F;
  at(2, 1);
  SCROLL_SCREEN_WINDOW(*rt_, 3, 3, -1);
  EXPECT_EQ(row_text(1).substr(0, 6), "BB   B");
  EXPECT_EQ(row_text(2).substr(0, 6), "CCBBBC");
  EXPECT_EQ(attribute_at(2, 1), 0x4F);
  // After the scroll down, the window's rows hold blanks, B and C. Moving up two lines brings the
  // C row to the top and blanks the other two.
  SCROLL_SCREEN_WINDOW(*rt_, 3, 3, 2);
  EXPECT_EQ(row_text(1).substr(0, 6), "BBCCCB");
  EXPECT_EQ(row_text(3).substr(0, 6), "DD   D");
  SCROLL_SCREEN_WINDOW(*rt_, 3, 3, 0);
  EXPECT_EQ(row_text(1).substr(0, 6), "BB   B");
  EXPECT_EQ(row_text(3).substr(0, 6), "DD   D");
}

TEST_F(ScreenBlocksTest, ShiftUpCopiesEveryRowToTheOneAboveAndLeavesTheLast) {
  letters();
  at(0, 2);
  SHIFT_SCREEN_BLOCK_UP(*rt_, 2, 1);
  EXPECT_EQ(row_text(1).substr(0, 3), "CCB");
  EXPECT_EQ(row_text(2).substr(0, 3), "CCC") << "a height of 1 leaves the row in place too";
  at(0, 10);
  SHIFT_SCREEN_BLOCK_UP(*rt_, 80, 3);
  EXPECT_EQ(row_text(9), std::string(80, 'K'));
  EXPECT_EQ(row_text(11), std::string(80, 'M'));
  EXPECT_EQ(row_text(12), std::string(80, 'M'));
}

TEST_F(ScreenBlocksTest, SavedBlocksComeBackNearAndFarAndXorHighlights) {
  letters();
  std::vector<std::uint16_t> near(6 * 3);
  at(10, 5);
  SAVE_SCREEN_BLOCK(*rt_, 6, 3, near);
  // Row 5 holds the letter F, 46h, under the default attribute 07h.
  EXPECT_EQ(near[0], 0x0746);
  // The offset comes first in a FarPtr. One paragraph is 16 bytes, exactly the 2 x 4 cells saved
  // there.
  FarPtr far{0, static_cast<std::uint16_t>(kernel().allocate_memory(1).value)};
  SAVE_SCREEN_BLOCK_FAR(*rt_, 2, 4, far);
  FILL_SCREEN_BLOCK(*rt_, 6, 4, '#');
  RESTORE_SCREEN_BLOCK(*rt_, 6, 3, near);
  EXPECT_EQ(row_text(7).substr(8, 10), "HHHHHHHHHH");
  // The near buffer covers rows 5 to 7 only, so row 8 keeps the fill until the far block, which is
  // four rows high, restores its first two columns.
  EXPECT_EQ(row_text(8).substr(8, 10), "II######II");
  RESTORE_SCREEN_BLOCK_FAR(*rt_, 2, 4, far);
  EXPECT_EQ(row_text(8).substr(8, 10), "IIII####II");
  XOR_SCREEN_BLOCK(*rt_, 2, 1, 0x7F);
  // 07h exclusive-or 7Fh is 78h; column 12 lies outside the two-column block and keeps 07h.
  EXPECT_EQ(attribute_at(10, 5), 0x78);
  EXPECT_EQ(attribute_at(12, 5), 0x07);
}

}  // namespace
}  // namespace mrv::rt
