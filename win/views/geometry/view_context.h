// The views' shared context: the time grid's metrics, the print mode, and which views are open, so that every
// view (daily, weekly, monthly, list, date picker) draws and picks with the same numbers. While the monthly view
// exists its own row height replaces the daily one for every row-to-pixel conversion except the list rows.
#pragma once

#include "store/base/client_state.h"

namespace mrv::views {

struct ViewContext {
  int cell_height = 20;           // CellHeight: the DailyCellHeight setting
  int monthly_cell_height = 16;   // MonthlyCellHeight
  int time_column_width = 51;     // TimeColumnWidth
  bool print_mode = false;        // PrintMode: draw for the printer
  bool daily_view_open = false;
  bool weekly_view_open = false;
  bool monthly_view_open = false;
  bool weekly_fyi = true;         // the WeeklyFYI setting
  int current_user = kNoUser;

  // The row height of the grids.
  int grid_cell_height() const { return monthly_view_open ? monthly_cell_height : cell_height; }
};

}  // namespace mrv::views
