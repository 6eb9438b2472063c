/*
 * Checks each writer's text together with the address it returns, and the parser's return value
 * together with its output argument. Many cases sit where sign, width or the cut to fewer bits
 * changes the result.
 */
#include "store/base/number_text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace mrv {

TEST(NumberText, FormatNumberFieldPadsToFiveOnlyInModeOne) {
  struct Case {
    std::int16_t n;
    int mode;
    const char* text;
  };
  // -32768 is already wider than the field, so mode 1 neither pads nor cuts it. Mode 2 stands for
  // the values other than 1, which add no blanks.
  for (const Case& c : {Case{42, 1, "   42"}, Case{-1234, 1, "-1234"}, Case{-32768, 1, "-32768"}, Case{0, 1, "    0"},
                        Case{42, 0, "42"}, Case{-7, 2, "-7"}}) {
    char text[8];
    char* end = FORMAT_NUMBER_FIELD(c.n, text, c.mode);
    EXPECT_STREQ(text, c.text) << c.n << " mode " << c.mode;
    EXPECT_EQ(end, text + std::strlen(c.text));
  }
}

TEST(NumberText, DecimalWritersReturnTheEndOfTheText) {
  char text[16];
  EXPECT_EQ(PUT_DECIMAL(-32768, text), text + 6);
  EXPECT_STREQ(text, "-32768");
  EXPECT_EQ(PUT_DECIMAL_AT(7, text), text + 1);
  EXPECT_STREQ(text, "7");
  // Written as a subtraction because 2147483648 does not fit a 32-bit int, and the minus sign
  // would apply to it only afterwards.
  EXPECT_EQ(PUT_LONG_DECIMAL(-2147483647 - 1, text), text + 11);
  EXPECT_STREQ(text, "-2147483648");
  EXPECT_EQ(PUT_LONG_DECIMAL(100000, text), text + 6);
  EXPECT_STREQ(text, "100000");
}

TEST(NumberText, TwoDigitsTakeTheLowByteWithALeadingZeroBelowTen) {
  struct Case {
    int n;
    const char* text;
  };
  for (const Case& c : {Case{0, "00"}, Case{9, "09"}, Case{10, "10"}, Case{255, "255"}, Case{256 + 5, "05"}}) {
    char text[4];
    char* end = FORMAT_TWO_DIGITS(c.n, text);
    EXPECT_STREQ(text, c.text) << c.n;
    EXPECT_EQ(end, text + std::strlen(c.text));
  }
}

TEST(NumberText, Hex8IsEightLowerCaseDigits) {
  char text[9];
  EXPECT_EQ(PUT_HEX8(0xBEEF, text), text + 8);
  EXPECT_STREQ(text, "0000beef");
  PUT_HEX8(0xFFFFFFFF, text);
  EXPECT_STREQ(text, "ffffffff");
}

TEST(NumberText, ParseNumberReadsAsAtolCutTo16Bits) {
  struct Case {
    const char* text;
    std::int16_t value;
  };
  for (const Case& c : {Case{" 12x", 12}, Case{"-5", -5}, Case{"+7", 7}, Case{"x12", 0}, Case{"  \t 30", 30},
                        Case{"65537", 1}, Case{"40000", -25536}}) {
    // No case expects 99, so an output that was never written shows up.
    std::int16_t out = 99;
    EXPECT_EQ(PARSE_NUMBER(c.text, out), c.value) << c.text;
    EXPECT_EQ(out, c.value) << c.text;
  }
}

TEST(NumberText, ParseNumberOfBlanksLeavesTheOutputAlone) {
  for (const char* text : {"   ", ""}) {
    // Here 99 must survive, unlike for "x12" above, which has no digits either but stores 0.
    std::int16_t out = 99;
    EXPECT_EQ(PARSE_NUMBER(text, out), 0);
    EXPECT_EQ(out, 99);
  }
}

}  // namespace mrv
