/*
 * Checks TRIM_SPACES on blanks at either end, inside the text and alone; the tab case shows that
 * other white space stays.
 */
#include "store/base/trim_spaces.h"

#include <gtest/gtest.h>

namespace mrv {
namespace {

TEST(TrimSpaces, RemovesBlanksOnBothSidesAndKeepsOneOfAnAllBlankText) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"  AB  ", "AB"}, {"   ", " "}, {"", ""}, {"JOHN SMITH ", "JOHN SMITH"}, {" A", "A"}, {"A\t", "A\t"},
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    TRIM_SPACES(text);
    EXPECT_EQ(text, c.out) << '"' << c.in << '"';
  }
}

}  // namespace
}  // namespace mrv
