/*
 * Checks the numbered texts: outer blanks survive, a number that has no text gives an empty one,
 * and the list of numbers is strictly ascending.
 */
#include "store/texts.h"

#include <gtest/gtest.h>

namespace mrv {

TEST(Texts, KeepLeadingAndTrailingBlanks) { EXPECT_EQ(text_by_number(337), " ERROR: Cannot access file "); }

TEST(Texts, NumberWithoutTextGivesEmptyText) {
  EXPECT_EQ(text_by_number(1), "");
  EXPECT_EQ(text_by_number(-5), "");
}

TEST(Texts, NumbersAreAscendingAndUnique) {
  auto numbers = text_numbers();
  ASSERT_FALSE(numbers.empty());
  for (std::size_t i = 1; i < numbers.size(); ++i) EXPECT_LT(numbers[i - 1], numbers[i]);
}

}  // namespace mrv
