/*
 * Checks the views' geometry with hand-worked numbers. The first half needs no windows: it covers
 * slots and times, cell rectangles, item boxes, overlap columns and typed time labels, mostly as
 * tables of cases run through one loop. The second half creates real windows on a headless
 * desktop, where HelperTest records the texts set on them and the tests read back positions,
 * activation and pixels.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "store/dates/dates.h"
#include "win/views/geometry/day_layout.h"
#include "win/views/geometry/slots.h"
#include "win/views/geometry/view_helpers.h"

namespace mrv::views {
namespace {

// The values go in unchecked, so a test can build an item that runs past midnight, such as 23:00
// with 8 quarters.
ItemRecord item_at(int hour, int minute, int quarters, std::uint16_t flags = 0, std::uint16_t flags2 = 0) {
  ItemRecord r{};
  r.owner = 1;
  r.start_hour = static_cast<std::uint8_t>(hour);
  r.start_minute = static_cast<std::uint8_t>(minute);
  r.duration = static_cast<std::uint16_t>(quarters);
  r.flags = flags;
  r.flags2 = flags2;
  return r;
}

TEST(Slots, TimesAndSlotsAtTheEnds) {
  struct Case { int slot; int hour, minute; } cases[] = {
      {-1, 0, 0}, {0, 0, 0}, {1, 0, 15}, {39, 9, 45}, {95, 23, 45}, {96, 24, 0}, {97, 24, 0}, {500, 24, 0}};
  // Slot 39 is 9 hours and 3 quarters, so 9:45; slots outside 0 to 96 are held to the nearer end.
  for (const auto& c : cases) EXPECT_EQ(SLOT_TO_TIME(c.slot), make_hour_minute(c.hour, c.minute)) << c.slot;
  // Minutes round down to the quarter: 9:44 is 36 + 2 = 38.
  EXPECT_EQ(TIME_TO_SLOT(make_hour_minute(9, 44)), 38);
  EXPECT_EQ(TIME_TO_SLOT(make_hour_minute(24, 0)), 96);
  SlotMap map{};
  SET_SLOT_BIT(make_hour_minute(2, 15), map);
  SET_SLOT_BIT(make_hour_minute(24, 0), map);  // past the map: nothing
  // 2:15 is slot 9, which is bit 1 of byte 1, counting from the low bit.
  EXPECT_EQ(map.bits[1], 0x02);
  for (int b = 0; b < 12; ++b)
    if (b != 1) {
      EXPECT_EQ(map.bits[b], 0) << b;
    }
}

TEST(Slots, PointsToSlotsAndRows) {
  ViewContext view;
  win::RECT grid{0, 10, 200, 210};
  EXPECT_EQ(SLOT_AT_Y(view, 10, grid, 8, 4), 32);
  EXPECT_EQ(SLOT_AT_Y(view, 30, grid, 8, 4), 36);
  // Two quarters to a 20-pixel row: 25 pixels below the top is 2 whole quarters past slot 32, so
  // 34.
  EXPECT_EQ(SLOT_AT_Y(view, 35, grid, 8, 2), 34);
  EXPECT_EQ(SLOT_AT_Y(view, 5000, grid, 20, 4), 96);
  EXPECT_EQ(SLOT_AT_Y(view, -500, grid, 0, 4), 0);
  view.monthly_view_open = true;  // rows of 16
  // Sixteen pixels down is exactly one monthly row; with 20-pixel rows the answer would still be
  // 0.
  EXPECT_EQ(SLOT_AT_Y(view, 26, grid, 0, 1), 1);
  EXPECT_EQ(ROW_AT_Y(view, {5, 45}, grid, 5, 0), 1);  // list rows stay at CellHeight
  // Here 85 pixels down is row 4, which is refused, while the 65 pixels of the next check fall in
  // row 3, which is accepted.
  EXPECT_EQ(ROW_AT_Y(view, {5, 95}, grid, 5, 1), -1);
  EXPECT_EQ(ROW_AT_Y(view, {5, 75}, grid, 5, 1), 3);
}

TEST(Slots, CellRectangles) {
  ViewContext view;
  win::RECT area{10, 20, 210, 420};  // w = 200
  // For the two-pixel gaps: 24 % of 200 is 48, so the second cell of type 2 starts at 58 and the
  // first ends at 56. Rows are 20 pixels apart and end 19 below their top, so row 2 runs from 60
  // to 79; the whole-height row keeps the area's own bottom.
  struct Case { int type, column, row; win::RECT want; } cases[] = {
      {1, 0, 0, {10, 20, 60, 39}},      // the time column
      {1, 1, 2, {62, 60, 208, 79}},     // the item area
      {1, 5, 0, {10, 20, 208, 39}},
      {2, 0, 0, {10, 20, 56, 39}},      // 0-24 %
      {2, 1, 0, {58, 20, 199, 39}},     // 24-95 %, one pixel wider
      {2, 2, 0, {200, 20, 208, 39}},
      {3, 0, 1, {10, 40, 199, 59}},     // 0-95 %, one pixel wider
      {3, 1, 0, {200, 20, 208, 39}},
      {1, 1, kWholeHeightRow, {62, 20, 208, 420}},
  };
  for (const auto& c : cases) {
    win::RECT out{};
    GET_GRID_CELL_RECT(view, area, out, c.type, c.column, c.row);
    EXPECT_EQ(out, c.want) << c.type << "/" << c.column << "/" << c.row;
  }
}

// A grid of 8:00 to 18:00 in rows of an hour, 20 pixels each.
constexpr win::RECT kGrid{100, 0, 500, 200};
constexpr int kFirstHour = 8;

TEST(ItemBox, AtTheVisibleEndsAndCut) {
  ViewContext view;
  std::vector<SlotMap> rows(2);
  // The 9:00 item starts 4 quarters below 8:00, so its top is 20 - 1 = 19 and its bottom 40; its
  // left edge is 100 plus the 3 pixels of column 0. The 18:00 item would reach 220 and is cut to
  // 200.
  struct Case { ItemRecord item; int result; win::RECT box; } cases[] = {
      {item_at(9, 0, 4), 1, {103, 19, 500, 40}},
      {item_at(18, 0, 4), 1 | 4, {103, 199, 500, 200}},  // starting at the visible end: one pixel
      {item_at(7, 0, 4), 1 | 2, {103, 0, 500, 0}},       // ending at the first hour: no height, cut at the top
      {item_at(6, 0, 4), 0, {}},
      {item_at(18, 15, 4), 0, {}},
  };
  for (const auto& c : cases) {
    // Starts out filled, so the cases with result 0 also prove that the box is cleared.
    win::RECT out{1, 1, 1, 1};
    EXPECT_EQ(PLACE_ITEM_BOX(view, kGrid, kFirstHour, 4, c.item, 1, 0, rows, out), c.result);
    EXPECT_EQ(out, c.box);
  }
  win::RECT out{};
  // Past midnight the run stops at 24:00.
  EXPECT_EQ(PLACE_ITEM_BOX(view, kGrid, 20, 4, item_at(23, 0, 8), 1, 0, rows, out), 1);
  // 23:00 is 12 quarters below 20:00, giving 60 - 1 = 59; the 8 quarters shrink to 4, so the
  // bottom is 80 and not 100.
  EXPECT_EQ(out, (win::RECT{103, 59, 500, 80}));
  view.print_mode = true;
  PLACE_ITEM_BOX(view, kGrid, kFirstHour, 4, item_at(9, 0, 4), 2, 1, rows, out);
  EXPECT_EQ(out, (win::RECT{310, 19, 490, 40}));  // column 1 of 2, 10 pixels in on each side
}

// The columns are listed by position in items, left-out ones included; used is the expected
// columns_used.
struct LayoutCase {
  const char* name;
  std::vector<ItemRecord> items;
  bool daily = true;
  bool print = false;
  std::vector<int> columns;  // 127 = not placed
  int used;
};

TEST(DayLayout, OverlapColumns) {
  // In slots, a covers 36 to 43 and b 40 to 43. The item beside a ends at slot 37, so it fits
  // above b in column 1; the one at 10:30 meets both and needs column 2.
  const ItemRecord a = item_at(9, 0, 8), b = item_at(10, 0, 4), c_beside_a = item_at(9, 0, 2),
                   c_overlapping_both = item_at(10, 30, 2);
  std::vector<ItemRecord> nine;
  for (int i = 0; i < 9; ++i) nine.push_back(item_at(9, 0, 4));
  ItemRecord deleted = item_at(9, 0, 4, kItemDeleted);
  // Some cases turn on a single slot. In "95 as 96" the item at 23:45 needs slot 95, which would
  // be free in column 0 if the duration were used as read. In "past midnight" the 12 quarters from
  // 23:00 must not wrap round, so slot 0 stays free and both items share column 0.
  std::vector<LayoutCase> cases = {
      {"two overlapping", {a, b}, true, false, {0, 1}, 2},
      {"a third beside the first only", {a, b, c_beside_a}, true, false, {0, 1, 1}, 2},
      {"a third overlapping both", {a, b, c_overlapping_both}, true, false, {0, 1, 2}, 3},
      {"the ninth unplaced", nine, true, false, {0, 1, 2, 3, 4, 5, 6, 7, 127}, 8},
      {"deleted left out", {deleted, b}, true, false, {127, 0}, 1},
      {"all day first on the left half", {item_at(0, 0, 96)}, true, false, {0}, 2},
      {"95 as 96", {item_at(0, 0, 95), item_at(23, 45, 1)}, true, false, {0, 1}, 2},
      {"all day outside the daily view", {item_at(0, 0, 96)}, false, false, {0}, 1},
      {"past midnight stops at 96", {item_at(23, 0, 12), item_at(0, 0, 1)}, true, false, {0, 0}, 1},
      {"declined on screen", {item_at(9, 0, 4, kItemDeclined), b}, true, false, {0, 0}, 1},
      {"declined on paper", {item_at(9, 0, 4, kItemDeclined), a}, true, true, {127, 0}, 1},
      {"notice on paper", {item_at(9, 0, 4, kItemNotice), a}, true, true, {127, 0}, 1},
      {"fyi on paper", {item_at(9, 0, 4, 0, kItem2Fyi), a}, true, true, {127, 0}, 1},
  };
  for (const auto& c : cases) {
    ViewContext view;
    view.daily_view_open = c.daily;
    view.print_mode = c.print;
    DayLayout layout;
    EXPECT_EQ(LAYOUT_DAY_ITEMS(view, c.items, layout, 8), static_cast<int>(c.items.size())) << c.name;
    for (std::size_t i = 0; i < c.columns.size(); ++i) EXPECT_EQ(layout.column[i], c.columns[i]) << c.name << i;
    EXPECT_EQ(layout.columns_used, c.used) << c.name;
  }
}

// The second run reuses the same layout, so it also shows that the first run's kNotPlaced is
// cleared.
TEST(DayLayout, WeeklyViewLeavesOutCopiesWithoutTheSetting) {
  ViewContext view;
  view.weekly_view_open = true;
  view.weekly_fyi = false;
  DayLayout layout;
  std::vector<ItemRecord> items{item_at(9, 0, 4, 0, kItem2Fyi)};
  LAYOUT_DAY_ITEMS(view, items, layout, 8);
  EXPECT_EQ(layout.column[0], kNotPlaced);
  view.weekly_fyi = true;
  LAYOUT_DAY_ITEMS(view, items, layout, 8);
  EXPECT_EQ(layout.column[0], 0);
}

TEST(DayLayout, BoxesWidenOverFreeColumnsAndTheRecordStaysAsRead) {
  ViewContext view;
  view.daily_view_open = true;
  // These take columns 0, 1, 0 and 2: the 11:00 item begins as the first one ends, and the all-day
  // item finds columns 0 and 1 busy.
  const std::vector<ItemRecord> items{item_at(9, 0, 8), item_at(9, 0, 2), item_at(11, 0, 4), item_at(0, 0, 95)};
  DayLayout layout;
  LAYOUT_DAY_ITEMS(view, items, layout, 8);
  ASSERT_EQ(layout.columns_used, 3);
  win::RECT out{};
  // The 11:00 item took column 0 (free there) and widens over columns 1 but not 2 (the all-day item).
  ASSERT_EQ(layout.column[2], 0);
  PLACE_ITEM_BOX(view, kGrid, kFirstHour, 4, items[2], 3, 0, layout.column_rows, out);
  EXPECT_EQ(out.left, 103);
  // Column 2 is where widening stops, so the right edge is 100 + 800 / 3 = 366 in whole pixels.
  EXPECT_EQ(out.right, 100 + 2 * 400 / 3);
  EXPECT_EQ(items[3].duration, 95);
  EXPECT_EQ(laid_out_quarters(items[3]), 96);
  // An all-day item alone spans the left half.
  std::vector<ItemRecord> alone{item_at(0, 0, 96)};
  LAYOUT_DAY_ITEMS(view, alone, layout, 8);
  PLACE_ITEM_BOX(view, kGrid, kFirstHour, 4, alone[0], layout.columns_used, 0, layout.column_rows, out);
  // Two columns are reported for the lone item, so its right edge is 100 + 400 / 2 = 300.
  EXPECT_EQ(out, (win::RECT{103, 0, 300, 200}));
}

// Three items lie beyond the 47 entries of the layout's arrays; they must raise the count without
// being written there.
TEST(DayLayout, ItemsPastTheTableAreCountedNotLaidOut) {
  ViewContext view;
  std::vector<ItemRecord> items;
  for (int i = 0; i < 50; ++i) items.push_back(item_at(i % 24, 0, 1));
  DayLayout layout;
  EXPECT_EQ(LAYOUT_DAY_ITEMS(view, items, layout, 8), 50);
}

// The leading blank brings a one-digit hour to two places, and the suffix is cut to its first
// letter. With off set, the hour and that letter become blanks. The size includes the closing
// zero, so 5 just holds "9:30".
TEST(TimeLabels, NormalizedInPlace) {
  struct Case { bool off; const char* in; std::size_t size; const char* want; } cases[] = {
      {false, "9:30 am", 16, " 9:30 A"},
      {true, "9:30 pm", 16, "  :30  "},
      {false, "10:00", 16, "10:00"},
      {true, "14:45", 16, "  :45"},
      {false, "noon", 16, "NOON"},     // no separator: no blanks
      {false, "9:30", 5, "9:30"},      // no room left for the blank
  };
  for (const auto& c : cases) {
    char text[32] = {};
    std::strcpy(text, c.in);
    NORMALIZE_TYPED_TIME(c.off, text, c.size, ':');
    EXPECT_STREQ(text, c.want) << c.in;
  }
}

}  // namespace
}  // namespace mrv::views

#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"

namespace mrv::views {
namespace {

// Null except while a HelperTest body runs, so the window procedure records nothing during set-up
// or destruction.
thread_local std::vector<std::string>* texts_set = nullptr;

// Notes each text and still passes the message on, so the window really takes it.
win::LRESULT NOTINGPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_SETTEXT && texts_set) texts_set->push_back(win::ParamPtr<const char>(lParam));
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

class HelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::WNDCLASS wc;
    wc.lpfnWndProc = NOTINGPROC;
    wc.lpszClassName = "Noting";
    wc.hbrBackground = win::HBRUSH(win::GetStockObject(win::WHITE_BRUSH));
    win::RegisterClass(&wc);
    main = win::CreateWindow("Noting", "main", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE, 0, 0, 400, 300,
                             win::HWND{}, win::HMENU{}, win::HINSTANCE{}, 0);
    desk.settle();
    // Set only after the main window exists and the desktop has settled, which keeps texts from
    // set-up out of the record.
    texts_set = &set;
  }
  // Must be cleared here: set is declared after desk and so is destroyed before it, and a late
  // message would otherwise write to a dead vector.
  void TearDown() override { texts_set = nullptr; }
  win::HWND child(int id, int x, int y) {
    // For a child window the menu argument carries the control's id, by which the helpers find it.
    return win::CreateWindow("Noting", "text", win::WS_CHILD | win::WS_VISIBLE, x, y, 40, 20, main,
                             win::HMENU(static_cast<win::WORD>(id)), win::HINSTANCE{}, 0);
  }
  win::HeadlessDesktop desk;
  win::HWND main;
  std::vector<std::string> set;
};

TEST_F(HelperTest, MovingAndRepaintingControls) {
  win::HWND c = child(300, 10, 20);
  MOVE_DLG_ITEM_BY(main, 300, 5, -4);
  win::RECT r{};
  win::GetWindowRect(c, &r);
  win::POINT corner{r.left, r.top};
  // GetWindowRect answers in screen coordinates; converted to the main window's, the corner is 10
  // + 5 = 15 and 20 - 4 = 16.
  win::ScreenToClient(main, &corner);
  EXPECT_EQ(corner.x, 15);
  EXPECT_EQ(corner.y, 16);
  EXPECT_EQ(r.right - r.left, 40);
  child(302, 60, 20);  // owner-drawn: its text is set again
  REPAINT_DLG_CONTROL(main, 302, true);
  EXPECT_EQ(set, std::vector<std::string>{"text"});
  REPAINT_DLG_CONTROL(main, 300, true);  // any other is only invalidated
  // The count is still 1, so the call for control 300 set no text.
  EXPECT_EQ(set.size(), 1u);
}

// The popup owned by main makes the answer false, whereas an active window without an owner leaves
// it true.
TEST_F(HelperTest, TheMainWindowInFrontUnlessADialogOfItIs) {
  win::SetActiveWindow(main);
  EXPECT_TRUE(MAIN_WINDOW_IN_FRONT(main));
  win::HWND owned = win::CreateWindow("Noting", "dialog", win::WS_POPUP | win::WS_VISIBLE, 50, 50, 100, 80, main,
                                      win::HMENU{}, win::HINSTANCE{}, 0);
  win::SetActiveWindow(owned);
  EXPECT_FALSE(MAIN_WINDOW_IN_FRONT(main));
  win::HWND other = win::CreateWindow("Noting", "other", win::WS_POPUP | win::WS_VISIBLE, 50, 50, 100, 80,
                                      win::HWND{}, win::HMENU{}, win::HINSTANCE{}, 0);
  win::SetActiveWindow(other);
  EXPECT_TRUE(MAIN_WINDOW_IN_FRONT(main));
}

TEST_F(HelperTest, CellsFillOnePixelLowerAndRowLinesCrossTheArea) {
  win::HDC dc = win::GetDC(main);
  ViewContext view;
  win::HBRUSH red = win::CreateSolidBrush(win::RGB(255, 0, 0));
  FILL_CELL(dc, {10, 10, 30, 20}, red);
  // Rows are 20 pixels high, so the last line of row 1 is 100 + 2 * 20 - 1 = 139.
  DRAW_ROW_LINE(view, dc, {0, 100, 200, 300}, 1);  // the bottom of row 1: y = 139
  win::DeleteObject(red);
  win::ReleaseDC(main, dc);
  EXPECT_EQ(desk.pixel(main, {15, 20}), win::RGB(255, 0, 0));
  EXPECT_NE(desk.pixel(main, {15, 21}), win::RGB(255, 0, 0));
  EXPECT_EQ(desk.pixel(main, {5, 139}), win::RGB(0, 0, 0));
  EXPECT_EQ(desk.pixel(main, {190, 139}), win::RGB(0, 0, 0));
}

}  // namespace
}  // namespace mrv::views
