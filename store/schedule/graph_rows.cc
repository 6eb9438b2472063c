/*
 * Each function moves its view only as far as the cursor or the selection needs to stay in it.
 */
#include "store/schedule/graph_rows.h"

#include <algorithm>


namespace mrv {

int FIT_GRAPH_WINDOW(int time_minutes, int start_hour) {
  const int start = start_hour * 60;
  if (time_minutes < start) return time_minutes / 60;
  if (time_minutes > start + kGraphWindowMinutes) return std::max(0, time_minutes / 60 - 11);
  return start_hour;
}

GraphScroll SCROLL_GRAPH_MEMBERS(int selected, int first, int total) {
  // With no members total - 1 is -1; the inner max keeps the clamp's upper bound from falling
  // below 0.
  GraphScroll s{std::clamp(selected, 0, std::max(0, total - 1)), first};
  if (s.selected >= s.first + kGraphShownRows) s.first = s.selected - kGraphShownRows + 1;
  if (s.selected < s.first) s.first = s.selected;
  s.first = std::max(0, s.first);
  return s;
}

}  // namespace mrv
