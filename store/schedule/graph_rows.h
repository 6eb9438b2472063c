// The rows of the group graphs both clients draw: the twelve-hour window that follows the time cursor, the
// seven member rows that follow the selected member, and the busy maps a row shows: a person's or resource's
// day with his non-working hours, a pool's (busy only where every member is), a remote member's published
// availability.
#pragma once

#include <cstdint>
#include <vector>

#include "store/base/session.h"
#include "store/base/slot_map.h"
#include "store/base/user_set.h"
#include "store/dates/dos_date.h"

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

// GET_GROUP_BUSY_MAP: a pool's map of each of `days` days from the date: busy where all its members are.
std::vector<SlotMap> GET_GROUP_BUSY_MAP(Session& session, int owner, int pool, const DosDate& date, int days);

// The day's busy map of one member of a graph: a person or resource with his non-working hours, a pool's
// combined map; all free for any other group.
SlotMap graph_member_map(Session& session, int owner, int member, const DosDate& date);

}  // namespace mrv
