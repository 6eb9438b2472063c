// A test program of the run-time library: marked-up text with colours, blank runs, repeats, margins and
// reported positions, the six frame styles, and a window saved, overwritten and restored, one key press a
// step; the fourth key makes it stay resident.
#include <string>

#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/keys/keyboard.h"
#include "dos/runtime/screen/markup.h"
#include "dos/runtime/text/number_conversions.h"
#include "dos/runtime/screen/screen_blocks.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/runtime/startup/startup.h"

namespace {

using namespace mrv::rt;

constexpr AttributePalette kPalette{0x07, 0x1F, 0x4E, 0x0A, 0x70, 0x0B, 0x0C, 0x0D,
                                    0x0E, 0x0F, 0x17, 0x27, 0x37, 0x47, 0x57, 0x67};

void at(Runtime& rt, int column, int row) {
  rt.screen.column = column;
  rt.screen.row = row;
}

// Joins column and row as "12,5"; two five-digit words and the comma take 11 of the 16 characters,
// and the end pointer makes a terminator needless.
std::string position_text(const ScreenPosition& p) {
  char buffer[16];
  char* end = FORMAT_WORD_DECIMAL(p.column, buffer);
  *end++ = ',';
  end = FORMAT_WORD_DECIMAL(p.row, end);
  return std::string(buffer, end);
}

void draw(Runtime& rt) {
  rt.screen.attribute = 0x07;
  CLEAR_SCREEN(rt);
  at(rt, 2, 1);
  // One entry for each `p mark in the text below: the positions just before and just after
  // "[field]".
  ScreenPosition field[2];
  WRITE_MARKUP_TEXT(rt,
                    "`[`1 Marked-up text `0`\x02`3green`0 and `2red`0`m"
                    "`@<>`D`m"
                    "rule -`\x88|`m"
                    "`p[field]`p`m"
                    "=`r`m",
                    &kPalette, field);
  at(rt, 2, 6);
  WRITE_TEXT(rt, ("positions " + position_text(field[0]) + " " + position_text(field[1])).c_str());
  for (int style = 0; style < 6; ++style) {
    // Boxes ten wide stand twelve columns apart, so the sixth covers columns 62 to 71 and still
    // fits an 80-column row.
    at(rt, 2 + 12 * style, 8);
    rt.screen.attribute = kPalette[5 + style];
    // The style goes into the low bits: style 3 passes 0x0103.
    DRAW_SCREEN_BOX(rt, 10, 4, static_cast<std::uint16_t>(0x0100 | style), nullptr);
    at(rt, 4 + 12 * style, 9);
    std::string label = "style " + std::to_string(style);
    WRITE_TEXT(rt, label.c_str());
  }
  rt.screen.attribute = 0x07;
  at(rt, 2, 23);
  WRITE_TEXT(rt, "Keys: overwrite, restore, stay resident");
}

int run(Runtime& rt) {
  REDETECT_VIDEO(rt, nullptr);
  HIDE_CURSOR(rt);
  draw(rt);
  // The window spans columns 20 to 49 and rows 1 to 9, so it cuts through both the marked-up text
  // and the upper rows of the boxes.
  constexpr int kLeft = 20, kTop = 1, kWidth = 30, kHeight = 9;
  // One word a cell, 270 in all.
  std::uint16_t saved[kWidth * kHeight];
  // Each READ_KEY holds the current picture: the first key overwrites the window, the second
  // restores it, the third ends the run.
  READ_KEY(rt);
  at(rt, kLeft, kTop);
  SAVE_SCREEN_BLOCK(rt, kWidth, kHeight, saved);
  rt.screen.attribute = 0x4E;
  FILL_SCREEN_BLOCK(rt, kWidth, kHeight, '#');
  READ_KEY(rt);
  // The block calls work from the current position, so the restore needs the same corner as the
  // save.
  at(rt, kLeft, kTop);
  RESTORE_SCREEN_BLOCK(rt, kWidth, kHeight, saved);
  READ_KEY(rt);
  // The cursor was hidden at the start; it gets a shape again and goes to the bottom row before
  // the program stays resident.
  SET_CURSOR_SHAPE(rt, 0x0607);
  MOVE_CURSOR(rt, 0, 24);
  rt.control.resident_flag = 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return run_library_program(argc, argv, ProgramImage{0, 0x800, run}); }
