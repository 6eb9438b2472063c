/*
 * Scrolls and highlights the grid of name cells directly in screen memory, without going back to
 * the names. Cells are numbered down each column in turn, so cell 9 is the top of the second
 * column. The scrolls copy characters and attributes together and leave one blank cell for the
 * name that comes in. The highlight routines rewrite attributes only, and on a colour screen they
 * go through PAINT_CELL_BACKGROUND.
 */
#include "dos/mrv/dayview/name_columns.h"

#include <array>

#include "dos/mrv/dayview/rows.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/screen/main_screen.h"

namespace mrv::dos::ui {

namespace {

constexpr int kColumns = 3, kRows = 9;
using CellRun = std::array<std::uint16_t, kNameCellWidth>;

std::uint32_t offset_of(const Client& client, int column, int row) {
  // Each cell takes two bytes: on an 80-column screen, column 16 of row 13 is at (13 * 80 + 16) *
  // 2 = 2112.
  return static_cast<std::uint32_t>((row * client.rt.screen.columns + column) * 2);
}

CellRun read_cell(Client& client, int cell) {
  CellRun run{};
  for (int i = 0; i < kNameCellWidth; ++i)
    run[static_cast<std::size_t>(i)] =
        rt::READ_SCREEN_CELL(client.rt, offset_of(client, GET_NAME_COLUMN_X(cell) + i, GET_NAME_ROW_Y(cell)));
  return run;
}

void write_cell(Client& client, int cell, const CellRun& run) {
  for (int i = 0; i < kNameCellWidth; ++i)
    rt::WRITE_SCREEN_CELL(client.rt, offset_of(client, GET_NAME_COLUMN_X(cell) + i, GET_NAME_ROW_Y(cell)),
                          run[static_cast<std::size_t>(i)]);
}

void blank_cell(Client& client, int cell) {
  OutputKeeper keep(client);
  go_to(client, GET_NAME_COLUMN_X(cell), GET_NAME_ROW_Y(cell));
  client.rt.screen.attribute = client.colours.list_normal;
  rt::REPEAT_CHAR_RIGHT(client.rt, ' ', kNameCellWidth);
}

}  // namespace

void SCROLL_NAME_COLUMNS_FORWARD(Client& client) {
  // The top cells are saved first because the shift overwrites them. Cells 9 and 18 then land in 8
  // and 17, cell 0 drops out and cell 26 is left blank.
  std::array<CellRun, kColumns> tops{};
  for (int c = 0; c < kColumns; ++c) tops[static_cast<std::size_t>(c)] = read_cell(client, c * kRows);
  for (int c = 0; c < kColumns; ++c)
    for (int r = 0; r + 1 < kRows; ++r) write_cell(client, c * kRows + r, read_cell(client, c * kRows + r + 1));
  for (int c = 0; c + 1 < kColumns; ++c) write_cell(client, c * kRows + kRows - 1, tops[static_cast<std::size_t>(c + 1)]);
  blank_cell(client, kColumns * kRows - 1);
}

void SCROLL_NAME_COLUMNS_BACK(Client& client) {
  std::array<CellRun, kColumns> feet{};
  for (int c = 0; c < kColumns; ++c) feet[static_cast<std::size_t>(c)] = read_cell(client, c * kRows + kRows - 1);
  // Runs from the foot upwards so that each cell is read before it is overwritten; the saved feet
  // 8 and 17 go to 9 and 18.
  for (int c = 0; c < kColumns; ++c)
    for (int r = kRows - 1; r > 0; --r) write_cell(client, c * kRows + r, read_cell(client, c * kRows + r - 1));
  for (int c = 1; c < kColumns; ++c) write_cell(client, c * kRows, feet[static_cast<std::size_t>(c - 1)]);
  blank_cell(client, 0);
}

void PAINT_CELL_BACKGROUND(Client& client, std::uint8_t colour, int n) {
  const int row = client.rt.screen.row, column = client.rt.screen.column;
  for (int i = 0; i < n; ++i) {
    const std::uint32_t at = offset_of(client, column + i, row);
    const std::uint16_t cell = rt::READ_SCREEN_CELL(client.rt, at);
    // A plain name takes the colour's foreground too, so it stays readable on the new ground.
    std::uint8_t foreground = static_cast<std::uint8_t>((cell >> 8) & 0x0F);
    // The highlight's foreground counts as plain too, so painting the list colour back undoes an
    // earlier highlight. With a list foreground of 7 and colour 0x1F, cell 0x0741 becomes 0x1F41,
    // while 0x0C41 keeps its own foreground and becomes 0x1C41.
    if (foreground == (client.colours.list_normal & 0x0F) || foreground == (client.colours.list_highlight & 0x0F))
      foreground = colour & 0x0F;
    const std::uint8_t attribute = static_cast<std::uint8_t>(foreground | (colour & 0xF0));
    rt::WRITE_SCREEN_CELL(client.rt, at, static_cast<std::uint16_t>((cell & 0xFF) | attribute << 8));
  }
}

void HIGHLIGHT_NAME_CELL(Client& client, int cell, std::uint8_t colour) {
  OutputKeeper keep(client);
  go_to(client, GET_NAME_COLUMN_X(cell), GET_NAME_ROW_Y(cell));
  if (client.rt.screen.colour) {
    PAINT_CELL_BACKGROUND(client, colour, kNameCellWidth);
    return;
  }
  client.rt.screen.attribute = colour;
  rt::PAINT_ATTRIBUTE_RIGHT(client.rt, kNameCellWidth);
}

void MOVE_NAME_HIGHLIGHT(Client& client, int from, int to) {
  // A negative cell stands for none. The old cell is painted first, so the highlight remains when
  // both are the same.
  if (from >= 0) HIGHLIGHT_NAME_CELL(client, from, client.colours.list_normal);
  if (to >= 0) HIGHLIGHT_NAME_CELL(client, to, client.colours.list_highlight);
}

}  // namespace mrv::dos::ui
