// The personal daily view: twelve hours of the current user's day from the first shown hour in half-hour rows
// (two columns of six hours), each appointment drawn over the rows it covers with a "C" where it meets an
// earlier one, and the day's busy bar in quarter hours at the bottom. A time cursor follows the clock until the
// user moves it; Enter opens the appointment under it, Ins creates one there and "." marks a range to book. The
// user browser shows another user's day in the same view, to look at only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "dos/ui/client/client.h"
#include "store/base/slot_map.h"

namespace mrv::dos::ui {

inline constexpr int kDailyRows = 24, kDailyQuarters = 48;

// A description cut for the two rows an appointment gets: at most 25 characters, cut back to the last blank
// when longer; the rest (from that blank) at most 25 more.
std::pair<std::string, std::string> split_daily_text(const std::string& text);

// One row of the table: its screen place (hour label column and screen row); rows 0-11 left, 12-23 right.
struct DailyRowPlace {
  int column;
  int row;
};
DailyRowPlace daily_row_place(int row);

// The 53 cells of the bar: two before, 49 quarter hours from the first shown hour (inside [start, end] a busy
// quarter is 8 and a free one 4; outside 219 or blank; past 24:00 blank), two after. No range: start > end.
std::string daily_bar_text(const SlotMap& busy, int first_hour, int range_start, int range_end);

// SHOW_DAILY_LEGEND: the background and captions of the day (the help file's blocks 5 to 9), the hour scale
// and the hour labels.
void SHOW_DAILY_LEGEND(Client& client);
// DRAW_QUARTER_HOUR_BAR: the bar at row 21.
void DRAW_QUARTER_HOUR_BAR(Client& client, const SlotMap& busy, int range_start, int range_end);

// SHOW_PERSONAL_DAILY_VIEW: the view until a leaving key: Esc (for Esc and F10), F3, a letter A, T or M in
// either case, or "A" with a pending item.
std::uint16_t SHOW_PERSONAL_DAILY_VIEW(Client& client);

}  // namespace mrv::dos::ui
