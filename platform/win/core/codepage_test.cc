/*
 * Checks the conversions between the two code pages by exact round trips, known letter pairs,
 * fallbacks for missing characters, strings in place and screen glyphs.
 */
#include "platform/win/core/codepage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace mrv::win {
namespace {

TEST(CodePage, CharactersOfBothCodePagesRoundTrip) {
  int shared = 0;
  for (int c = 0x80; c < 256; ++c) {
    BYTE a = static_cast<BYTE>(c);
    BYTE o = ansi_to_oem(a);
    // Only characters that both pages have can come back; À becomes "A" and stays so.
    if (ansi_glyph(a) != 0 && ansi_glyph(a) == oem_glyph(o)) {
      ++shared;
      EXPECT_EQ(oem_to_ansi(o), a) << c;
    }
  }
  // Without this count the test would pass even if no character matched at all.
  EXPECT_GT(shared, 50);  // the common accented letters and signs
  for (int c = 0x20; c < 0x7F; ++c) EXPECT_EQ(ansi_to_oem(static_cast<BYTE>(c)), c);
}

struct Pair {
  BYTE ansi;
  BYTE oem;
};

class CodePageTable : public ::testing::TestWithParam<Pair> {};

// Each pair is checked in both directions, so a fallback to a plain letter cannot pass for a
// match.
TEST_P(CodePageTable, MapsBothWays) {
  EXPECT_EQ(ansi_to_oem(GetParam().ansi), GetParam().oem);
  EXPECT_EQ(oem_to_ansi(GetParam().oem), GetParam().ansi);
}

// é, ü, Ä, £, ß, ñ, the degree sign
INSTANTIATE_TEST_SUITE_P(Letters, CodePageTable,
                         ::testing::Values(Pair{0xE9, 0x82}, Pair{0xFC, 0x81}, Pair{0xC4, 0x8E}, Pair{0xA3, 0x9C},
                                           Pair{0xDF, 0xE1}, Pair{0xF1, 0xA4}, Pair{0xB0, 0xF8}));

TEST(CodePage, MissingCharactersTakeTheirPlainForm) {
  EXPECT_EQ(ansi_to_oem(0xC0), 'A');  // À has no OEM form
  EXPECT_EQ(oem_to_ansi(0xC4), '-');  // nor box lines an ANSI one
  EXPECT_EQ(oem_to_ansi(0xBA), '|');
  EXPECT_EQ(oem_to_ansi(0xC5), '+');
  EXPECT_EQ(oem_to_ansi(0xDB), '?');  // the full block has no plain form
}

TEST(CodePage, StringsConvertInPlace) {
  char text[] = "Caf\xE9 M\xFCller";
  AnsiToOem(text, text);
  EXPECT_STREQ(text, "Caf\x82 M\x81ller");
  OemToAnsi(text, text);
  EXPECT_STREQ(text, "Caf\xE9 M\xFCller");
  // There is no terminator here: the Buff form must stop by its length.
  char buf[3] = {'\x82', 'x', '\x81'};
  OemToAnsiBuff(buf, buf, 3);
  EXPECT_EQ(std::memcmp(buf, "\xE9x\xFC", 3), 0);
}

TEST(CodePage, OemControlCodesShowTheirScreenGlyphs) {
  EXPECT_EQ(oem_glyph(1), U'\u263A');
  EXPECT_EQ(oem_glyph(219), U'\u2588');
  // 250 and 249 are two similar dots, the middle dot and the bullet operator, and must stay apart.
  EXPECT_EQ(oem_glyph(250), U'\u00B7');
  EXPECT_EQ(oem_glyph(249), U'\u2219');
  EXPECT_EQ(oem_glyph(197), U'\u253C');
  EXPECT_EQ(ansi_glyph(0x80), U'\u20AC');
}

}  // namespace
}  // namespace mrv::win
