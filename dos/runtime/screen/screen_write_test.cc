/*
 * Runs the writing routines on a simulated 80 by 25 screen and reads the result back from video
 * memory. The first tests check contents, attributes and where the position ends up. The last one
 * drives a table of calls that reach past the page, block routines included, over memory filled
 * with a marker, and counts the cells that changed.
 */
#include "dos/runtime/screen/screen_write.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "dos/runtime/base/runtime_test_support.h"
#include "dos/runtime/screen/screen_blocks.h"

namespace mrv::rt {
namespace {

class ScreenWriteTest : public testing::RuntimeTest {
 protected:
  void SetUp() override {
    // Called for its effect: rt_ is used on the next line and by the helpers below.
    runtime();
    rt_->screen.attribute = 0x1E;
  }
  // Takes positions off the page as well, which the clipping cases depend on.
  void at(int column, int row) {
    rt_->screen.column = column;
    rt_->screen.row = row;
  }
  // Reads through READ_SCREEN_CELL, so the value has the attribute in its high byte and the
  // character in its low byte. Cell (79, 24) is at byte 3998.
  std::uint16_t cell(int column, int row) {
    return READ_SCREEN_CELL(*rt_, static_cast<std::uint32_t>((row * 80 + column) * 2));
  }
};

TEST_F(ScreenWriteTest, TextAndCharactersAdvanceTheColumnAndRunIntoTheNextRow) {
  // Two cells are left in row 0, so "ab" ends that row and "cd" starts the next, while the column
  // simply counts on to 82.
  at(78, 0);
  const char* text = "abcd";
  // Four characters and the terminator make 5.
  EXPECT_EQ(WRITE_TEXT(*rt_, text), text + 5);
  EXPECT_EQ(rt_->screen.column, 82);
  EXPECT_EQ(row_text(0).substr(78), "ab");
  EXPECT_EQ(row_text(1), "cd");
  EXPECT_EQ(attribute_at(0, 1), 0x1E);
  at(0, 2);
  const std::uint8_t bytes[] = {'x', 0, 'y'};
  WRITE_CHARS(*rt_, bytes, 3);
  EXPECT_EQ(char_at(1, 2), 0) << "a zero byte is character 0";
  EXPECT_EQ(rt_->screen.column, 3);
  WRITE_CHARS(*rt_, bytes, 0);
  EXPECT_EQ(rt_->screen.column, 3);
  WRITE_CHAR(*rt_, 'z');
  // The 'y' stood in column 2 and the position was left at 3, so 'z' follows it directly.
  EXPECT_EQ(row_text(2).substr(2), "yz");
}

TEST_F(ScreenWriteTest, RepeatsMoveThePositionPaintsKeepIt) {
  at(5, 3);
  REPEAT_CHAR_RIGHT(*rt_, '-', 4);
  EXPECT_EQ(rt_->screen.column, 9);
  // Starts in column 9, where the dashes ended, and covers rows 3 to 5.
  REPEAT_CHAR_DOWN(*rt_, '|', 3);
  EXPECT_EQ(rt_->screen.row, 6);
  EXPECT_EQ(char_at(9, 5), '|');
  rt_->screen.attribute = 0x70;
  at(5, 3);
  PAINT_ATTRIBUTE_RIGHT(*rt_, 2);
  PAINT_ATTRIBUTE_DOWN(*rt_, 2);
  EXPECT_EQ(rt_->screen.column, 5);
  EXPECT_EQ(rt_->screen.row, 3);
  // Attribute 0x70 over the '-' (0x2D) written earlier.
  EXPECT_EQ(cell(6, 3), 0x702D);
  EXPECT_EQ(cell(5, 4), 0x7020) << "the blank keeps its character";
}

TEST_F(ScreenWriteTest, FillClearAndCellsLeaveThePosition) {
  at(10, 10);
  FILL_SCREEN_BLOCK(*rt_, 3, 2, '#');
  EXPECT_EQ(row_text(11), "          ###");
  // An empty width and a negative height must both draw nothing; a '!' would show up in the row
  // checked below.
  FILL_SCREEN_BLOCK(*rt_, 0, 5, '!');
  FILL_SCREEN_BLOCK(*rt_, 5, -1, '!');
  // A window one column wide and two rows high, which takes out the middle '#' of each row.
  CLEAR_SCREEN_WINDOW(*rt_, 11, 10, 11, 11);
  EXPECT_EQ(row_text(10), "          # #");
  EXPECT_EQ(rt_->screen.column, 10);
  WRITE_SCREEN_CELL(*rt_, 0, 0x4F41);
  EXPECT_EQ(READ_SCREEN_CELL(*rt_, 0), 0x4F41);
  CLEAR_SCREEN_WITH(*rt_, '.');
  EXPECT_EQ(row_text(24), std::string(80, '.'));
  CLEAR_SCREEN(*rt_);
  EXPECT_EQ(cell(79, 24), 0x1E20);
}

// Every routine asked to reach past the page touches nothing outside it and writes what lies on it.
TEST_F(ScreenWriteTest, EveryRoutineClipsToThePage) {
  std::uint8_t* video = machine().at(vpc::kColourVideoSegment);
  // Holds 400 cells, enough for a block of 40 by 10 but only half of the 40 by 20 one asked for
  // further down.
  std::vector<std::uint16_t> saved(40 * 10, 0x0741);
  struct Case {
    const char* name;
    std::function<void()> act;
    int changed;
  };
  Runtime& rt = *rt_;
  // The last member is the number of page cells that must change. Text from column 70 of the last
  // row has 10 cells left. The box at (70, 20) shows 10 cells of its top edge and 4 more of its
  // left edge, 14 in all. Moving marker cells over marker cells changes nothing, so the shift
  // counts 0 and the scroll only its one blank row of 10.
  const Case cases[] = {
      {"WRITE_TEXT", [&] { at(70, 24), WRITE_TEXT(rt, "twenty characters..."); }, 10},
      {"WRITE_CHARS below the page",
       [&] { at(0, 30), WRITE_CHARS(rt, reinterpret_cast<const std::uint8_t*>("abc"), 3); }, 0},
      {"WRITE_CHARS before it", [&] { at(-2, 0), WRITE_CHARS(rt, reinterpret_cast<const std::uint8_t*>("abc"), 3); },
       1},
      {"REPEAT_CHAR_RIGHT", [&] { at(79, 24), REPEAT_CHAR_RIGHT(rt, '-', 1000); }, 1},
      {"REPEAT_CHAR_DOWN", [&] { at(5, 20), REPEAT_CHAR_DOWN(rt, '|', 100); }, 5},
      {"REPEAT_CHAR_DOWN right of it", [&] { at(80, 0), REPEAT_CHAR_DOWN(rt, '|', 5); }, 0},
      {"PAINT_ATTRIBUTE_DOWN", [&] { at(5, -3), PAINT_ATTRIBUTE_DOWN(rt, 10); }, 7},
      {"PAINT_ATTRIBUTE_RIGHT", [&] { at(75, 24), PAINT_ATTRIBUTE_RIGHT(rt, 30000); }, 5},
      {"FILL_SCREEN_BLOCK", [&] { at(75, 22), FILL_SCREEN_BLOCK(rt, 20, 20, '#'); }, 15},
      {"CLEAR_SCREEN_WINDOW", [&] { CLEAR_SCREEN_WINDOW(rt, -5, -5, 200, 200); }, 2000},
      {"DRAW_SCREEN_BOX", [&] { at(70, 20), DRAW_SCREEN_BOX(rt, 30, 30, 0x0100, nullptr); }, 14},
      {"RESTORE_SCREEN_BLOCK", [&] { at(60, 20), RESTORE_SCREEN_BLOCK(rt, 40, 10, saved); }, 100},
      {"RESTORE_SCREEN_BLOCK, short buffer", [&] { at(0, 0), RESTORE_SCREEN_BLOCK(rt, 40, 20, saved); }, 400},
      {"RESTORE_SCREEN_BLOCK_FAR at the top of memory",
       [&] {
         // Only 16 bytes remain from linear address 0xFFFF0 to the end of the first megabyte, so 8
         // of the 16 cells can be filled.
         at(0, 0), RESTORE_SCREEN_BLOCK_FAR(rt, 4, 4, FarPtr{0x0000, 0xFFFF});
       },
       8},
      {"SAVE_SCREEN_BLOCK", [&] { at(-5, -5), SAVE_SCREEN_BLOCK(rt, 100, 4, saved); }, 0},
      {"SHIFT_SCREEN_BLOCK_UP", [&] { at(-3, 0), SHIFT_SCREEN_BLOCK_UP(rt, 100, 100); }, 0},
      {"SCROLL_SCREEN_WINDOW", [&] { at(70, 20), SCROLL_SCREEN_WINDOW(rt, 30, 30, 1); }, 10},
      {"XOR_SCREEN_BLOCK", [&] { at(-10, -10), XOR_SCREEN_BLOCK(rt, 200, 200, 0x77); }, 2000},
      {"WRITE_SCREEN_CELL",
       [&] {
         // The last cell, then an offset whose second byte is off the page, then the first offset
         // behind it; only the first may write.
         WRITE_SCREEN_CELL(rt, 3998, 0x0741), WRITE_SCREEN_CELL(rt, 3999, 0x0741), WRITE_SCREEN_CELL(rt, 4000, 0x0741);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The marker also covers 16 bytes on either side of the 32 KB, so a write just outside shows.
    // It is laid down afresh for every case.
    std::memset(video - 16, 0xEE, 0x8000 + 32);
    c.act();
    int changed = 0;
    // A cell counts once, whether its character, its attribute or both changed.
    for (int i = 0; i < 2000; ++i) changed += video[2 * i] != 0xEE || video[2 * i + 1] != 0xEE;
    EXPECT_EQ(changed, c.changed);
    for (int i = -16; i < 0; ++i) ASSERT_EQ(video[i], 0xEE) << "byte " << i;
    // The page ends at byte 4000. ASSERT stops at the first bad byte instead of reporting
    // thousands.
    for (int i = 4000; i < 0x8000 + 16; ++i) ASSERT_EQ(video[i], 0xEE) << "byte " << i;
  }
  // Memory there still holds the marker, so a 0 shows that it was not read.
  EXPECT_EQ(READ_SCREEN_CELL(rt, 4000), 0);
}

}  // namespace
}  // namespace mrv::rt
