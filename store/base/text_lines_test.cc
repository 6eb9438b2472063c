/*
 * Checks the line readers largely with buffers that have no closing zero, so that the span's size
 * must stop them. Tables pair a text with the position or field expected; strings with zeros
 * inside are built with an explicit length, since a plain literal would end at the first zero. The
 * field tests also look at how far the cursor and the output span have moved.
 */
#include "store/base/text_lines.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "store/base/text_ops.h"

namespace mrv {
namespace {

std::vector<char> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }  // no zero added

TEST(HasPlusMark, InAnyOfTheNineLines) {
  std::string block;
  for (int i = 0; i < 9; ++i) block += "line" + std::to_string(i) + '\0';
  EXPECT_FALSE(HAS_PLUS_MARK(bytes_of(block)));
  std::string marked = block;
  marked[marked.rfind("line8")] = '+';
  EXPECT_TRUE(HAS_PLUS_MARK(bytes_of(marked)));
  // This plus sign begins a tenth line, so it is not found.
  EXPECT_FALSE(HAS_PLUS_MARK(bytes_of(block + "+ behind the ninth")));
  EXPECT_TRUE(HAS_PLUS_MARK(bytes_of(std::string("a\0b+", 4))));  // a short block without its last zero
  EXPECT_FALSE(HAS_PLUS_MARK(bytes_of("abc")));
}

TEST(ScanToChar, StopsAtTheCharacterTheEndCharacterOrTheTextsEnd) {
  const struct {
    char c;
    std::string text;
    char end;
    std::size_t position;
  } cases[] = {
      {'|', "ab|cd\r\n", '\r', 3}, {'|', "abcd\r\n|", '\r', 4}, {'|', std::string("ab\0|", 4), '\r', 2},
      {'|', "abcd", '\r', 4},      {'|', "", '\r', 0},          {'\r', "ab\r", '\r', 3},
  };
  for (const auto& c : cases) EXPECT_EQ(SCAN_TO_CHAR(c.c, bytes_of(c.text), c.end), c.position) << c.text;
}

// In "one\r" the step of two from position 3 would give 5 and is cut to the size, 4. A zero ends
// the scan even where a line end follows it.
TEST(SkipTextLines, BehindTheLinesOrAtTheEnd) {
  const struct {
    std::string text;
    int lines;
    std::size_t position;
  } cases[] = {
      {"one\r\ntwo\r\nthree", 1, 5},
      {"one\r\ntwo\r\nthree", 2, 10},
      {"one\r\ntwo\r\nthree", 3, 15},
      {"one\r\ntwo", 5, 8},
      {"one\r", 1, 4},
      {std::string("on\0e\r\n", 6), 1, 2},
      {"", 1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SKIP_TEXT_LINES(bytes_of(c.text), c.lines), c.position) << c.text;
}

TEST(FindTextListEnd, TheEmptyTextAndTheBytesBeforeIt) {
  std::size_t length = 99;
  // The texts start at 0 and 3, and the empty one that closes the list is at 5.
  EXPECT_EQ(FIND_TEXT_LIST_END(bytes_of(std::string("AB\0C\0\0", 6)), length), 5u);
  EXPECT_EQ(length, 5u);
  EXPECT_EQ(FIND_TEXT_LIST_END(bytes_of(std::string("\0", 1)), length), 0u);
  EXPECT_EQ(length, 0u);
  // A marker value, to show that failed searches leave length alone.
  length = 99;
  EXPECT_FALSE(FIND_TEXT_LIST_END(bytes_of(std::string("AB\0C\0", 5)), length));  // the buffer ends first
  EXPECT_FALSE(FIND_TEXT_LIST_END(bytes_of("ABC"), length));
  EXPECT_EQ(length, 99u);
  std::vector<char> long_list;
  // 2,000 texts of three bytes put the closing zero at 6,000, inside the span but beyond the
  // limit.
  for (int i = 0; i < 2000; ++i) long_list.insert(long_list.end(), {'x', 'y', '\0'});
  long_list.push_back('\0');
  EXPECT_FALSE(FIND_TEXT_LIST_END(long_list, length));  // 5,120 characters pass without the end
}

struct FieldCase {
  std::string line;
  char delimiter;
  std::size_t maximum;
  std::string field;
  std::string rest;
  bool line_ended;
};

TEST(ReadTemplateField, OneFieldAndTheCursorBehindIt) {
  // In the third case the skip crosses the bar, the blanks, the line end and the next line's
  // indent as one run.
  const FieldCase cases[] = {
      {"  Name  |Phone", '|', 20, "Name", "Phone", false},
      {"Name\r\nPhone", '|', 20, "Name", "Phone", true},
      {"Name | \r\n  Phone", '|', 20, "Name", "Phone", true},
      {"Extension|Room", '|', 3, "Ext", "Room", false},    // the rest of the field skipped
      {"Extension\r\nRoom", '|', 3, "Ext", "Room", true},  // ... but not past the line's end
      {"Last", '|', 20, "Last", "", false},                // the text ends the field
      {"Name,Phone", ',', 20, "Name", "Phone", false},
      {"   ", '|', 20, "", "", false},
  };
  for (const auto& c : cases) {
    std::vector<char> text(c.line.begin(), c.line.end());  // unterminated: the span ends the text
    std::span<const char> cursor(text);
    std::array<char, 32> out{};
    std::span<char> output(out);
    EXPECT_EQ(READ_TEMPLATE_FIELD(cursor, output, c.delimiter, c.maximum), c.line_ended) << c.line;
    EXPECT_EQ(text_view(out), c.field) << c.line;
    // The output moves by the trimmed length: the first case copies "Name" with two blanks behind
    // it but moves by 4.
    EXPECT_EQ(output.data(), out.data() + c.field.size()) << c.line;
    EXPECT_EQ(std::string(cursor.data(), cursor.size()), c.rest) << c.line;
  }
}

TEST(ReadTemplateField, NeverWritesPastTheOutput) {
  const std::string line = "Department of long names|x";
  std::span<const char> cursor(line.data(), line.size());
  std::array<char, 6> out{};
  // The output offers 4 bytes against a maximum of 40; the byte behind them would show an overrun.
  std::span<char> output(std::span<char>(out).first(4));
  READ_TEMPLATE_FIELD(cursor, output, '|', 40);
  EXPECT_EQ(std::string(out.data(), 4), "Depa");
  EXPECT_EQ(out[4], '\0');
  EXPECT_TRUE(output.empty());
  // The part of the field that did not fit is skipped, not left for the next read.
  EXPECT_EQ(std::string(cursor.data(), cursor.size()), "x");
}

}  // namespace
}  // namespace mrv
