// The rows of the group graphs both clients draw: the twelve-hour window that follows the time cursor and the
// seven member rows that follow the selected member. What a row shows is group_busy.h's.
#pragma once

#include <cstdint>

namespace mrv {

inline constexpr int kGraphWindowMinutes = 705;  // 47 quarter hours after the window's start
inline constexpr int kGraphShownRows = 7;

// FIT_GRAPH_WINDOW: the window's start hour that keeps the time (minutes of the day) inside the window: the
// time's hour when it lies before the window, 11 hours before that when after it, else the start unchanged.
int FIT_GRAPH_WINDOW(int time_minutes, int start_hour);

// SCROLL_GRAPH_MEMBERS: the first shown row that keeps the selected row (clamped to 0 .. total - 1 first)
// among the seven shown.
struct GraphScroll {
  int selected = 0;
  int first = 0;
};
GraphScroll SCROLL_GRAPH_MEMBERS(int selected, int first, int total);

}  // namespace mrv
