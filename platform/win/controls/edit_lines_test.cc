#include "platform/win/controls/edit_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace mrv::win {
namespace {

CharWidths ones() {
  CharWidths w;
  w.fill(1);
  return w;
}

struct WrapCase {
  const char* text;
  int room;  // characters, each one wide
  const char* formatted;
  int lines;
};

TEST(EditLines, WrapsAtTheLastBlankThatFitsAndMarksSoftBreaks) {
  const WrapCase cases[] = {
      {"", 8, "", 1},
      {"hello world", 11, "hello world", 1},
      {"hello world", 8, "hello \r\r\nworld", 2},
      {"hello world", 5, "hello \r\r\nworld", 2},  // the blank that no longer fits hangs on its line
      {"one two three", 9, "one two \r\r\nthree", 2},
      {"word   next", 5, "word   \r\r\nnext", 2},      // a run of blanks hangs whole
      {"abcdefghij", 4, "abcd\r\r\nefgh\r\r\nij", 3},  // a word longer than the line is cut
      {"a\r\nb c", 3, "a\r\nb c", 2},
      {"x\r\n", 5, "x\r\n", 2},  // a line end opens an empty last line
      {"ends with blanks   ", 9, "ends with \r\r\nblanks   ", 2},
      {"tail  \r\nnext", 4, "tail  \r\nnext", 2},  // blanks before a line end stay before it
      {"a b c d e f", 3, "a b \r\r\nc d \r\r\ne f", 3},
  };
  for (const WrapCase& c : cases) {
    std::vector<EditLine> lines = break_lines(c.text, ones(), c.room, true);
    EXPECT_EQ(with_soft_breaks(c.text, lines), c.formatted) << '"' << c.text << "\" in " << c.room;
    EXPECT_EQ(static_cast<int>(lines.size()), c.lines) << '"' << c.text << "\" in " << c.room;
    EXPECT_EQ(without_soft_breaks(c.formatted), c.text);
  }
}

TEST(EditLines, WidthsComeFromTheFontsAdvances) {
  CharWidths w = ones();
  w['W'] = 3;
  EXPECT_EQ(with_soft_breaks("WW ii WW", break_lines("WW ii WW", w, 9, true)), "WW ii \r\r\nWW");
  EXPECT_EQ(with_soft_breaks("WW ii WW", break_lines("WW ii WW", w, 7, true)), "WW \r\r\nii \r\r\nWW");
  EXPECT_EQ(run_width("WW ii", 0, 5, w), 9);
  w['\t'] = 4;  // tab stops every 4
  EXPECT_EQ(run_width("a\tb", 0, 3, w), 5);
  EXPECT_EQ(run_width("abcd\tb", 0, 5, w), 8);
  EXPECT_EQ(with_soft_breaks("ab\tcd\tef", break_lines("ab\tcd\tef", w, 8, true)), "ab\tcd\t\r\r\nef");
  std::vector<EditLine> unwrapped = break_lines("WW ii WW", w, 7, false);
  EXPECT_EQ(unwrapped.size(), 1u);
}

}  // namespace
}  // namespace mrv::win
