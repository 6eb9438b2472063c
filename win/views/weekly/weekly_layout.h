// Where the weekly view puts its controls: five day columns from x 59, each (W - 97) / 5 wide and 4 pixels apart,
// under their weekday, date and count rows; the grid cut to whole rows (one at least); the task and e-note count
// rows below it as the entries setting asks; the time column, "Time" and "Month" on the left; the scroll bars
// beside and below the columns; the status line with the busy strip, today's date, the clock and the user; and
// the tool bar across the top when the view has one, less the accessories the installation switched off.
#pragma once

#include <array>
#include <cstdint>

#include "platform/win/core/types.h"

namespace mrv::views {

inline constexpr int kWeekColumns = 5;
// WeeklyDisplayEntry as the display settings give it: B 6, T 2, E 4, N 0.
inline constexpr int kWeeklyTasksRow = 2, kWeeklyENotesRow = 4;

struct WeeklyLayoutInput {
  win::RECT client{};
  int toolbar_height = 3;  // 64 with the tool bar
  int entries = kWeeklyTasksRow | kWeeklyENotesRow;
  int cell_height = 20;
  int month_width = 45, month_height = 20;  // the "Month" button keeps its size
  std::uint16_t system_options = 0;
};

struct WeeklyColumnRects {
  win::RECT weekday{}, date{}, count{}, day{};
  win::RECT tasks_label{}, tasks_count{}, enotes_label{}, enotes_count{};
};

struct WeeklyLayout {
  int column_width = 1, grid_height = 1;
  bool tasks_row = true, enotes_row = true;
  std::array<WeeklyColumnRects, kWeekColumns> columns{};
  win::RECT time_header{}, time_column{}, month{};
  win::RECT hscroll{}, vscroll{};
  win::RECT status{}, left_arrow{}, strip{}, right_arrow{};
  win::RECT drag_owner{}, drag_date{}, drag_times{};
  win::RECT today_frame{}, today{}, clock_frame{}, clock{}, user_frame{}, user{};
  bool toolbar = false;
  win::RECT toolbar_frame{};
  std::array<win::RECT, 10> tools{};  // 2800, 2802-2810
  std::array<bool, 10> tool_shown{};
};

// The tool button of index 0..9: 2800, 2802 ... 2810.
constexpr int weekly_tool_id(int index) { return index == 0 ? 2800 : 2801 + index; }

WeeklyLayout LAYOUT_WEEKLY_VIEW(const WeeklyLayoutInput& in);

}  // namespace mrv::views
