/*
 * Works out the daily view's rectangles, first hour and working slots from plain numbers, and
 * draws the work shading and the busy strip from them; nothing is kept between calls.
 * LAYOUT_DAILY_VIEW measures in from the client's edges, with cut_to_rows trimming each pane to
 * its rows. The slots of DAILY_WORKING_SLOTS go into FILL_WORK_ROW row by row. DRAW_BUSY_STRIP and
 * BUSY_OUTSIDE_STRIP must be given the same width and first hour, or the arrows would disagree
 * with the bar.
 */
#include "win/views/daily/daily_layout.h"

#include <algorithm>

#include "platform/win/win16.h"
#include "win/views/geometry/slots.h"

namespace mrv::views {
namespace {

win::RECT at(int x, int y, int width, int height) { return win::RECT{x, y, x + width, y + height}; }

// Label, header and count 16 above the pane, the scroll bar at its right edge.
void place_list_pane(DailyPaneRects& p, int x, int y, int width, int height) {
  // With x 0 and width 200 the label takes 0 to 48, the header 48 to 184, the count 184 to 215 and
  // the scroll bar 199 to 215. The scroll bar covers the pane's last pixel column, so that their
  // borders fall together.
  p.pane = at(x, y, width, height);
  int label = width * 24 / 100;
  p.label = at(x, y - 16, label, 16);
  p.header = at(x + label, y - 16, width - label - 16, 16);
  p.count = at(x + width - 16, y - 16, 31, 16);
  p.scroll = at(x + width - 1, y, 16, height);
}

}  // namespace

// 407 pixels with rows of 20 give 401: twenty rows and the closing line. An exact multiple comes
// out one pixel higher than it went in (400 gives 401). A cell height of 0 or less returns the
// height uncut and avoids the division by zero.
int cut_to_rows(int height, int cell_height) {
  if (cell_height <= 0) return height;
  return height - height % cell_height + 1;
}

DailyLayout LAYOUT_DAILY_VIEW(const DailyLayoutInput& in) {
  DailyLayout out;
  const win::RECT& c = in.client;
  // The left edge of the right column; the appointment side is measured back from it and its
  // scroll bar ends 3 pixels short of it.
  const int e = c.right - in.navigator_width - 2;
  const int x = c.left + 2, w = e - 20, y0 = c.top + in.toolbar_height + 17;
  const int h = cut_to_rows(c.bottom - y0 - 19, in.cell_height);
  DailyPaneRects& a = out.appointments;
  a.pane = at(x, y0, w, h);
  a.label = at(x, y0 - 16, in.time_column_width + 1, 16);
  a.header = at(x + in.time_column_width + 1, y0 - 16, w - 16 - in.time_column_width - 1, 16);
  a.count = at(x + w - 16, y0 - 16, 31, 16);
  a.scroll = at(x + w - 1, y0, 16, h);

  const int sy = c.bottom - 18;
  out.status = at(x, sy, w + 16, 17);
  out.left_arrow = at(x + 1, sy + 1, 13, 15);
  // One pixel inside the status frame: 13 for the left arrow, w - 12 for the bar, 13 for the right
  // arrow, ending at x + w + 15 where the frame ends at x + w + 16.
  out.busy_bar = at(x + 14, sy + 1, w - 12, 15);
  out.right_arrow = at(out.busy_bar.right, sy + 1, 13, 15);
  // The three drag fields lie over the busy bar's place and share it 9 : 3 : 8. Each division
  // rounds down, so 392 pixels become 176, 58 and 156, with 2 left over at the right.
  const int drag = w + 12;
  out.drag_owner = at(x, sy + 1, drag * 9 / 20, 15);
  out.drag_date = at(out.drag_owner.right, sy + 1, drag * 3 / 20, 15);
  out.drag_times = at(out.drag_date.right, sy + 1, drag * 8 / 20, 15);

  out.navigator = win::POINT{e, c.bottom - 19 - in.navigator_height - 2};
  out.banner = at(e, out.navigator.y - 16, in.navigator_width, 16);

  const int x2 = e + 1, w2 = c.right - e - 20;
  const int avail = c.bottom - y0 - 19 - (in.navigator_height + 16);
  // An entries value can match at most one of the two constants, so at least one pane is shown; a
  // hidden pane keeps its empty rectangles.
  out.tasks.shown = in.entries != kDailyENotesOnly;
  out.messages.shown = in.entries != kDailyTasksOnly;
  if (out.tasks.shown && out.messages.shown) {
    // With avail 300 and rows of 20 the tasks get 143 cut to 141. The messages start 157 below y0,
    // which leaves the 16 pixels from 141 for their header.
    place_list_pane(out.tasks, x2, y0, w2, cut_to_rows(avail / 2 - 7, in.cell_height));
    place_list_pane(out.messages, x2, y0 + avail / 2 + 7, w2, cut_to_rows(avail / 2 - 9, in.cell_height));
  } else if (out.tasks.shown) {
    place_list_pane(out.tasks, x2, y0, w2, cut_to_rows(avail + 6, in.cell_height));
  } else {
    place_list_pane(out.messages, x2, y0, w2, cut_to_rows(avail + 6, in.cell_height));
  }

  const int nw = in.navigator_width;
  // Percentages of the navigator's width; the user field runs to the client's right edge and so
  // takes up what the rounding loses.
  const int today_w = nw * 24 / 100, gap = nw * 2 / 100, clock_w = nw * 16 / 100;
  out.today = at(e, sy, today_w, 17);
  out.clock = at(e + today_w + gap, sy, clock_w, 17);
  out.user = at(out.clock.right, sy, c.right - out.clock.right, 17);

  out.toolbar = in.toolbar_height > 30;
  if (out.toolbar) {
    out.toolbar_frame = at(3, 4, 572, in.toolbar_height - 6);
    // The buttons are 52 wide at steps of 51, so neighbours share a border line; the steps of 102
    // leave one button's room between groups.
    static constexpr int kButtonX[9] = {7, 58, 160, 211, 262, 364, 415, 466, 517};
    const int by = 4 + (in.toolbar_height - 58) / 2;
    for (int i = 0; i < 9; ++i) out.tool_buttons[i] = at(kButtonX[i], by, 52, 52);
    out.trash = at(c.right - 55, by, 52, 52);
  }
  return out;
}

WorkingSlots DAILY_WORKING_SLOTS(const WorkHours* hours, int weekday) {
  if (!hours || hours->magic != kWorkHoursMagic || hours->applies == 0 || weekday < 0 || weekday > 6) return {};
  // A start of 200 lies past the end of the day's rows, so FILL_WORK_ROW paints them as non-work.
  if (hours->day_off[weekday]) return {200, 200};
  return {TIME_TO_SLOT(hours->start[weekday]), TIME_TO_SLOT(hours->end[weekday])};
}

void FILL_WORK_ROW(win::HDC dc, const win::RECT& row, int first_slot, int q, int cell_height,
                   const WorkingSlots& working, win::HBRUSH work, win::HBRUSH non_work) {
  const int last = first_slot + q;  // one past the row
  auto fill = [&](int top, int bottom, bool at_work) {
    if (bottom <= top) return;
    win::RECT r{row.left, top, row.right, bottom};
    win::FillRect(dc, &r, at_work ? work : non_work);
  };
  // Pixels to a quarter hour; q must not be 0. In the 08:00 row (slots 32 to 35, 20 high) work
  // from 08:30, slot 34, starts at 5 x 2 = 10 pixels down. A split that does not apply stays on
  // the row's edge, and fill skips the empty band.
  const int px = cell_height / q;
  if (last <= working.start || first_slot >= working.end) return fill(row.top, row.bottom, false);
  int split_top = row.top, split_bottom = row.bottom;
  if (working.start > first_slot) split_top = row.top + px * (working.start - first_slot);
  if (working.end < last) split_bottom = row.top + px * (working.end - first_slot);
  fill(row.top, split_top, false);
  fill(split_top, split_bottom, true);
  fill(split_bottom, row.bottom, false);
}

int DAILY_FIRST_HOUR(const FirstHourInput& in) {
  const int rows = in.cell_height > 0 ? in.pane_height / in.cell_height : 0;
  int first = in.top_hour;
  // With work ending at slot 68 and 10 hourly rows the limit is (68 + 8 - 40) / 4 = 9: at 15:00
  // the grid still opens at 9 and reaches two hours past work.
  if (in.today) first = std::min(in.current_hour, std::max(0, (in.end_slot + 8 - rows * in.quarters_per_row) / 4));
  // Before the first paint no rows were shown yet: the rows the pane holds limit the hour, so that the grid never
  // opens on the day's last hours with empty rows below them.
  const int shown = in.shown_rows > 0 ? in.shown_rows : rows;
  return std::max(0, std::min(first, (100 - shown * in.quarters_per_row) / 4));
}

void DRAW_BUSY_STRIP(win::HDC dc, const win::RECT& r, int first_hour, const SlotMap& busy) {
  win::FillRect(dc, &r, win::HBRUSH(win::GetStockObject(win::WHITE_BRUSH)));
  // Whole quarter hours that fit, but none past midnight: 400 pixels from hour 12 hold 57, cut to
  // 48, which leaves 32 free at each side.
  const int quarters = std::min((r.right - r.left) / 7, (24 - first_hour) * 4);
  const int left = r.left + ((r.right - r.left) - quarters * 7) / 2;
  win::HGDIOBJ old = win::SelectObject(dc, win::GetStockObject(win::BLACK_PEN));
  for (int i = 0; i <= quarters; i += 4) {  // the ruler: a tick each hour
    win::MoveTo(dc, left + i * 7, r.bottom - 5);
    win::LineTo(dc, left + i * 7, r.bottom);
  }
  win::SelectObject(dc, old);
  // Inverting comes after the ruler, so a tick inside a busy cell turns white and stays visible.
  for (int i = 0; i < quarters; ++i) {
    if (TEST_SLOTS_FREE(busy.bits, first_hour * 4 + i, 1)) continue;
    win::RECT cell{left + i * 7, r.top, left + (i + 1) * 7, r.bottom};
    win::InvertRect(dc, &cell);
  }
}

bool BUSY_OUTSIDE_STRIP(const SlotMap& busy, int first_hour, int width, bool before) {
  const int first = first_hour * 4;
  // The same count of cells as the strip draws: from hour 7 in 399 pixels slots 28 to 84 are
  // shown, so "before" tests 0 to 27 and "after" starts at 85.
  const int shown = std::min(width / 7, kEndOfDaySlot - first);
  for (int slot = 0; slot < kEndOfDaySlot; ++slot) {
    if (before ? slot >= first : slot < first + shown) continue;
    if (!TEST_SLOTS_FREE(busy.bits, slot, 1)) return true;
  }
  return false;
}

}  // namespace mrv::views
