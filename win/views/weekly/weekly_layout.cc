/*
 * Turns the client size, tool bar height and entries setting into the rectangles of the weekly
 * view's controls; it moves no window itself. The status line hangs from the bottom edge and the
 * tool bar from the top, and the grid takes the whole rows that fit between them. The columns are
 * placed before the scroll bars, which line up on the last column's right edge.
 */
#include "win/views/weekly/weekly_layout.h"

#include <algorithm>

#include "win/views/geometry/view_helpers.h"

namespace mrv::views {
namespace {

// A negative size becomes zero, so a window that is too small gives empty rectangles, not inverted
// ones.
win::RECT box(int x, int y, int w, int h) { return win::RECT{x, y, x + std::max(w, 0), y + std::max(h, 0)}; }

}  // namespace

WeeklyLayout LAYOUT_WEEKLY_VIEW(const WeeklyLayoutInput& in) {
  WeeklyLayout l;
  const int w = in.client.right - in.client.left, h = in.client.bottom - in.client.top;
  const int b = in.toolbar_height, t = b + 5;
  const int cell = std::max(in.cell_height, 1);
  l.tasks_row = (in.entries & kWeeklyTasksRow) != 0;
  l.enotes_row = (in.entries & kWeeklyENotesRow) != 0;
  const int count_rows = int(l.tasks_row) + int(l.enotes_row);

  // The status line.
  const int sy = h - 18;
  l.status = box(2, sy, w - 334, 17);
  l.left_arrow = box(3, sy + 1, 13, 15);
  l.strip = box(16, sy + 1, w - 362, 15);
  l.right_arrow = box(l.strip.right, sy + 1, 13, 15);
  // The drag fields lie over the arrows and the strip and share the width 17:7:16; at w 640 they
  // get 128, 52 and 120 of 302 pixels.
  const int feedback = w - 338;
  l.drag_owner = box(4, sy + 1, feedback * 17 / 40, 15);
  l.drag_date = box(l.drag_owner.right, sy + 1, feedback * 7 / 40, 15);
  l.drag_times = box(l.drag_date.right, sy + 1, feedback * 16 / 40, 15);
  const int x = w - 330;
  l.today_frame = box(x, sy, 81, 17);
  l.today = box(x + 1, sy + 1, 79, 15);
  l.clock_frame = box(x + 83, sy, 56, 17);
  l.clock = box(x + 84, sy + 1, 54, 15);
  l.user_frame = box(x + 141, sy, 189, 17);
  l.user = box(x + 145, sy + 1, 181, 15);

  // The day area: whole rows plus the closing line, one row at least.
  l.column_width = std::max(1, (w - 97) / kWeekColumns);
  // With h 480, b 3, two count rows and 20-pixel cells, 370 is cut to 360 and the closing line
  // makes 361.
  int g = h - b - 75 - 16 * count_rows;
  g = g - g % cell + 1;
  l.grid_height = std::max(g, cell + 1);
  const int cw = l.column_width, gh = l.grid_height;
  for (int c = 0; c < kWeekColumns; ++c) {
    const int cx = 59 + c * (cw + 4);
    WeeklyColumnRects& r = l.columns[c];
    r.weekday = box(cx, t, cw, 16);
    r.date = box(cx, t + 16, cw - 32, 16);
    r.count = box(cx + cw - 32, t + 16, 32, 16);
    r.day = box(cx, t + 32, cw, gh);
    int row_y = t + 32 + gh;
    if (l.tasks_row) {
      r.tasks_label = box(cx, row_y, cw - 32, 16);
      r.tasks_count = box(cx + cw - 32, row_y, 32, 16);
      row_y += 16;
    }
    // Filled whatever enotes_row says; without a tasks row it moves up 16 pixels.
    r.enotes_label = box(cx, row_y, cw - 32, 16);
    r.enotes_count = box(cx + cw - 32, row_y, 32, 16);
  }
  l.time_header = box(5, t + 16, 54, 16);
  l.time_column = box(5, t + 32, 55, gh);
  l.month = box((55 - in.month_width) / 2 + 5, t + gh + 34, in.month_width, in.month_height);
  const int last_right = l.columns[kWeekColumns - 1].day.right;
  l.hscroll = box(59, t + gh + 31 + 16 * count_rows, last_right - 2 - 59, 16);
  l.vscroll = box(last_right + 4 - 5, t + 32, 16, gh);

  // The tool bar.
  l.toolbar = b == 64;
  l.toolbar_frame = box(3, 4, 572, b - 6);
  static constexpr int kToolX[10] = {7, 58, 160, 211, 262, 364, 415, 466, 517, 0};
  const int ty = 4 + (b - 58) / 2;
  for (int i = 0; i < 10; ++i) {
    l.tools[i] = box(i == 9 ? w - 55 : kToolX[i], ty, 52, 52);
    l.tool_shown[i] = l.toolbar && accessory_tool_shown(weekly_tool_id(i), in.system_options);
  }
  return l;
}

}  // namespace mrv::views
