/*
 * Checks the text operations on buffers of exact size, where a byte too many or a lost zero
 * changes the result. buffer_of builds the input, with room 0 for a text that fills its buffer and
 * has no zero, and text_of reads the result back up to its first zero. Most tests run a table of
 * cases and print the input when one fails.
 */
#include "store/base/text_ops.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace mrv {
namespace {

// A buffer of exactly the text's bytes and `room` more (zeros); with room 0 the text has no zero at all.
std::vector<char> buffer_of(std::string_view text, std::size_t room = 1) {
  std::vector<char> b(text.begin(), text.end());
  b.resize(text.size() + room, '\0');
  return b;
}
std::string text_of(const std::vector<char>& b) { return std::string(text_view(b)); }

TEST(UppercaseName, CapitalsWithRunsOfBlanksShrunkToOne) {
  EXPECT_EQ(uppercase_name("ab  cd", 16), "AB CD");
  EXPECT_EQ(uppercase_name("room  1", 16), "ROOM 1");
  EXPECT_EQ(uppercase_name("abcdef", 3), "ABC");
  EXPECT_EQ(uppercase_name("M\x81ller", 16), "M\x81LLER");  // only a to z change
  // The explicit size of 5 carries the zero and "cd" into the call; the result still ends at that
  // zero.
  EXPECT_EQ(uppercase_name(std::string_view("ab\0cd", 5), 16), "AB");
}

// The length of 18 exceeds these buffers, so the zero lands on the last byte instead: "abc" with
// room 0 has 3 bytes, [2] becomes the zero and "AB" remains.
TEST(UppercaseName, InPlaceEndsTheTextInsideItsBuffer) {
  const struct {
    std::string text;
    std::size_t room;
    std::size_t length;
    std::string result;
  } cases[] = {
      {"anna  lee", 1, 18, "ANNA LEE"},
      {"two  9s", 1, 18, "TWO 9S"},
      {"a   b  c", 1, 18, "A B C"},
      {"abcdef", 1, 3, "ABC"},
      {"abcdef", 0, 6, "ABCDE"},  // no room for a zero at [6]
      {"abc", 0, 18, "AB"},
      {"", 1, 5, ""},
  };
  for (const auto& c : cases) {
    auto b = buffer_of(c.text, c.room);
    UPPERCASE_NAME(b, c.length);
    EXPECT_EQ(text_of(b), c.result) << c.text;
    EXPECT_EQ(b.size(), c.text.size() + c.room);
  }
}

TEST(StringsEqual, SameLengthAndBytes) {
  EXPECT_FALSE(STRINGS_EQUAL(buffer_of("ABC"), buffer_of("ABCD")));
  EXPECT_TRUE(STRINGS_EQUAL(buffer_of("ABC"), buffer_of("ABC", 5)));
  // Equality must not depend on the zero: three bytes without one equal the same three bytes with
  // one.
  EXPECT_TRUE(STRINGS_EQUAL(buffer_of("ABC", 0), buffer_of("ABC")));  // unterminated: ends with its buffer
  EXPECT_FALSE(STRINGS_EQUAL(buffer_of("ABC"), buffer_of("abc")));
}

TEST(CharacterClasses, LettersAndDigitsOfAscii) {
  // Runs through all 256 byte values, so those above 127, negative where char is signed, are shown
  // to be neither letter nor digit.
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    EXPECT_EQ(IS_LETTER(ch), (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) << c;
    EXPECT_EQ(IS_DIGIT(ch), c >= '0' && c <= '9') << c;
  }
}

TEST(AppendChar, AppendsWhileTheZeroStillFits) {
  // Four bytes hold three characters and the zero. After "AB" the first dash goes to [2] and the
  // zero to [3]; the other four dashes find no room.
  std::array<char, 4> b{'A', '\0'};
  EXPECT_EQ(APPEND_CHAR(b, 'B'), 'B');
  EXPECT_EQ(text_view(b), "AB");
  APPEND_REPEATED_CHAR(b, '-', 5);
  EXPECT_EQ(text_view(b), "AB-");
  EXPECT_EQ(b[3], '\0');
  APPEND_REPEATED_CHAR(b, '-', 0);
  APPEND_REPEATED_CHAR(b, '-', -3);
  EXPECT_EQ(text_view(b), "AB-");
  std::array<char, 8> c{};
  APPEND_REPEATED_CHAR(c, '*', 3);
  EXPECT_EQ(text_view(c), "***");
}

TEST(FormatPaddedNumber, ExtensionsLedByZeros) {
  const struct {
    int number;
    std::string text;
  } cases[] = {{0x4000 + 42, "0042"},     {42, "42"},           {0, ""},       {-5, ""},
               {0x4000 + 12345, "12345"}, {0x4000 + 7, "0007"}, {9999, "9999"}};
  for (const auto& c : cases) {
    std::array<char, 8> out;
    // Filling with x shows up a missing zero: the text would then run on through the x's to the
    // end of the buffer.
    out.fill('x');
    FORMAT_PADDED_NUMBER(c.number, out);
    EXPECT_EQ(text_view(out), c.text) << c.number;
  }
  // Three bytes take two characters and the zero, so "0042" is cut to "00" from the right.
  std::array<char, 3> small;
  FORMAT_PADDED_NUMBER(0x4000 + 42, small);
  EXPECT_EQ(text_view(small), "00");
}

// The cases sit on both sides of the limit: four zeros count as 4, five as 0, whether or not
// another digit follows.
TEST(CountLeadingZeros, UpToFour) {
  const struct {
    std::string text;
    int zeros;
  } cases[] = {{"0012", 2}, {"00000", 0}, {"0000", 4}, {"12", 0}, {"", 0}, {"0", 1}, {"000012", 4}, {"0000012", 0}};
  for (const auto& c : cases) EXPECT_EQ(COUNT_LEADING_ZEROS(buffer_of(c.text)), c.zeros) << c.text;
  EXPECT_EQ(COUNT_LEADING_ZEROS(buffer_of("000", 0)), 3);
}

TEST(HasLineBreak, BeforeTheEndOrACtrlZ) {
  const struct {
    std::string text;
    bool has;
  } cases[] = {{"ab\r\ncd", true}, {"ab\ncd", true}, {"abcd", false}, {"ab\x1a\r\n", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(HAS_LINE_BREAK(buffer_of(c.text)), c.has) << c.text;
  EXPECT_FALSE(HAS_LINE_BREAK(buffer_of("abc", 0)));
}

// With count 3 up to two in a row stay. In "xx--x---" the x between starts a new run, so the first
// pair stays whole and just the last dash goes.
TEST(LimitCharRuns, NoRunLongerThanCountLessOne) {
  const struct {
    std::string text;
    char c;
    int count;
    std::string result;
  } cases[] = {
      {"a----b", '-', 3, "a--b"}, {"a--b--", '-', 3, "a--b--"},    {"---", '-', 2, "-"}, {"a-b", '-', 1, "ab"},
      {"", '-', 3, ""},           {"xx--x---", '-', 3, "xx--x--"},
  };
  for (const auto& c : cases) {
    auto b = buffer_of(c.text);
    EXPECT_EQ(LIMIT_CHAR_RUNS(b, c.c, c.count), c.result.size()) << c.text;
    EXPECT_EQ(text_of(b), c.result) << c.text;
  }
  // An empty span has no byte for a zero, so the call must return before it writes.
  EXPECT_EQ(LIMIT_CHAR_RUNS({}, '-', 3), 0u);
  // Five bytes without a zero: "a" and two dashes stay, and the zero goes to [3], inside the
  // buffer.
  auto unterminated = buffer_of("a----", 0);
  EXPECT_EQ(LIMIT_CHAR_RUNS(unterminated, '-', 3), 3u);
  EXPECT_EQ(text_of(unterminated), "a--");
}

TEST(CutAtBlank, EndsAtTheFirstLineFeedOrBlank) {
  const struct {
    std::string text;
    std::string result;
  } cases[] = {{"ab cd", "ab"}, {"ab\ncd", "ab"}, {"abcd", "abcd"}, {" x", ""}, {"ab\r\n", "ab\r"}};
  // A carriage return does not cut, so "ab\r\n" keeps it and loses just the line feed.
  for (const auto& c : cases) {
    auto b = buffer_of(c.text);
    CUT_AT_BLANK(b);
    EXPECT_EQ(text_of(b), c.result) << c.text;
  }
}

TEST(SplitAtDelMark, BothPartsCutToTheirBuffers) {
  std::array<char, 8> first, second;
  EXPECT_EQ(SPLIT_AT_DEL_MARK(buffer_of("Anna\x7f"
                                        "Lee"),
                              first, second),
            0);
  EXPECT_EQ(text_view(first), "Anna");
  EXPECT_EQ(text_view(second), "Lee");
  // The second buffer still holds "Lee" from the call before; it must come back empty, not
  // untouched.
  SPLIT_AT_DEL_MARK(buffer_of("Nobody"), first, second);
  EXPECT_EQ(text_view(first), "Nobody");
  EXPECT_EQ(text_view(second), "");
  // The literal is split because the C of Columbus is a hex digit and would be read as part of the
  // \x7f escape. Each 8-byte buffer keeps seven characters and its zero.
  SPLIT_AT_DEL_MARK(buffer_of("Christopher\x7f"
                              "Columbus",
                              0),
                    first, second);
  EXPECT_EQ(text_view(first), "Christo");
  EXPECT_EQ(text_view(second), "Columbu");
}

TEST(CopyAndAdvance, CopiesAndReturnsTheRest) {
  std::array<char, 6> out{};
  // The returned span points into out, not into the temporary source, so it may be used after this
  // statement.
  auto rest = COPY_AND_ADVANCE(buffer_of("abc", 0), out, 3);
  EXPECT_EQ(rest.data(), out.data() + 3);
  rest = COPY_AND_ADVANCE(buffer_of("defgh", 0), rest, 5);  // only 3 fit
  EXPECT_TRUE(rest.empty());
  // No zero is written, so the string is built from an explicit size of 6.
  EXPECT_EQ(std::string(out.data(), 6), "abcdef");
}

// The code "6x" shows that its first character decides, and "15" that a 5 further on does not. The
// text "box" sets x alone.
TEST(SetLetterSwitches, OneSwitchPerLetterOrAllByCode) {
  const struct {
    std::string text;
    std::string code;
    bool w, x, a;
  } cases[] = {
      {"wax", "1", true, true, true}, {"W", "", true, false, false}, {"box", "2", false, true, false},
      {"", "5", true, true, true},    {"q", "6x", true, true, true}, {"", "15", false, false, false},
  };
  for (const auto& c : cases) {
    const LetterSwitches s = SET_LETTER_SWITCHES(buffer_of(c.text), buffer_of(c.code));
    EXPECT_EQ(s.w, c.w) << c.text << '/' << c.code;
    EXPECT_EQ(s.x, c.x) << c.text << '/' << c.code;
    EXPECT_EQ(s.a, c.a) << c.text << '/' << c.code;
    EXPECT_TRUE(s.made);
  }
}

}  // namespace
}  // namespace mrv
