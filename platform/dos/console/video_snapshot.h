// The text screen as the display shows it: the cells of the page the CRT controller starts at, the hardware
// cursor (where, whether shown, and whether its scan lines make an underline or a block), and whether
// attribute bit 7 blinks; in a graphics mode, a placeholder line naming the mode. The host's renderer and the
// control tool read the machine only through a snapshot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/vpc/machine.h"

namespace mrv::vpc {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

struct ScreenSnapshot {
  int columns = 80;
  int rows = 25;
  std::vector<Cell> cells;  // row by row
  bool blink = true;        // attribute bit 7 blinks; false: it selects a bright background
  bool mono = false;
  int cursor_row = 0;
  int cursor_column = 0;
  bool cursor_visible = true;
  bool cursor_block = false;  // the cursor's scan lines cover half the cell or more (an insert cursor)

  const Cell& at(int row, int column) const { return cells[static_cast<std::size_t>(row * columns + column)]; }
  bool operator==(const ScreenSnapshot&) const = default;
};

ScreenSnapshot take_snapshot(const Machine& machine);
// The screen as UTF-8 lines, trailing blanks cut.
std::string snapshot_text(const ScreenSnapshot& screen);
// Every cell as "cc/aa" in hex, a line per row.
std::string snapshot_cells(const ScreenSnapshot& screen);

}  // namespace mrv::vpc
