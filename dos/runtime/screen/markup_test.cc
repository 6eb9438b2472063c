/*
 * Runs marked-up strings on a cleared screen, then compares the characters, attributes and final
 * output position with tables of expected results. One test covers the escapes, others the
 * palette, the caller's position slots, text that ends in the middle of an escape, and writing
 * past the page. Every string passes through WRITE_MARKUP_TEXT, so the tests see only what a
 * caller would.
 */
#include "dos/runtime/screen/markup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dos/runtime/base/runtime_test_support.h"
#include "dos/runtime/screen/screen_write.h"

namespace mrv::rt {

// Googletest finds this by argument-dependent lookup, so it has to stand in the type's own
// namespace, outside the unnamed one.
void PrintTo(const ScreenPosition& p, std::ostream* os) { *os << "(" << p.column << ", " << p.row << ")"; }

namespace {

class MarkupTest : public testing::RuntimeTest {
 protected:
  void SetUp() override { runtime(); }
  // The attribute is set before the clear so that no colour is left from an earlier text, and the
  // position after it, so that the text starts where the case asks.
  void write_at(int column, int row, const std::string& text, std::span<ScreenPosition> positions = {}) {
    rt_->screen.attribute = 0x07;
    CLEAR_SCREEN(*rt_);
    rt_->screen.column = column;
    rt_->screen.row = row;
    WRITE_MARKUP_TEXT(*rt_, text.c_str(), &palette_, positions);
  }
  ScreenPosition position() {
    return ScreenPosition{static_cast<std::uint16_t>(rt_->screen.column), static_cast<std::uint16_t>(rt_->screen.row)};
  }
  // Entries 0 and 1 are 07h and 1Fh, and entry 15 is 67h, so the first and last escapes of the
  // range can be told apart.
  AttributePalette palette_{0x07, 0x1F, 0x4E, 0x70, 0x0A, 0x0B, 0x0C, 0x0D,
                            0x0E, 0x0F, 0x17, 0x27, 0x37, 0x47, 0x57, 0x67};
};

TEST_F(MarkupTest, EscapesWriteWhatTheTableSays) {
  // Only the rows named in the map are compared, and their texts leave out trailing blanks.
  struct Case {
    const char* name;
    std::string text;
    int column, row;
    std::map<int, std::string> rows;
    ScreenPosition end;
  };
  // Some literals are split because a hex escape takes in every hex digit that follows: "\x03b"
  // would be the one byte 3Bh. In the margins case the left margin is 10 and the right 14, so the
  // dash at column 10 is repeated three times, and the closing w finds the column already past the
  // margin and only breaks the line.
  const Case cases[] = {
      {"two backquotes", "ab``cd", 0, 0, {{0, "ab`cd"}}, {5, 0}},
      {"a literal backquote", "a`\\`b", 0, 0, {{0, "a`b"}}, {3, 0}},
      {"a literal of anything",
       "a`\\\x01`\\0",
       0,
       0,
       {{0,
         "a\x01"
         "0"}},
       {3, 0}},
      {"blank run",
       "a`\x03"
       "b",
       0,
       0,
       {{0, "a   b"}},
       {5, 0}},
      {"repeat from the text's start", "ab`C", 0, 0, {{0, "abababab"}}, {8, 0}},
      {"repeat from the mark", "x`@ab`B!", 0, 0, {{0, "xababab!"}}, {8, 0}},
      {"two repeats one after the other", "`@a`A`@b`B", 0, 0, {{0, "aabbb"}}, {5, 0}},
      {"character repeated n times", "-`\x85|", 0, 0, {{0, "------|"}}, {7, 0}},
      {"0x80 repeats nothing", "-`\x80|", 0, 0, {{0, "-|"}}, {2, 0}},
      {"0xD0 fills to the right edge", "=`\xD0", 0, 0, {{0, std::string(80, '=')}}, {80, 0}},
      {"0xD5 fills to five short of it", "=`\xD5", 0, 0, {{0, std::string(75, '=')}}, {75, 0}},
      {"e repeats to the end of the row",
       "ab`e",
       70,
       1,
       {{1, std::string(70, ' ') + "a" + std::string(9, 'b')}},
       {80, 1}},
      {"margins", "`[abcd`]`m-`r|`w", 10, 0, {{0, "          abcd"}, {1, "          ----|"}}, {10, 2}},
      {"a new line sets the right margin", "abcde`nx`r", 0, 0, {{0, "abcde"}, {1, "xxxxx"}}, {5, 1}},
      {"keep then go", "`cab`gX", 4, 3, {{3, "    Xb"}}, {4, 3}},
      {"keep alone returns at the end", "ab`ccd", 0, 0, {{0, "abcd"}}, {2, 0}},
      {"a new line on the last row scrolls", "top`nbottom", 0, 23, {{22, ""}, {23, "top"}, {24, "bottom"}}, {6, 24}},
      {"a run is not cut at the right edge", "abcdef", 78, 0, {{0, std::string(78, ' ') + "ab"}, {1, "cdef"}}, {80, 0}},
      {"bytes that are no escape write nothing", "x`ay`}z", 0, 0, {{0, "xyz"}}, {3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_at(c.column, c.row, c.text);
    for (const auto& [row, text] : c.rows) EXPECT_EQ(row_text(row), text) << "row " << row;
    EXPECT_EQ(position(), c.end);
  }
}

TEST_F(MarkupTest, PaletteEscapesChooseTheAttributeAndItStaysAfterTheText) {
  // Entry 1 colours the A and entry 2 the B; the blank run and the C choose nothing and keep 4Eh.
  // The literal is split because C is a hex digit.
  write_at(0, 0,
           "`1A`2B`\x02"
           "C");
  EXPECT_EQ(attribute_at(0, 0), 0x1F);
  EXPECT_EQ(attribute_at(1, 0), 0x4E);
  EXPECT_EQ(attribute_at(2, 0), 0x4E) << "a blank run in the current attribute";
  // The last colour chosen outlives the call.
  EXPECT_EQ(rt_->screen.attribute, 0x4E);
  write_at(0, 0, "`?x`0y");
  EXPECT_EQ(attribute_at(0, 0), 0x67);
  EXPECT_EQ(attribute_at(1, 0), 0x07);
}

TEST_F(MarkupTest, PositionEscapesFillTheCallersSlotsAndNoMore) {
  // Two slots for three escapes: the third, at column 7, must neither store nor stop the text.
  std::vector<ScreenPosition> slots(2);
  write_at(3, 4, "`pab`pcd`pef", slots);
  EXPECT_EQ(slots, (std::vector<ScreenPosition>{{3, 4}, {5, 4}}));
  // With an empty span the first escape already finds no slot.
  write_at(3, 4, "`pab`p");
  EXPECT_EQ(row_text(4), "   ab") << "no slots given: the positions are not reported";
}

// The escapes that need something the text lacks do nothing, and nothing is read past the terminator.
TEST_F(MarkupTest, EscapesAtTheEdgesOfTheTextAreGuarded) {
  struct Case {
    const char* name;
    std::string text;
    std::string row0;
    ScreenPosition end;
  };
  // In each case the faulty escape alone is dropped and the text around it still appears.
  const Case cases[] = {
      {"a backquote as the last byte", "ab`", "ab", {2, 0}},
      {"a backquote and a backslash at the end", "ab`\\", "ab", {2, 0}},
      {"e at the very start", "`ex", "x", {1, 0}},
      {"a counted repeat at the very start", "`\x85x", "x", {1, 0}},
      {"r and w with no right margin", "a`r", "a", {1, 0}},
      {"go with nothing kept", "ab`gc", "abc", {3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text;
    // The buffer goes on behind this terminator, so a read past it would put Z on the screen
    // instead of touching unknown memory.
    text += '\0';
    text += "ZZZ";  // would show if the routine read on
    rt_->screen.attribute = 0x07;
    CLEAR_SCREEN(*rt_);
    rt_->screen.column = 0;
    rt_->screen.row = 0;
    WRITE_MARKUP_TEXT(*rt_, text.data(), &palette_);
    EXPECT_EQ(row_text(0), c.row0);
    EXPECT_EQ(row_text(1), "");
    EXPECT_EQ(position(), c.end);
  }
}

TEST_F(MarkupTest, TextRunningOffTheBottomOfThePageWritesNothingBeyondIt) {
  std::uint8_t* video = machine().at(vpc::kColourVideoSegment);
  // An 80 by 25 page takes 4000 bytes; the 16 behind it hold a marker value.
  std::memset(video + 4000, 0xEE, 16);
  // Five of the ten letters fit on the last row. B0h then asks for 48 more characters from the
  // full row, and the last two escapes act on a position at the edge.
  write_at(75, 24, "abcdefghij`\xB0`c`p");
  EXPECT_EQ(row_text(24), std::string(75, ' ') + "abcde");
  // ASSERT stops at the first overwritten byte.
  for (int i = 4000; i < 4016; ++i) ASSERT_EQ(video[i], 0xEE);
}

}  // namespace
}  // namespace mrv::rt
