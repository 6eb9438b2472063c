/*
 * Intersects requested runs and rectangles with the page and reports how much was cut from the
 * front, so callers can find the matching place in their own data. The sums use long long, so
 * extreme positions and sizes given as int cannot overflow.
 */
#include "dos/runtime/screen/screen_clip.h"

#include <algorithm>

namespace mrv::rt {

CellRun clip_run(const ScreenState& s, long long index, long long n) {
  long long first = std::max(index, 0LL);
  long long end = std::min(index + std::max(n, 0LL), static_cast<long long>(s.page_cells));
  // For index -3 and n = 10 the run becomes first 0, count 7, skipped 3.
  if (end <= first) return {};
  return CellRun{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(end - first),
                 static_cast<std::uint32_t>(first - index)};
}

// A partial last row does not count: 1000 cells at 80 columns give 12 rows.
int visible_rows(const ScreenState& s) { return s.columns > 0 ? std::min(s.rows, s.page_cells / s.columns) : 0; }

ClippedBlock clip_block(const ScreenState& s, int column, int row, int width, int height) {
  long long left = std::max(column, 0), top = std::max(row, 0);
  long long right = std::min(static_cast<long long>(column) + width, static_cast<long long>(s.columns));
  long long bottom = std::min(static_cast<long long>(row) + height, static_cast<long long>(visible_rows(s)));
  if (width <= 0 || height <= 0 || right <= left || bottom <= top) return {};
  return ClippedBlock{static_cast<int>(left),         static_cast<int>(top),           static_cast<int>(right - left),
                      static_cast<int>(bottom - top), static_cast<int>(left - column), static_cast<int>(top - row)};
}

}  // namespace mrv::rt
