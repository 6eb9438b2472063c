/*
 * Checks the compiled-in texts against known entries, character for character, and checks the
 * order of the table, on which the binary search behind text_by_number depends.
 */
#include "store/base/texts.h"

#include <gtest/gtest.h>

#include <string_view>

namespace mrv {

using namespace std::string_view_literals;

TEST(Texts, KnownTextsComeOutExactly) {
  struct Case {
    int number;
    std::string_view text;
  };
  // Blanks at the ends belong to the texts, so a table built with trimmed lines would fail here.
  const Case cases[] = {
      {337, " ERROR: Cannot access file "},  // blanks on both ends
      {340, "Error: Seek Beyond 128 MB."},
      {306, "   Time:"},  // three leading blanks
      {534, "Enter Guest Password:  "},
      {165, "WARNING: this record can only be altered by  its originator   "},
      {364, "Sun"},
      {370, "Sat"},
      {371, "Sunday"},
      {475, "January"},
      {486, "December"},
      {1100, "Jan"},
      {1111, "Dec"},
  };
  for (const auto& c : cases) EXPECT_EQ(text_by_number(c.number), c.text) << "text " << c.number;
}

TEST(Texts, EscapesBecomeTheirCharacters) {
  EXPECT_EQ(text_by_number(508), "\\mrv.hlp");
  EXPECT_EQ(text_by_number(238), "Could not exec %s.\n Error: %d.");
  EXPECT_EQ(text_by_number(662), "\r\n**** Do NOT RSVP directly to this E-MAIL ****");
  // The sv suffix keeps the literal's full length; a plain literal would end at the zero byte,
  // after one character.
  EXPECT_EQ(text_by_number(1007), "\x05\x00\x1B&l2H"sv);  // a zero byte inside counts
}

TEST(Texts, NumberWithoutTextGivesEmptyText) {
  EXPECT_EQ(text_by_number(1), "");
  EXPECT_EQ(text_by_number(291), "");
  EXPECT_EQ(text_by_number(-5), "");
}

TEST(Texts, NumbersAreAscendingAndUnique) {
  auto numbers = text_numbers();
  ASSERT_FALSE(numbers.empty());
  // Strictly less, so a number entered twice fails as well as one out of order.
  for (std::size_t i = 1; i < numbers.size(); ++i) EXPECT_LT(numbers[i - 1], numbers[i]);
}

}  // namespace mrv
