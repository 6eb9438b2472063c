/*
 * Checks the formatters and parsers against tables of texts and values, with most weight on the
 * edges of each number range. Formatting cases compare both the characters and the returned end.
 * Parsing cases start from a marker value, so a write on overflow is noticed.
 */
#include "dos/runtime/text/number_conversions.h"

#include <gtest/gtest.h>

#include <string>

namespace mrv::rt {
namespace {

// Builds the string from the returned end, since the formatters write no terminator; a wrong end
// therefore shows up as a wrong text.
template <typename Format, typename Value>
std::string formatted(Format format, Value value) {
  char buffer[32];
  char* end = format(value, buffer);
  return std::string(buffer, end);
}

TEST(NumberFormatTest, DecimalAndHexFormsWriteExactlyTheirCharacters) {
  EXPECT_EQ(formatted(FORMAT_BYTE_DECIMAL, std::uint8_t{7}), "07");
  EXPECT_EQ(formatted(FORMAT_BYTE_DECIMAL, std::uint8_t{99}), "99");
  EXPECT_EQ(formatted(FORMAT_BYTE_DECIMAL, std::uint8_t{100}), "100");
  EXPECT_EQ(formatted(FORMAT_WORD_DECIMAL, std::uint16_t{0}), "0");
  EXPECT_EQ(formatted(FORMAT_WORD_DECIMAL, std::uint16_t{65535}), "65535");
  EXPECT_EQ(formatted(FORMAT_INT_DECIMAL, std::int16_t{-5}), "-5");
  EXPECT_EQ(formatted(FORMAT_INT_DECIMAL, std::int16_t{5}), " 5");
  // The value is widened to 32 bits before its sign is removed, so the lowest 16-bit number keeps
  // its magnitude.
  EXPECT_EQ(formatted(FORMAT_INT_DECIMAL, std::int16_t{-32768}), "-32768");
  EXPECT_EQ(formatted(FORMAT_LONG_DECIMAL, std::int32_t{0}), " 0");
  EXPECT_EQ(formatted(FORMAT_LONG_DECIMAL, std::int32_t{INT32_MIN}), "-2147483648");
  EXPECT_EQ(formatted(FORMAT_BYTE_HEX, std::uint8_t{0x0A}), "0A");
  EXPECT_EQ(formatted(FORMAT_WORD_HEX, std::uint16_t{0xBEEF}), "BEEF");
  EXPECT_EQ(formatted(FORMAT_LONG_HEX, std::uint32_t{0x1F}), "0000001F");
  EXPECT_EQ(formatted(FORMAT_ULONG_DIGITS, std::uint32_t{4294967295u}), "4294967295");
  char four[4];
  PUT_FOUR_DIGITS(42, '0', four);
  EXPECT_EQ(std::string(four, 4), "0042");
  // With base 0 the digits remain the plain values 1 to 4 instead of characters.
  PUT_FOUR_DIGITS(1234, 0, four);
  EXPECT_EQ(std::string(four, 4), std::string("\x01\x02\x03\x04", 4)) << "the base is ORed in";
}

TEST(NumberFormatTest, WordFieldPadsToFiveWithBlanksForLeadingZeros) {
  struct Case {
    std::uint16_t value;
    int pad;
    const char* text;
  };
  // 0 keeps its last digit behind four blanks, 10000 has no leading zero to blank, and pad 0
  // leaves out the padding altogether.
  for (Case c : {Case{42, 1, "   42"}, Case{0, 1, "    0"}, Case{65535, 1, "65535"}, Case{10000, 1, "10000"},
                 Case{100, 1, "  100"}, Case{42, 0, "42"}}) {
    char buffer[8];
    char* end = FORMAT_WORD_FIELD(c.value, buffer, c.pad);
    EXPECT_EQ(std::string(buffer, end), c.text) << c.value;
  }
}

TEST(NumberParseTest, IntegersWithSignsLimitsAndTheirEnds) {
  struct Case {
    const char* text;
    bool ok;
    std::int16_t value;
    // Characters consumed, sign included: "-45" uses 3 and a lone "-" uses 1. It is not compared
    // when the parse overflows.
    std::size_t used;
  };
  const Case cases[] = {
      {"123x", true, 123, 3}, {"-45", true, -45, 3},   {"+7 ", true, 7, 2},         {"32767", true, 32767, 5},
      {"32768", false, 0, 0}, {"-32768", false, 0, 0}, {"-32767", true, -32767, 6}, {"-", true, 0, 1},
      {"abc", true, 0, 0},    {"007", true, 7, 3},
  };
  for (const Case& c : cases) {
    // 99 is no expected value in the table, so finding it afterwards proves that an overflow wrote
    // nothing.
    std::int16_t value = 99;
    const char* end = PARSE_INT_TEXT(c.text, &value);
    EXPECT_EQ(end != nullptr, c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : 99) << c.text;
    if (end) {
      EXPECT_EQ(static_cast<std::size_t>(end - c.text), c.used) << c.text;
    }
  }
}

TEST(NumberParseTest, LongsAndHexKeepTheir32BitPattern) {
  struct Case {
    const char* text;
    bool hex;
    bool ok;
    std::uint32_t pattern;
  };
  // Decimal and hexadecimal texts share the 32-bit limit: 4294967296 and hexadecimal 100000000 are
  // the same first value beyond it. "-Ab" is 0 - 0xAB, which gives 0xFFFFFF55. "0x10" succeeds
  // with 0, because reading stops at the 'x' after one digit.
  const Case cases[] = {
      {"2147483647", false, true, 0x7FFFFFFF},
      {"2147483648", false, true, 0x80000000},
      {"4294967295", false, true, 0xFFFFFFFF},
      {"4294967296", false, false, 0},
      {"-1", false, true, 0xFFFFFFFF},
      {"-4294967295", false, true, 1},
      {"ff", true, true, 0xFF},
      {"-Ab", true, true, 0xFFFFFF55},
      {"FFFFFFFF", true, true, 0xFFFFFFFF},
      {"100000000", true, false, 0},
      {"0x10", true, true, 0},
  };
  for (const Case& c : cases) {
    std::int32_t value = 99;
    const char* end = c.hex ? PARSE_HEX_TEXT(c.text, &value) : PARSE_LONG_TEXT(c.text, &value);
    EXPECT_EQ(end != nullptr, c.ok) << c.text;
    // Compared unsigned, so that patterns from 0x80000000 on need no negative numbers in the
    // table.
    EXPECT_EQ(static_cast<std::uint32_t>(value), c.ok ? c.pattern : 99u) << c.text;
  }
  std::uint16_t word = 0;
  EXPECT_NE(READ_DECIMAL_WORD("65535", &word), nullptr);
  EXPECT_EQ(word, 65535);
  // One above the limit fails, and the word must still hold 65535 from the call before.
  EXPECT_EQ(READ_DECIMAL_WORD("65536", &word), nullptr);
  EXPECT_EQ(word, 65535);
}

}  // namespace
}  // namespace mrv::rt
