/*
 * Feeds short texts to read_numbered_texts under the name t.txt, which the error messages must
 * begin with. One test checks what good lines turn into, the other the exact message for each kind
 * of broken line.
 */
#include "platform/common/numbered_texts.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string_view>

namespace mrv {
namespace {

using namespace std::string_view_literals;

std::map<int, std::string> read(const std::string& text) {
  std::istringstream in(text);
  return read_numbered_texts(in, "t.txt");
}

TEST(NumberedTexts, TextsKeepTheirBlanksAndResolveEscapes) {
  // Doubled backslashes reach the reader as escapes, while the single \t after each number is the
  // real separating tab.
  auto texts = read("# comment\n\n7\t Add \n9\ta\\tb\\nc\\\\\n12\t\\x05\\x00z\n");
  EXPECT_EQ(texts.at(7), " Add ");
  EXPECT_EQ(texts.at(9), "a\tb\nc\\");
  // The sv literal carries its length, so the zero byte is compared too and does not end the text.
  EXPECT_EQ(texts.at(12), "\x05\0z"sv);
  EXPECT_EQ(texts.size(), 3u);
}

TEST(NumberedTexts, BrokenLinesNameTheirLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"1\ta\n1\tb\n", "t.txt:2: number given twice or out of order"},
      {"2\ta\n1\tb\n", "t.txt:2: number given twice or out of order"},
      {"1 a\n", "t.txt:1: no tab after the number"},
      {"x\ta\n", "t.txt:1: the line does not start with a number"},
      {"1\ta\\q\n", "t.txt:1: unknown escape (use \\n, \\r, \\t, \\xHH or \\\\)"},
      {"1\ta\\x4\n", "t.txt:1: unknown escape (use \\n, \\r, \\t, \\xHH or \\\\)"},
      {"1\ta\n# late\n", "t.txt:2: comments belong at the top"},
  };
  for (const Case& c : cases) {
    try {
      read(c.text);
      // Reached when nothing was thrown, so a broken line that is accepted fails the test.
      ADD_FAILURE() << c.text;
    } catch (const BadTextsFile& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace mrv
