/*
 * Drives grid windows on a headless desktop and judges them by the pixels they paint and the
 * messages their parent receives. The fixture installs month grid data that points at its own
 * dates and titles, then creates a parent whose procedure records what the grids tell it. A test
 * changes a date, repaints or clicks, and reads back colours or messages. The data stays installed
 * until the windows are gone. The default month is February 2026, which begins on a Sunday, so day
 * d lies in row (d - 1) / 7 + 1, column (d - 1) % 7.
 */
#include "win/views/month_grid/month_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"
#include "win/views/month_grid/packed_date.h"

namespace mrv::views {
namespace {

using win::COLORREF;
using win::RGB;
// The colours by role: dark red boxes the selected date, grey today, navy the other days of the
// shown month; yellow shows the day-title days.
constexpr COLORREF kDarkRed = RGB(128, 0, 0), kNavy = RGB(0, 0, 128), kGrey = RGB(128, 128, 128),
                   kYellow = RGB(255, 255, 0);

DosDate date(int y, int m, int d) {
  DosDate r{};
  r.year = static_cast<std::uint16_t>(y);
  r.month = static_cast<std::uint8_t>(m);
  r.day = static_cast<std::uint8_t>(d);
  return r;
}

struct Recorded {
  win::UINT message;
  win::WPARAM wParam;
  win::LPARAM lParam;
};
// A window procedure is a plain function, so it reaches the running fixture through this pointer
// and pick_answer. While it is null, messages are not kept.
thread_local std::vector<Recorded>* recorded = nullptr;
thread_local win::WORD pick_answer = 0;

// Answers the pick question through the pointer carried in wParam and leaves it out of the record,
// so tests count just the date and command messages.
win::LRESULT PARENTPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == MSG_QUERY_PICK_AT_PRESS) {
    *win::ParamPtr<win::WORD>(wParam) = pick_answer;
    return 0;
  }
  if (recorded && (message == MSG_SET_DATE || message == win::WM_COMMAND))
    recorded->push_back({message, wParam, lParam});
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

class MonthGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    register_month_grid_classes(win::HINSTANCE{}, win::HBRUSH(win::GetStockObject(win::LTGRAY_BRUSH)),
                                win::HCURSOR{});
    win::WNDCLASS wc;
    wc.lpfnWndProc = PARENTPROC;
    wc.lpszClassName = "GridParent";
    wc.hbrBackground = win::HBRUSH(win::GetStockObject(win::LTGRAY_BRUSH));
    win::RegisterClass(&wc);
    // The data holds pointers, so a test that assigns selected or today changes what the next
    // paint shows without installing anything again.
    data.selected_date = &selected;
    data.today = &today;
    data.titles = &titles;
    set_month_grid_data(&data);
    recorded = &messages;
    parent = win::CreateWindow("GridParent", "", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 400, 300, win::HWND{},
                               win::HMENU{}, win::HINSTANCE{}, 0);
  }
  void TearDown() override {
    // This destroys the child grids too. A dying grid lowers data.instances and drops its cells,
    // so the data must still be installed here.
    win::DestroyWindow(parent);
    set_month_grid_data(nullptr);
    recorded = nullptr;
    pick_answer = 0;
  }
  // Creates a child of seven columns by seven rows, the letter row included, so cell_w and cell_h
  // become the grid's own cell size. An id above 2000 takes the base class, a lower one the
  // superclass, which puts both procedures under test.
  win::HWND grid(int id, int x, int cell_w, int cell_h) {
    win::HWND g = win::CreateWindow(id > 2000 ? "BaseCalendarClass" : "CalendarClass", "",
                                    win::WS_CHILD | win::WS_VISIBLE, x, 0, 7 * cell_w, 7 * cell_h, parent,
                                    win::HMENU(static_cast<win::WORD>(id)), win::HINSTANCE{}, 0);
    desk.settle();
    return g;
  }
  // The middle of the cell's box.
  COLORREF cell(win::HWND g, int col, int row, int w = 20, int h = 14) {
    // Three pixels in from the cell's top left corner: column 2, row 2 of 20 by 14 cells is read
    // at (43, 31).
    return desk.pixel(g, {col * w + 3, row * h + 3});
  }
  // Searches the cell's inside for one pixel of the colour, since where a digit's strokes fall
  // depends on the font. The first pixel row is left out because the box of the cell above reaches
  // into it.
  bool has_colour(win::HWND g, int col, int row, COLORREF want, int w = 20, int h = 14) {
    win::Surface s = desk.picture(g);
    for (int y = row * h + 1; y < (row + 1) * h; ++y)
      for (int x = col * w + 1; x < (col + 1) * w - 1; ++x)
        if (s.pixel(x, y) == want) return true;
    return false;
  }

  win::HeadlessDesktop desk;
  MonthGridData data;
  DosDate selected = date(2026, 2, 10), today = date(2026, 2, 20);
  std::array<MonthTitleRow, 31> titles{};
  std::vector<Recorded> messages;
  win::HWND parent;
};

TEST(MonthGridCells, DatesOfCellsAndTheWalk) {
  // February 2026 begins on a Sunday: day 1 top left, no previous-month days, four rows exactly.
  DosDate first = date(2026, 2, 1);
  EXPECT_EQ(grid_cell_date(first, 1, 0), date(2026, 2, 1));
  EXPECT_EQ(grid_cell_date(first, 4, 6), date(2026, 2, 28));
  EXPECT_EQ(grid_cell_date(first, 5, 0), date(2026, 3, 1));
  GridCellWalk walk = start_grid_walk(first);
  EXPECT_EQ(walk.phase, GridPhase::kShownMonth);
  // Day 1 moved on 28 times passes 28 February and lands on 1 March.
  for (int i = 0; i < 28; ++i) NEXT_GRID_CELL_DATE(walk);
  EXPECT_EQ(walk.phase, GridPhase::kNextMonth);
  EXPECT_EQ(walk.day, 1);
  // March 2026 begins on a Sunday too; January 2026 on a Thursday: 28 December in the first cell.
  walk = start_grid_walk(date(2026, 1, 1));
  EXPECT_EQ(walk.phase, GridPhase::kPreviousMonth);
  EXPECT_EQ(walk.day, 28);
  EXPECT_EQ(grid_cell_date(date(2026, 1, 1), 1, 0), date(2025, 12, 28));
  // Day 1 of a month starting in column 4 is at 4 x 20 = 80. Day 4 has index 4 + 4 - 1 = 7, the
  // first cell of row 2, so its top is 2 x 14 = 28.
  EXPECT_EQ(GRID_CELL_X(4, 1, 20), 80);
  EXPECT_EQ(GRID_CELL_Y(4, 4, 14), 28);
  // From 31 December the next month must carry into 2027 and begin at day 1, not 31.
  EXPECT_EQ(grid_shown_month(2001, date(2026, 12, 31)), date(2027, 1, 1));
  EXPECT_EQ(grid_shown_month(1000, date(2026, 12, 31)), date(2026, 12, 1));
}

TEST_F(MonthGridTest, BoxesOfSelectedTodayAndMonthOnlyInTheMainGrid) {
  win::HWND main = grid(kThisMonthGrid, 0, 20, 14);
  win::HWND next = grid(kNextMonthGrid, 200, 20, 14);
  // 10 February (Tuesday) in row 2; 20 February (Friday) in row 3; 1 March in row 5 (grey, no box).
  EXPECT_EQ(cell(main, 2, 2), kDarkRed);
  EXPECT_EQ(cell(main, 5, 3), kGrey);
  EXPECT_EQ(cell(main, 0, 1), kNavy);
  EXPECT_NE(cell(main, 0, 5), kNavy);
  // The next month's grid (March) draws no boxes, even on its days.
  for (int row = 1; row <= 6; ++row) EXPECT_NE(cell(next, 3, row), kNavy) << row;
  // 4 March is a Wednesday, column 3 of row 1 in the March grid, so a box for today would cover
  // the point read below.
  today = date(2026, 3, 4);
  win::InvalidateRect(next, nullptr, win::TRUE);
  EXPECT_NE(cell(next, 3, 1), kGrey);
  // Row 2, column 2 starts at (40, 28). The box begins one pixel lower and its exclusive bottom is
  // 28 + 14 + 1 = 43, so its last pixel row, 42, already belongs to row 3.
  EXPECT_EQ(data.selected_cell, (win::RECT{40, 29, 59, 43}));
  // A common February starting on Sunday fills four rows; the last two show March without boxes.
  for (int col = 0; col < 7; ++col) {
    EXPECT_NE(cell(main, col, 5), kNavy) << col;
    EXPECT_NE(cell(main, col, 6), kNavy) << col;
    EXPECT_EQ(cell(main, col, 4), kNavy) << col;  // 22 to 28 February
  }
}

// August 2026 fills six rows; its row 6 boxes reach one pixel below the row. Moving to February (four rows) must
// wipe that pixel row too.
TEST_F(MonthGridTest, AMoveFromASixRowMonthLeavesNoLineUnderTheLastRow) {
  // Four spare pixels under the cells: 102 / 7 is still 14, so the box line at y = 98 falls inside
  // the window.
  win::HWND g = win::CreateWindow("CalendarClass", "", win::WS_CHILD | win::WS_VISIBLE, 0, 0, 7 * 20, 7 * 14 + 4,
                                  parent, win::HMENU(static_cast<win::WORD>(kThisMonthGrid)), win::HINSTANCE{}, 0);
  selected = date(2026, 8, 10);
  win::InvalidateRect(g, nullptr, win::TRUE);
  desk.settle();
  ASSERT_EQ(desk.pixel(g, {3, 6 * 14 + 3}), kNavy) << "30 August in row 6";
  ASSERT_EQ(desk.pixel(g, {3, 7 * 14}), kNavy) << "its box's last pixel row";
  selected = date(2026, 2, 10);
  // The test asks for no erasing here, so wiping the strip is left to the grid.
  win::SendMessage(g, MSG_MONTH_GRID_UPDATE, 0, 0);
  desk.settle();
  for (int x : {1, 3, 10, 60, 130}) EXPECT_NE(desk.pixel(g, {x, 7 * 14}), kNavy) << x;
}

TEST_F(MonthGridTest, HolidaysYellowInBothGrids) {
  // March 2026 begins on a Sunday, April on a Wednesday: 29 to 31 March lead the April grid.
  selected = date(2026, 3, 10);
  // Titles are indexed by day - 1 of the selected month, March. 31 March is column 2 of row 5 in
  // its own grid and column 2 of row 1 in April's, which must use the same titles for its leading
  // days.
  titles[0].flags = kMarkDayMark;      // 1 March
  titles[30].flags = kMarkSpecialDay;  // 31 March
  win::HWND main = grid(kThisMonthGrid, 0, 20, 14);
  win::HWND next = grid(kNextMonthGrid, 200, 20, 14);
  EXPECT_TRUE(has_colour(main, 0, 1, kYellow));
  EXPECT_TRUE(has_colour(main, 2, 5, kYellow));
  EXPECT_TRUE(has_colour(next, 2, 1, kYellow));
  EXPECT_FALSE(has_colour(main, 1, 5, kYellow));  // 30 March
  EXPECT_FALSE(has_colour(next, 1, 1, kYellow));
}

TEST_F(MonthGridTest, PressAndReleaseOnOneCellPicks) {
  win::HWND main = grid(kThisMonthGrid, 0, 20, 14);
  desk.press(main, {4 * 20 + 5, 3 * 14 + 5});  // 19 February
  desk.release(main, {4 * 20 + 5, 3 * 14 + 5});
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].message, MSG_SET_DATE);
  // The date arrives packed: 19 February 2026 is 0x07EA0213. It comes before the command, so a
  // parent acting on the command already has it.
  EXPECT_EQ(UNPACK_DATE(messages[0].lParam), date(2026, 2, 19));
  EXPECT_EQ(messages[1].message, win::WM_COMMAND);
  EXPECT_EQ(messages[1].wParam, kThisMonthGrid);
  EXPECT_EQ(win::HIWORD(static_cast<win::DWORD>(messages[1].lParam)), 1);
  EXPECT_EQ(win::LOWORD(static_cast<win::DWORD>(messages[1].lParam)), static_cast<win::WORD>(main));
}

TEST_F(MonthGridTest, ReleaseOnAnotherCellPicksNothingAndTheLetterRowIsIgnored) {
  win::HWND main = grid(kThisMonthGrid, 0, 20, 14);
  desk.press(main, {4 * 20 + 5, 3 * 14 + 5});
  EXPECT_TRUE(data.pressed_flag);
  desk.release(main, {5 * 20 + 5, 3 * 14 + 5});
  EXPECT_TRUE(messages.empty());
  // The release clears the flag even when it picks nothing, so an old press cannot pair with a
  // later release.
  EXPECT_FALSE(data.pressed_flag);
  desk.click(main, {25, 5});
  EXPECT_TRUE(messages.empty());
}

TEST_F(MonthGridTest, ANonzeroAnswerPicksAtThePress) {
  win::HWND main = grid(kThisMonthGrid, 0, 20, 14);
  // The press below gets no release, so the date can have come from the press alone.
  pick_answer = 1;
  desk.press(main, {1 * 20 + 5, 1 * 14 + 5});
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(UNPACK_DATE(messages[0].lParam), date(2026, 2, 2));
}

TEST_F(MonthGridTest, LeftoverPixelsPickTheLastColumn) {
  // 7 x 20 + 6 pixels: a press in the leftover strip is in column 6, not the next row's column 0.
  win::HWND g = win::CreateWindow("CalendarClass", "", win::WS_CHILD | win::WS_VISIBLE, 0, 0, 146, 98, parent,
                                  win::HMENU(kThisMonthGrid), win::HINSTANCE{}, 0);
  desk.settle();
  // 143 / 20 gives 7, one past the last column, and has to be held at 6.
  desk.click(g, {143, 1 * 14 + 5});
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(UNPACK_DATE(messages[0].lParam), date(2026, 2, 7));
}

TEST_F(MonthGridTest, KeysPostCommandsToTheParent) {
  win::HWND main = grid(kThisMonthGrid, 0, 20, 14);
  win::SetFocus(main);
  struct Case { win::UINT key; int command; } cases[] = {
      {win::VK_HOME, 509}, {win::VK_LEFT, 510}, {win::VK_UP, 507}, {win::VK_RIGHT, 511},
      {win::VK_DOWN, 508}, {win::VK_RETURN, 1}};
  for (const auto& c : cases) {
    messages.clear();
    desk.key(c.key);
    ASSERT_EQ(messages.size(), 1u) << c.key;
    EXPECT_EQ(messages[0].wParam, kThisMonthGrid);
    EXPECT_EQ(win::HIWORD(static_cast<win::DWORD>(messages[0].lParam)), c.command);
  }
  // Without this answer a dialog would take the arrows and Enter for itself.
  EXPECT_EQ(win::SendMessage(main, win::WM_GETDLGCODE, 0, 0), win::DLGC_WANTALLKEYS);
}

TEST_F(MonthGridTest, TwoGridsOfDifferentSizesKeepTheirOwnCells) {
  win::HWND small = grid(kThisMonthGrid, 0, 20, 14);
  win::HWND large = win::CreateWindow("BaseCalendarClass", "", win::WS_CHILD | win::WS_VISIBLE, 150, 0, 7 * 30,
                                      7 * 20, parent, win::HMENU(2001), win::HINSTANCE{}, 0);
  desk.settle();
  EXPECT_EQ(data.cells[static_cast<win::WORD>(small)].width, 20);
  EXPECT_EQ(data.cells[static_cast<win::WORD>(large)].width, 30);
  EXPECT_EQ(cell(small, 2, 2), kDarkRed);  // still drawn with its own cells
  // The point (45, 33) is column 2, row 2 in 20 by 14 cells. With the large grid's 30 by 20 cells
  // it would be column 1, row 1, and pick 2 February.
  desk.click(small, {2 * 20 + 5, 2 * 14 + 5});
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(UNPACK_DATE(messages[0].lParam), date(2026, 2, 10));
  EXPECT_EQ(data.instances, 2);
  win::DestroyWindow(large);
  EXPECT_EQ(data.instances, 1);
  // Uses count, because operator[] would insert the very entry whose absence is tested.
  EXPECT_EQ(data.cells.count(static_cast<win::WORD>(large)), 0u);
}

}  // namespace
}  // namespace mrv::views
