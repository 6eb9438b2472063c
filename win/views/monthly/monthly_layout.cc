/*
 * Computes the monthly view's rectangles from the client size, the tool bar height and the system
 * options. It touches no window and keeps no state, it only returns a MonthlyLayout. Column width
 * and grid height are settled first, because the rows, the grid and the scroll bar are built from
 * them.
 */
#include "win/views/monthly/monthly_layout.h"

#include <algorithm>

#include "win/views/geometry/view_helpers.h"

namespace mrv::views {
namespace {

// A negative size becomes 0, as B - 6 does for the frame when B is 3.
win::RECT box(int x, int y, int w, int h) { return win::RECT{x, y, x + std::max(w, 0), y + std::max(h, 0)}; }

}  // namespace

MonthlyLayout LAYOUT_MONTHLY_VIEW(const MonthlyLayoutInput& in) {
  MonthlyLayout l;
  const int W = in.client.right - in.client.left, H = in.client.bottom - in.client.top;
  const int B = in.toolbar_height;
  const int A = H - B - 25, P = (2 * A - 6) / 3, Q = (A - 3) / 3;
  // W = 800 gives Z = 564 / 31 = 18; half of the 6 pixels left over goes to the left, so D = 8 and
  // X = 63.
  const int Z = std::max(1, (W - 236) / 31);
  const int D = (W - 236 - 31 * Z) / 2 + 5, X = D + 55;
  // R = 509 gives G = 496 + 1 = 497, or 31 rows; a negative R ends at 17.
  const int R = H - B - 88, G = std::max(17, R - R % 16 + 1);
  l.column_width = Z;
  l.grid_height = G;

  l.status = box(2, H - 18, W - 154, 17);
  l.legend = box(3, H - 17, W - 156, 15);
  // The marking's three texts split the legend's strip: W = 800 gives widths of 288, 64 and 288.
  const int f = W - 158;
  l.owner = box(4, H - 17, 9 * f / 20, 15);
  l.date = box(l.owner.right, H - 17, f / 10, 15);
  l.times = box(l.date.right, H - 17, 9 * f / 20, 15);
  l.today_frame = box(W - 150, H - 18, 89, 17);
  l.today = box(W - 149, H - 17, 85, 15);
  l.clock_frame = box(W - 60, H - 18, 57, 17);
  l.clock = box(W - 59, H - 17, 55, 15);

  l.people = box(W - 145, B + 3, 140, 16);
  l.people_list = box(W - 145, B + 18, 140, P - 16);
  l.resources = box(W - 145, B + P + 8, 140, 16);
  l.resource_list = box(W - 145, B + P + 23, 140, Q - 16);
  l.month_box = box((W - 350) / 2, B + 2, 200, 160);
  l.weekdays = box(X, B + 29, 31 * Z + 1, 15);
  l.time_button = box(D, B + 44, 55, 16);
  l.numbers = box(X, B + 44, 31 * Z + 1, 16);
  l.time_column = box(D, B + 60, 55, G);
  l.grid = box(X, B + 60, 31 * Z + 1, G);
  l.scroll = box(X + 31 * Z + 1, B + 60, 16, G);

  l.toolbar = B > 30;
  l.toolbar_frame = box(3, 4, W - 6, B - 6);
  static constexpr int kToolX[kMonthlyTools] = {11, 62, 164, 215, 266, 368, 419, 470, 572};
  const int ty = 4 + (B - 58) / 2;
  for (int i = 0; i < kMonthlyTools; ++i) {
    l.tools[static_cast<std::size_t>(i)] = box(kToolX[i], ty, 52, 52);
    l.tool_shown[static_cast<std::size_t>(i)] = l.toolbar && accessory_tool_shown(monthly_tool_id(i), in.system_options);
  }
  return l;
}

}  // namespace mrv::views
