// Cutting what the screen routines are asked to touch down to the page: runs of cells from a linear cell
// index (they go on into the next row, as screen memory does) and rectangular blocks. Nothing outside the
// page, and nothing outside screen memory, is ever reached.
#pragma once

#include <cstdint>

#include "dos/runtime/screen/screen_state.h"

namespace mrv::rt {

struct CellRun {
  std::uint32_t first = 0;    // cell index on the page
  std::uint32_t count = 0;    // 0: nothing of the run lies on the page
  std::uint32_t skipped = 0;  // cells of the run before the page
};

// n cells from the cell index (row x columns + column, which may lie off the page).
CellRun clip_run(const ScreenState& s, long long index, long long n);

struct ClippedBlock {
  int left = 0;
  int top = 0;
  int width = 0;  // 0: nothing of the block is on screen
  int height = 0;
  int skip_columns = 0;  // where the visible part starts inside the block
  int skip_rows = 0;
};

ClippedBlock clip_block(const ScreenState& s, int column, int row, int width, int height);

// Rows of the page that lie wholly inside screen memory.
int visible_rows(const ScreenState& s);
inline std::uint32_t cell_offset(const ScreenState& s, int column, int row) {
  return static_cast<std::uint32_t>((row * s.columns + column) * 2);
}
inline std::uint16_t cell_word(std::uint8_t ch, std::uint8_t attribute) {
  return static_cast<std::uint16_t>(ch | (attribute << 8));
}

}  // namespace mrv::rt
