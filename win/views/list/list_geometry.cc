/*
 * Turns a font's metrics and a client size into the pixel layout of a five-column table, and turns
 * points back into cells. Rectangles and the hit test are computed from the ListGeometry fields on
 * each call, so nothing has to be refreshed after a change. The font metrics must be set before a
 * resize, because the resize divides by the character width and the row height, which the setter
 * keeps at 1 and 2 or more.
 */
#include "win/views/list/list_geometry.h"

#include <algorithm>

namespace mrv::views {

void SET_LIST_FONT_METRICS(ListGeometry& g, int average_width, int pitch_and_family, int height, int leading) {
  g.char_width = std::max(1, average_width);
  // Multiplying before halving keeps the half character: 7 wide gives 21 / 2 = 10 for variable
  // pitch and 14 / 2 = 7 for fixed.
  g.caps_width = ((pitch_and_family & 1) ? 3 : 2) * g.char_width / 2;
  g.row_height = std::max(2, (height + leading + 2) & ~1);
}

int GET_COLUMN_LEFT(const ListGeometry& g, int column) {
  const int c = g.char_width, k = g.caps_width, d = g.description;
  switch (column) {
    case 0: return 1;
    case 1: return 10 * c + 2;
    case 2: return 20 * c + 3;
    case 3: return (d + 29) * c + 4;
    case 4: return (d + 29) * c + 14 * k + 5;
    default: return 0;
  }
}

int GET_COLUMN_WIDTH(const ListGeometry& g, int column) {
  const int c = g.char_width;
  switch (column) {
    case 0:
    case 1: return 10 * c;
    case 2: return (g.description + 9) * c;
    case 3: return 14 * g.caps_width;
    case 4: return 15 * c;
    default: return 0;
  }
}

int GET_COLUMN_AT_X(const ListGeometry& g, int x) {
  for (int column = kListColumns - 1; column >= 1; --column)
    if (x >= GET_COLUMN_LEFT(g, column)) return column;
  return 0;
}

namespace {

int row_top(const ListGeometry& g, int row) { return (row + 3) * g.row_height + 7; }

}  // namespace

win::RECT GET_LIST_CELL_RECT(const ListGeometry& g, int id) {
  const int row = list_cell_row(id), column = list_cell_column(id);
  const int left = GET_COLUMN_LEFT(g, column);
  return win::RECT{left, row_top(g, row), left + GET_COLUMN_WIDTH(g, column), row_top(g, row + 1)};
}

win::RECT GET_LIST_ROW_RECT(const ListGeometry& g, int row) {
  win::RECT first = GET_LIST_CELL_RECT(g, list_cell_id(row, 0));
  win::RECT last = GET_LIST_CELL_RECT(g, list_cell_id(row, kListColumns - 1));
  return win::RECT{first.left, first.top, last.right, last.bottom};
}

win::RECT GET_HEADER_CELL_RECT(const ListGeometry& g, int column) {
  const int left = GET_COLUMN_LEFT(g, column);
  return win::RECT{left, 2 * g.row_height + 3, left + GET_COLUMN_WIDTH(g, column), 3 * g.row_height + 3};
}

int HIT_TEST_LIST(const ListGeometry& g, win::POINT p) {
  const win::RECT first = GET_LIST_CELL_RECT(g, list_cell_id(0, 0));
  const win::RECT last = GET_LIST_CELL_RECT(g, list_cell_id(g.rows, kListColumns - 1));
  if (p.x < first.left || p.x >= last.right || p.y < first.top || p.y >= last.bottom) return 0;
  // The bottom limit comes from row g.rows, one past the last, so the division can give g.rows and
  // min folds that strip back. With 14 rows of 16, y = 290 gives 235 / 16 = 14, hence row 13.
  const int row = std::min((p.y - first.top) / g.row_height, g.rows - 1);
  return list_cell_id(row, GET_COLUMN_AT_X(g, p.x));
}

int fixed_columns_width(const ListGeometry& g) {
  return GET_COLUMN_WIDTH(g, 0) + GET_COLUMN_WIDTH(g, 1) + GET_COLUMN_WIDTH(g, 3) + GET_COLUMN_WIDTH(g, 4) + 10;
}

void RESIZE_LIST_GEOMETRY(ListGeometry& g, int width, int height) {
  const int c = g.char_width, h = g.row_height;
  if (g.last_width == 0 && g.last_height == 0) {
    // The whole table, the status column's 15 characters included, so that narrowing never cuts that column off.
    g.last_width = (g.description + 44) * c + 14 * g.caps_width + 17;
    g.last_height = (g.rows + 3) * h + 7;
  }
  if (width < g.last_width) {
    g.description = std::max(kListMinDescription, g.description - (g.last_width - width) / c);
  } else if (width > g.last_width) {
    const int fixed = fixed_columns_width(g);
    // At 1000 pixels with the default font, 1000 - 395 = 605 gives 86 characters, and less 5 that
    // is 81.
    if (width > fixed) g.description = std::max(kListMinDescription, (width - fixed) / c - 5);
  }
  g.last_width = width;
  g.last_height = height;
  // 3 * h + 7 is the space above row 0. With h = 16, a height of 400 leaves 345, so 21 rows fit
  // and 19 are kept.
  g.rows = height > 8 * h + 7 ? (height - (3 * h + 7)) / h - 2 : 1;
  g.rows = std::clamp(g.rows, 1, kListMaxRows);
}

}  // namespace mrv::views
