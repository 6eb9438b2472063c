// The list view's table geometry: five columns whose widths follow the status-line font's average character
// width (the originator column a wider "caps" width for a variable-pitch font) and the description width in
// characters, rows of one row height under a header row, cells numbered 100 + row x 12 + column. A resize
// narrows or widens the description column (never below 10 characters) and fits as many rows as the height
// holds (1 for a low window, at most 47).
#pragma once

#include "platform/win/core/types.h"

namespace mrv::views {

inline constexpr int kListMaxRows = 47;
inline constexpr int kListMinDescription = 10;
inline constexpr int kListColumns = 5;
inline constexpr int kFirstListCell = 100;

struct ListGeometry {
  int rows = 14;               // ListRows
  int description = 38;        // DescriptionWidth, in average characters
  int char_width = 7;          // ListCharWidth
  int caps_width = 10;         // ListCapsWidth
  int row_height = 16;         // ListRowHeight
  int last_width = 0, last_height = 0;  // ListLastWidth, ListLastHeight
};

// The font metrics: average width, pitch (variable when bit 0 of the pitch byte is set), height and leading.
void SET_LIST_FONT_METRICS(ListGeometry& g, int average_width, int pitch_and_family, int height, int leading);

int GET_COLUMN_LEFT(const ListGeometry& g, int column);
int GET_COLUMN_WIDTH(const ListGeometry& g, int column);
// The last column whose left edge is at or left of x; 0 left of column 1.
int GET_COLUMN_AT_X(const ListGeometry& g, int x);
inline int list_cell_id(int row, int column) { return kFirstListCell + row * 12 + column; }
inline int list_cell_row(int id) { return (id - kFirstListCell) / 12; }
inline int list_cell_column(int id) { return (id - kFirstListCell) % 12; }
win::RECT GET_LIST_CELL_RECT(const ListGeometry& g, int id);
win::RECT GET_LIST_ROW_RECT(const ListGeometry& g, int row);
win::RECT GET_HEADER_CELL_RECT(const ListGeometry& g, int column);
// The cell under the point, or 0 outside the table (one row height below the last row counts as the last row).
int HIT_TEST_LIST(const ListGeometry& g, win::POINT p);

// Resizing: the description width and the row count for a client of W x H.
void RESIZE_LIST_GEOMETRY(ListGeometry& g, int width, int height);
// The widths of the fixed columns (0, 1, 3, 4) plus 10, which a wider window gives to the description.
int fixed_columns_width(const ListGeometry& g);

}  // namespace mrv::views
