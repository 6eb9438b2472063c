// Where the monthly view puts its controls: 31 day columns of (W - 236) / 31 pixels (one at least) centred
// between the time column and the hour scroll bar, under the weekday and day-number rows; the grid cut to whole
// 16-pixel rows plus its closing line (one row at least); the month box above; People and Resources with their
// lists on the right, two thirds and one third of the height; the status line with the legend (or the zoom
// label, or the marking's texts), today's date and the clock; and the tool bar across the top when the view has
// one (64 pixels, else a 3-pixel gap), less the accessories the installation switched off.
#pragma once

#include <array>
#include <cstdint>

#include "platform/win/core/types.h"

namespace mrv::views {

inline constexpr int kMonthlyTools = 9;  // 2800, 2801, 2803 ... 2809

// The tool button of index 0..8.
constexpr int monthly_tool_id(int index) { return index < 2 ? 2800 + index : 2801 + index; }

struct MonthlyLayoutInput {
  win::RECT client{};
  int toolbar_height = 3;  // 64 with the tool bar (MonthlyButtons)
  std::uint16_t system_options = 0;
};

struct MonthlyLayout {
  int column_width = 1, grid_height = 17;
  win::RECT status{}, legend{}, owner{}, date{}, times{};
  win::RECT today_frame{}, today{}, clock_frame{}, clock{};
  win::RECT people{}, people_list{}, resources{}, resource_list{};
  win::RECT month_box{}, weekdays{}, time_button{}, numbers{}, time_column{}, grid{}, scroll{};
  bool toolbar = false;
  win::RECT toolbar_frame{};
  std::array<win::RECT, kMonthlyTools> tools{};
  std::array<bool, kMonthlyTools> tool_shown{};
};

MonthlyLayout LAYOUT_MONTHLY_VIEW(const MonthlyLayoutInput& in);

}  // namespace mrv::views
