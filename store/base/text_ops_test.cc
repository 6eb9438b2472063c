#include "store/base/text_ops.h"

#include <gtest/gtest.h>

namespace mrv {
namespace {

TEST(UppercaseName, CapitalsWithRunsOfBlanksShrunkToOne) {
  EXPECT_EQ(UPPERCASE_NAME("ab  cd", 16), "AB CD");
  EXPECT_EQ(UPPERCASE_NAME("room  1", 16), "ROOM 1");
  EXPECT_EQ(UPPERCASE_NAME("abcdef", 3), "ABC");
  EXPECT_EQ(UPPERCASE_NAME("M\x81ller", 16), "M\x81LLER");  // only a to z change
  EXPECT_EQ(UPPERCASE_NAME(std::string_view("ab\0cd", 5), 16), "AB");
}

}  // namespace
}  // namespace mrv
