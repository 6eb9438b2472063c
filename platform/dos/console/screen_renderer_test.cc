/*
 * Checks the code page conversion, the attribute mapping, the renderer's output and the cursor
 * shape read from a machine. The renderer tests keep one ScreenRenderer over several frames, since
 * each result depends on the frame before; where the exact bytes matter they compare the whole
 * string, otherwise they look for the erase sequence that marks a full redraw. Most frames come
 * from blank(), so no machine is needed for them.
 */
#include "platform/dos/console/screen_renderer.h"

#include <gtest/gtest.h>

#include "platform/dos/vpc/bios_video.h"
#include "platform/dos/vpc/cp437.h"

namespace mrv::vpc {
namespace {

TEST(Cp437Test, GlyphTableCoversControlsBoxesAndLetters) {
  struct Glyph {
    std::uint8_t byte;
    const char* utf8;
  };
  // Low bytes are glyphs here, not controls; 0x00 shows as a blank and 0xFF as a no-break space.
  const Glyph glyphs[] = {
      {0x00, " "}, {0x01, "☺"}, {0x03, "♥"}, {0x0F, "☼"}, {0x1F, "▼"}, {0x41, "A"},      {0x7F, "⌂"},
      {0x80, "Ç"}, {0x82, "é"}, {0xB0, "░"}, {0xB3, "│"}, {0xC4, "─"}, {0xC9, "╔"},      {0xCD, "═"},
      {0xDA, "┌"}, {0xDB, "█"}, {0xE1, "ß"}, {0xF0, "≡"}, {0xFE, "■"}, {0xFF, "\u00a0"},
  };
  for (const Glyph& g : glyphs) {
    // The unary plus promotes the byte to int, so a failure prints its number and not a raw
    // character.
    EXPECT_EQ(cp437_to_utf8(std::string(1, static_cast<char>(g.byte))), g.utf8) << +g.byte;
  }
  EXPECT_EQ(unicode_to_cp437(U'╔'), 0xC9);
  EXPECT_EQ(unicode_to_cp437(U'€'), std::nullopt);
}

TEST(Cp437Test, ConsoleOutputKeepsTheTeletypesControlsAndDropsCarriageReturns) {
  // Byte 0x01 still becomes its glyph, while line feed, tab, bell and backspace pass through as
  // controls.
  EXPECT_EQ(console_output_to_utf8("C:\\>dir\r\nline\ttab\x07\b\r\n\x01\xC9"), "C:\\>dir\nline\ttab\x07\b\n☺╔");
}

TEST(ScreenRendererTest, AttributesMapToTheSixteenColoursAndBlinkOrBrightBackground) {
  struct Case {
    std::uint8_t attr;
    bool blink_mode;
    const char* sgr;
  };
  // 0x8A and its like appear in both modes: with blink, bit 7 adds ";5"; without it, the
  // background moves to the 100s, as 0xC7 does with 100 + 1 = 101.
  const Case cases[] = {
      {0x07, true, "0;37;40"},   {0x0F, true, "0;97;40"},   {0x1E, true, "0;93;44"},   {0x4F, true, "0;97;41"},
      {0x30, true, "0;30;46"},   {0x06, true, "0;33;40"},   {0x21, true, "0;34;42"},   {0x5C, true, "0;91;45"},
      {0x8A, true, "0;92;40;5"}, {0x8A, false, "0;92;100"}, {0xF0, false, "0;30;107"}, {0xC7, false, "0;37;101"},
  };
  for (const Case& c : cases) EXPECT_EQ(sgr_parameters(c.attr, c.blink_mode, false), c.sgr) << std::hex << +c.attr;
}

// Colour numbers play no part here: 0x01, blue on a colour screen, is underlined text.
TEST(ScreenRendererTest, MonochromeAttributesUnderlineReverseAndHide) {
  EXPECT_EQ(sgr_parameters(0x07, true, true), "0;37;40");
  EXPECT_EQ(sgr_parameters(0x01, true, true), "0;37;40;4");
  EXPECT_EQ(sgr_parameters(0x0F, true, true), "0;97;40");
  EXPECT_EQ(sgr_parameters(0x70, true, true), "0;30;47");
  EXPECT_EQ(sgr_parameters(0x00, true, true), "0;30;40");
}

// A default snapshot says 80 by 25 but holds no cells, and at() indexes without a check, so the
// cells must be filled in before rendering.
ScreenSnapshot blank() {
  ScreenSnapshot s;
  s.cells.assign(80 * 25, Cell{});
  return s;
}

TEST(ScreenRendererTest, FirstFrameDrawsAllAndAnUnchangedFrameSendsNothing) {
  ScreenRenderer r;
  ScreenSnapshot s = blank();
  std::string first = r.render(s);
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
  // The cursor rests at the top left, so a move to row 25 can come only from drawing the last row.
  EXPECT_NE(first.find("\x1b[25;1H"), std::string::npos);
  EXPECT_EQ(r.render(s), "");
}

TEST(ScreenRendererTest, ChangedCellsAreSentWithAMoveAndTheirColour) {
  ScreenRenderer r;
  ScreenSnapshot s = blank();
  r.render(s);
  // Row 2, column 10 counted from 0 is 3;11 in the terminal's count from 1. Both cells share 0x1E,
  // so a single move and a single colour sequence cover them.
  s.cells[2 * 80 + 10] = Cell{0xC9, 0x1E};
  s.cells[2 * 80 + 11] = Cell{0xCD, 0x1E};
  std::string out = r.render(s);
  EXPECT_EQ(out, "\x1b[?25l\x1b[3;11H\x1b[0;93;44m╔═\x1b[0m\x1b[1;1H\x1b[?25h");
}

TEST(ScreenRendererTest, CursorMoveAloneAndHiddenCursor) {
  ScreenRenderer r;
  ScreenSnapshot s = blank();
  r.render(s);
  s.cursor_row = 4;
  s.cursor_column = 7;
  EXPECT_EQ(r.render(s), "\x1b[?25l\x1b[0m\x1b[5;8H\x1b[?25h");
  s.cursor_visible = false;
  // The sequence that hides the cursor opens the output, and with a hidden cursor nothing at the
  // end shows it again.
  EXPECT_EQ(r.render(s), "\x1b[?25l\x1b[0m\x1b[5;8H");
}

TEST(ScreenRendererTest, BlinkModeChangeOrResizeRedrawsEverything) {
  ScreenRenderer r;
  ScreenSnapshot s = blank();
  r.render(s);
  // No cell differs; the mode alone changes what bit 7 of an attribute means.
  s.blink = false;
  EXPECT_NE(r.render(s).find("\x1b[2J"), std::string::npos);
  // The PC's screen fitted before and still fits, yet a new size is enough for a full redraw.
  r.set_terminal_size(100, 30);
  EXPECT_NE(r.render(s).find("\x1b[2J"), std::string::npos);
}

TEST(ScreenRendererTest, TheSmallTerminalsNoticeIsWholeInAnySizeThatHoldsIt) {
  // The widths test the edges: the first line at 60 columns is exactly 60 characters, and "screen
  // needs" fills all 12 of the second case.
  struct Case {
    int columns, rows;
    const char* notice;
  } cases[] = {
      {60, 20, "\x1b[1;1HThe PC's screen needs 80x25; this terminal is 60x20. Make it\x1b[2;1Hlarger."},
      {12, 8, "\x1b[1;1HThe PC's\x1b[2;1Hscreen needs\x1b[3;1H80x25; this\x1b[4;1Hterminal is\x1b[5;1H12x8. Make\x1b[6;1Hit larger."},
      {5, 3, "\x1b[1;1HThe\x1b[2;1HPC's\x1b[3;1Hscree"},  // what the rows hold; a long word in pieces
  };
  for (const Case& c : cases) {
    ScreenRenderer r;
    r.set_terminal_size(c.columns, c.rows);
    EXPECT_EQ(r.render(blank()), std::string("\x1b[?25l\x1b[0m\x1b[2J") + c.notice) << c.columns << "x" << c.rows;
  }
}

TEST(ScreenRendererTest, SmallTerminalShowsANoticeOnceAndGrowingBackRedraws) {
  ScreenRenderer r;
  r.set_terminal_size(40, 10);
  ScreenSnapshot s = blank();
  // X lies below the terminal's 10 rows and Y right of its 40 columns. The notice contains neither
  // capital, so finding one would mean that cells were drawn.
  s.cells[20 * 80] = Cell{'X', 0x07};
  s.cells[60] = Cell{'Y', 0x07};
  std::string out = r.render(s);
  EXPECT_EQ(out.find('X'), std::string::npos);
  EXPECT_EQ(out.find('Y'), std::string::npos);
  EXPECT_EQ(out, "\x1b[?25l\x1b[0m\x1b[2J\x1b[1;1HThe PC's screen needs 80x25; this\x1b[2;1Hterminal is 40x10. Make it larger.")
      << "broken at blanks to its width";
  s.cells[61] = Cell{'Z', 0x07};
  EXPECT_EQ(r.render(s), "") << "said once";
  // Still one row short, but the size is new, so the notice comes again with the new numbers.
  r.set_terminal_size(80, 24);
  EXPECT_NE(r.render(s).find("this terminal is 80x24"), std::string::npos);
  r.set_terminal_size(80, 25);
  out = r.render(s);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(out.find('X'), std::string::npos);
  // Y and Z are neighbours with the same attribute, so no escape sequence splits them.
  EXPECT_NE(out.find("YZ"), std::string::npos);
}

// Int 10h function 1's start and end lines, as programs give them for an overwrite and an insert cursor.
TEST(ScreenRendererTest, CursorShapeIsAnUnderlineOrABlock) {
  struct ShapeCase {
    std::uint16_t lines;
    bool block;
  };
  // The high byte is the start line, the low byte the end line. 0x0607 covers 2 of 8 lines, an
  // underline; 0x080F covers 8 of 16, just enough for a block.
  const ShapeCase cases[] = {{0x0607, false}, {0x0007, true}, {0x0407, true},
                             {0x0D0E, false}, {0x000F, true}, {0x080F, true}};
  Machine m = Machine::create_private();
  power_on(m, 0, 0);
  for (const ShapeCase& c : cases) {
    Registers regs{};
    regs.ax = 0x0100;
    regs.cx = c.lines;
    video_bios(m, regs);
    EXPECT_EQ(take_snapshot(m).cursor_block, c.block) << std::hex << c.lines;
  }
}

TEST(ScreenRendererTest, CursorShapeIsSentWhenItChanges) {
  ScreenRenderer r;
  ScreenSnapshot s = blank();
  // The shape goes out with a full draw even when it is the default, as the terminal's own cursor
  // may look different.
  EXPECT_NE(r.render(s).find("\x1b[3 q"), std::string::npos) << "the first frame: an underline";
  s.cursor_block = true;
  EXPECT_EQ(r.render(s), "\x1b[?25l\x1b[0m\x1b[1;1H\x1b[1 q\x1b[?25h");
  EXPECT_EQ(r.render(s), "");
  s.cursor_block = false;
  EXPECT_EQ(r.render(s), "\x1b[?25l\x1b[0m\x1b[1;1H\x1b[3 q\x1b[?25h");
}

}  // namespace
}  // namespace mrv::vpc
