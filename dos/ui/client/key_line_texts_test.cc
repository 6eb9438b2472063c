/*
 * Checks the key lines from both ends: the mark-up is reduced to what shows on the row and
 * compared with the plain text, a few lines are pinned to exact escapes, and the file layer is
 * asked for lines by number.
 */
#include "dos/ui/client/key_line_texts.h"

#include <gtest/gtest.h>

#include "dos/store/probes/machine_probes.h"
#include "dos/ui/testing/client_fixture.h"

namespace mrv::dos::ui {
namespace {

// The line as the user reads it from the mark-up: escapes out, runs of blanks as one.
std::string visible(const std::string& markup) {
  std::string out;
  for (std::size_t i = 0; i < markup.size(); ++i) {
    if (markup[i] == '`') {
      ++i;
      continue;
    }
    // Runs are collapsed and leading blanks dropped because spreading and centring change only
    // blanks; after this, two texts compare equal when their words do.
    if (markup[i] == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += markup[i];
  }
  return out;
}

TEST(KeyLineTexts, EveryLineFitsTheRowAndKeepsItsWords) {
  for (int n = 1; n <= kKeyLineCount; ++n) {
    const std::string markup = key_line_markup(n);
    std::string plain(key_line_plain_text(n));
    std::string words;
    for (char c : plain)
      if (c != '<' && c != '>') words += c;
    EXPECT_EQ(visible(markup), visible(words)) << n;
    int cells = 0;
    // An escape is two characters and no cell: the comma expression steps over the second one and
    // adds 0.
    for (std::size_t i = 0; i < markup.size(); ++i) cells += markup[i] == '`' ? (++i, 0) : 1;
    EXPECT_LE(cells, kKeyLineWidth) << n;
  }
  EXPECT_EQ(key_line_markup(0), "");
  EXPECT_EQ(key_line_markup(67), "");
}

TEST(KeyLineTexts, KeysAndDescriptionsTakeTheirEscapes) {
  struct Case {
    int n;
    const char* starts;
  };
  for (const Case& c : {Case{1, "`1`0F1`1Help"}, Case{51, "`1`0Esc`1Exit"}, Case{24, "`1"}, Case{41, "`1"},
                        Case{30, "`1"}}) {
    EXPECT_EQ(key_line_markup(c.n).rfind(c.starts, 0), 0u) << c.n << ": " << key_line_markup(c.n);
  }
  EXPECT_NE(key_line_markup(26).find("`2Working -- Please Wait"), std::string::npos) << "the blinking colour";
  EXPECT_NE(key_line_markup(41).find("`2Enter day of the week"), std::string::npos);
  EXPECT_NE(key_line_markup(31).find("`3Printer Currently OFF-LINE"), std::string::npos);
  EXPECT_NE(key_line_markup(2).find("`0\x1B\x1A`1Day"), std::string::npos) << "the arrows";
}

using KeyLineContextTest = testing::ClientTest;

// The test makes no call to fill_key_lines itself, so it passes only if setting up the client has
// done so; 66 covers the last slot.
TEST_F(KeyLineContextTest, TheClientHandsItsLinesToTheFileLayer) {
  EXPECT_EQ(GET_KEY_LINE_TEXT(*files, 48), key_line_markup(48));
  EXPECT_EQ(GET_KEY_LINE_TEXT(*files, 66), key_line_markup(66));
}

}  // namespace
}  // namespace mrv::dos::ui
