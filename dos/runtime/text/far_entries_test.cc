/*
 * Checks what the entries add to the routines they call: blanks skipped or dropped, a result left
 * alone when nothing remains, and a fixed key that undoes itself.
 */
#include "dos/runtime/text/far_entries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/common/scramble_key.h"

namespace mrv::rt {
namespace {

TEST(FarEntriesTest, ParseEntriesSkipBlanksAndLeaveTheResultOfAnEmptyText) {
  std::int16_t i = 99;
  EXPECT_EQ(PARSE_INT("    ", &i), nullptr);
  EXPECT_EQ(i, 99);
  const char* text = "  -12 x";
  // Two blanks, the sign and two digits are used, so the end lies at index 5.
  EXPECT_EQ(PARSE_INT(text, &i), text + 5);
  EXPECT_EQ(i, -12);
  std::int32_t l = 99;
  EXPECT_EQ(PARSE_LONG("", &l), nullptr);
  EXPECT_EQ(l, 99);
  EXPECT_NE(PARSE_LONG(" 70000", &l), nullptr);
  EXPECT_EQ(l, 70000);
  EXPECT_NE(PARSE_HEX("  1aF", &l), nullptr);
  EXPECT_EQ(l, 0x1AF);
}

TEST(FarEntriesTest, LongTextDropsTheBlankOfAPositiveValueAndEndsWithAZero) {
  char buffer[16];
  // Filled with 'x' so that a missing terminator would show in the string compare.
  std::memset(buffer, 'x', sizeof buffer);
  char* end = FORMAT_LONG_TEXT(1234567, buffer);
  EXPECT_STREQ(buffer, "1234567");
  EXPECT_EQ(end, buffer + 7);
  FORMAT_LONG_TEXT(-42, buffer);
  EXPECT_STREQ(buffer, "-42");
}

TEST(FarEntriesTest, ScrambleTwiceRestoresTheBufferWithTheStoresKey) {
  char text[] = "Lunch with the board";
  SCRAMBLE_BUFFER(text, 0, sizeof text - 1);
  EXPECT_EQ(static_cast<std::uint8_t>(text[0]), 'L' ^ kScrambleKey);
  // A different second argument must not change the result.
  SCRAMBLE_BUFFER(text, 0xFFFF, sizeof text - 1);
  EXPECT_STREQ(text, "Lunch with the board");
}

}  // namespace
}  // namespace mrv::rt
