// The list view's geometry: client sizes to row counts and description widths, cells and the hit test at the
// table's edges, and the font metrics.
#include <gtest/gtest.h>

#include "win/views/list/list_geometry.h"

namespace mrv::views {
namespace {

// c = 7, k = 10, h = 16: the defaults stand for a variable-pitch font 7 wide and 14 high.
ListGeometry standard() { return ListGeometry{}; }

TEST(ListGeometry, ClientSizesGiveRowsAndDescriptionWidth) {
  struct Case {
    int width, height, rows, description;
  } cases[] = {
      {731, 135, 1, 38},    // the first size asked, no higher than 8 rows + 7: one row
      {731, 136, 3, 38},    // one pixel more
      {731, 279, 12, 38},
      {731, 2000, 47, 38},  // never more than 47 rows
      {600, 400, 19, 20},   // narrower: 131 pixels = 18 characters less
      {300, 400, 19, 10},   // never below 10 characters
      {1000, 400, 19, 81},  // wider: the room left of the fixed columns, less 5
  };
  for (const Case& c : cases) {
    ListGeometry g = standard();
    RESIZE_LIST_GEOMETRY(g, c.width, c.height);
    EXPECT_EQ(g.rows, c.rows) << c.width << " x " << c.height;
    EXPECT_EQ(g.description, c.description) << c.width << " x " << c.height;
    EXPECT_EQ(g.last_width, c.width);
  }
}

// Narrowing from the first size fits the whole table; widening leaves at least the status texts' 10 characters.
TEST(ListGeometry, TheStatusColumnStaysInTheWidthItWasSizedTo) {
  for (int width : {400, 615, 700}) {
    ListGeometry g = standard();
    RESIZE_LIST_GEOMETRY(g, width, 400);
    if (g.description > kListMinDescription) EXPECT_LE(GET_COLUMN_LEFT(g, 4) + GET_COLUMN_WIDTH(g, 4), width) << width;
  }
  for (int width : {900, 1200}) {
    ListGeometry g = standard();
    RESIZE_LIST_GEOMETRY(g, width, 400);
    EXPECT_LE(GET_COLUMN_LEFT(g, 4) + 10 * g.char_width, width) << width;
  }
}

TEST(ListGeometry, NarrowingStepByStepStopsAtTen) {
  ListGeometry g = standard();
  RESIZE_LIST_GEOMETRY(g, 731, 400);
  for (int width = 700; width >= 200; width -= 50) RESIZE_LIST_GEOMETRY(g, width, 400);
  EXPECT_EQ(g.description, kListMinDescription);
}

TEST(ListGeometry, CellsOfTheTable) {
  const ListGeometry g = standard();
  EXPECT_EQ(GET_LIST_CELL_RECT(g, list_cell_id(0, 0)), (win::RECT{1, 55, 71, 71}));
  EXPECT_EQ(GET_LIST_CELL_RECT(g, list_cell_id(2, 2)), (win::RECT{143, 87, 472, 103}));
  EXPECT_EQ(GET_LIST_CELL_RECT(g, list_cell_id(0, 3)), (win::RECT{473, 55, 613, 71}));
  EXPECT_EQ(GET_LIST_ROW_RECT(g, 1), (win::RECT{1, 71, 719, 87}));
  EXPECT_EQ(GET_HEADER_CELL_RECT(g, 4), (win::RECT{614, 35, 719, 51}));
  EXPECT_EQ(GET_COLUMN_LEFT(g, 5), 0);
  EXPECT_EQ(GET_COLUMN_WIDTH(g, -1), 0);
}

TEST(ListGeometry, HitTestAtTheEdges) {
  const ListGeometry g = standard();  // 14 rows: row 13 from 263 to 279
  struct Case {
    int x, y, cell;
  } cases[] = {
      {1, 55, list_cell_id(0, 0)},     {71, 60, list_cell_id(0, 0)},   {72, 60, list_cell_id(0, 1)},
      {143, 60, list_cell_id(0, 2)},   {718, 60, list_cell_id(0, 4)},  {719, 60, 0},
      {0, 60, 0},                      {10, 54, 0},                    {10, 278, list_cell_id(13, 0)},
      {10, 290, list_cell_id(13, 0)},  // the strip below the last row counts as the last row
      {10, 295, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(HIT_TEST_LIST(g, win::POINT{c.x, c.y}), c.cell) << c.x << "," << c.y;
}

TEST(ListGeometry, FontMetrics) {
  ListGeometry g;
  SET_LIST_FONT_METRICS(g, 6, 1, 13, 2);  // variable pitch
  EXPECT_EQ(g.char_width, 6);
  EXPECT_EQ(g.caps_width, 9);
  EXPECT_EQ(g.row_height, 16);
  SET_LIST_FONT_METRICS(g, 8, 0, 16, 0);  // fixed pitch
  EXPECT_EQ(g.caps_width, 8);
  EXPECT_EQ(g.row_height, 18);
}

}  // namespace
}  // namespace mrv::views
