/*
 * Turns the output position in rt.screen into a clipped run or block, then passes byte offsets,
 * counts and the attribute to the routines in s.access, which touch screen memory. Runs to the
 * right are clipped as one line of cells across the page, columns and blocks as rectangles. Where
 * a routine moves the position, it moves by the length asked for, not by the part that was
 * visible.
 */
#include "dos/runtime/screen/screen_write.h"

#include <cstring>

#include "dos/runtime/screen/screen_clip.h"

namespace mrv::rt {
namespace {

// The column is not held to the row: column 82 of row 0 is the same cell as column 2 of row 1.
// Positions before the page give negative numbers for clip_run to cut. The product is widened
// first, so it cannot overflow an int.
long long output_index(const ScreenState& s) { return static_cast<long long>(s.row) * s.columns + s.column; }

// The cells of a column from the output position downwards.
struct ColumnRun {
  std::uint32_t offset = 0;
  std::uint32_t count = 0;
};

// Treats the column as a block one cell wide, so a position beside the page yields an empty run
// instead of wrapping into the next row. From row -3, ten cells become seven starting at row 0.
ColumnRun clip_down(const ScreenState& s, int n) {
  ClippedBlock b = clip_block(s, s.column, s.row, 1, n);
  if (b.width == 0) return {};
  return ColumnRun{cell_offset(s, b.left, b.top), static_cast<std::uint32_t>(b.height)};
}

}  // namespace

const char* WRITE_TEXT(Runtime& rt, const char* text) {
  ScreenState& s = rt.screen;
  std::size_t length = std::strlen(text);
  CellRun run = clip_run(s, output_index(s), static_cast<long long>(length));
  // A cell is two bytes, character and attribute, hence first * 2. Characters cut off before the
  // page are skipped in the source too: "abc" at column -2 of row 0 puts only 'c' into cell 0.
  if (run.count) s.access->write_text(screen_memory(rt), run.first * 2, text + run.skipped, run.count, s.attribute);
  // Clipped text counts in full, so the next write goes on where this one would have ended.
  s.column += static_cast<int>(length);
  return text + length + 1;
}

void WRITE_CHARS(Runtime& rt, const std::uint8_t* buffer, int n) {
  ScreenState& s = rt.screen;
  // A negative count would otherwise move the position backwards.
  if (n <= 0) return;
  CellRun run = clip_run(s, output_index(s), n);
  if (run.count) s.access->write_chars(screen_memory(rt), run.first * 2, buffer + run.skipped, run.count, s.attribute);
  s.column += n;
}

void WRITE_CHAR(Runtime& rt, std::uint8_t ch) { WRITE_CHARS(rt, &ch, 1); }

void REPEAT_CHAR_RIGHT(Runtime& rt, std::uint8_t ch, int n) {
  ScreenState& s = rt.screen;
  if (n <= 0) return;
  CellRun run = clip_run(s, output_index(s), n);
  if (run.count) s.access->store_words(screen_memory(rt), run.first * 2, cell_word(ch, s.attribute), run.count);
  s.column += n;
}

void REPEAT_CHAR_DOWN(Runtime& rt, std::uint8_t ch, int n) {
  ScreenState& s = rt.screen;
  if (n <= 0) return;
  ColumnRun run = clip_down(s, n);
  if (run.count) {
    s.access->store_down(screen_memory(rt), run.offset, cell_word(ch, s.attribute), run.count,
                         static_cast<std::uint32_t>(s.row_bytes));
  }
  s.row += n;
}

void PAINT_ATTRIBUTE_RIGHT(Runtime& rt, int n) {
  ScreenState& s = rt.screen;
  CellRun run = clip_run(s, output_index(s), n);
  // The last argument is the distance in bytes between attributes: 2 for neighbours in a row,
  // row_bytes for cells below each other.
  if (run.count) s.access->store_attribute(screen_memory(rt), run.first * 2, s.attribute, run.count, 2);
}

void PAINT_ATTRIBUTE_DOWN(Runtime& rt, int n) {
  ScreenState& s = rt.screen;
  ColumnRun run = clip_down(s, n);
  if (run.count) {
    s.access->store_attribute(screen_memory(rt), run.offset, s.attribute, run.count,
                              static_cast<std::uint32_t>(s.row_bytes));
  }
}

void FILL_SCREEN_BLOCK(Runtime& rt, int width, int height, std::uint8_t ch) {
  ScreenState& s = rt.screen;
  ClippedBlock b = clip_block(s, s.column, s.row, width, height);
  ScreenMemory m = screen_memory(rt);
  for (int r = 0; r < b.height; ++r) {
    s.access->store_words(m, cell_offset(s, b.left, b.top + r), cell_word(ch, s.attribute),
                          static_cast<std::uint32_t>(b.width));
  }
}

void CLEAR_SCREEN_WINDOW(Runtime& rt, int left, int top, int right, int bottom) {
  ScreenState& s = rt.screen;
  int column = s.column, row = s.row;
  s.column = left;
  s.row = top;
  // The fill works from the output position, so that is borrowed and put back. The bounds are
  // inclusive: left 11 and right 11 make a width of 1.
  FILL_SCREEN_BLOCK(rt, right - left + 1, bottom - top + 1, ' ');
  s.column = column;
  s.row = row;
}

void CLEAR_SCREEN(Runtime& rt) { CLEAR_SCREEN_WITH(rt, ' '); }

void CLEAR_SCREEN_WITH(Runtime& rt, std::uint8_t ch) {
  ScreenState& s = rt.screen;
  // Uses page_cells rather than rows times columns, because a page cut short by the end of screen
  // memory has fewer cells.
  s.access->store_words(screen_memory(rt), 0, cell_word(ch, s.attribute), static_cast<std::uint32_t>(s.page_cells));
}

std::uint16_t READ_SCREEN_CELL(Runtime& rt, std::uint32_t offset) {
  ScreenState& s = rt.screen;
  // Both bytes of the cell must lie on the page. With 2000 cells, offset 3998 is the last one
  // accepted; 3999 would take its second byte from behind the page.
  if (offset + 2 > static_cast<std::uint32_t>(s.page_cells) * 2) return 0;
  return s.access->read_word(screen_memory(rt), offset);
}

void WRITE_SCREEN_CELL(Runtime& rt, std::uint32_t offset, std::uint16_t cell) {
  ScreenState& s = rt.screen;
  if (offset + 2 > static_cast<std::uint32_t>(s.page_cells) * 2) return;
  s.access->store_word(screen_memory(rt), offset, cell);
}

}  // namespace mrv::rt
