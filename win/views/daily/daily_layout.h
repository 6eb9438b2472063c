// Where the daily view puts its controls: the appointment grid fills the left, cut to whole rows, with its time
// header, header, count and scroll bar above and beside it and the status line with the busy bar below; the task
// and message panes share the right column above the navigator block (or one of them takes it whole); the tool
// bar runs across the top when it is higher than 30 pixels. Also the grid's first hour and the working slots
// that split its rows into working and non-work time.
#pragma once

#include "platform/win/core/types.h"
#include "store/base/slot_map.h"
#include "store/users/activity_file.h"

namespace mrv::views {

inline constexpr int kDailyBothPanes = 0, kDailyTasksOnly = 2, kDailyENotesOnly = 4;

struct DailyLayoutInput {
  win::RECT client{};
  int navigator_width = 0, navigator_height = 0;  // the union of the two month frames
  int toolbar_height = 64;                         // 3 without a tool bar
  int entries = kDailyBothPanes;
  int cell_height = 20;
  int time_column_width = 51;
};

// One list pane with its label (time header for appointments), header, count and scroll bar.
struct DailyPaneRects {
  bool shown = true;
  win::RECT pane{}, label{}, header{}, count{}, scroll{};
};

struct DailyLayout {
  DailyPaneRects appointments, tasks, messages;
  win::RECT status{}, left_arrow{}, busy_bar{}, right_arrow{};
  win::RECT drag_owner{}, drag_date{}, drag_times{};
  win::POINT navigator{};  // top-left corner of the navigator block
  win::RECT banner{};
  win::RECT today{}, clock{}, user{};
  bool toolbar = true;
  win::RECT toolbar_frame{};
  win::RECT tool_buttons[9]{};
  win::RECT trash{};
};

// A height cut to whole rows (plus the closing line).
int cut_to_rows(int height, int cell_height);

DailyLayout LAYOUT_DAILY_VIEW(const DailyLayoutInput& in);

// Start and end slot of the user's working time on the weekday (0 Sunday): 200 and 200 on a day off, 0 and 200
// without valid hours.
struct WorkingSlots {
  int start = 0, end = 200;
};
WorkingSlots DAILY_WORKING_SLOTS(const WorkHours* hours, int weekday);

// A grid row of q quarter hours from first_slot: the working brush inside the working time, the non-work brush
// outside it, split where work starts or ends inside the row (the daily and the weekly grid).
void FILL_WORK_ROW(win::HDC dc, const win::RECT& row, int first_slot, int q, int cell_height,
                   const WorkingSlots& working, win::HBRUSH work, win::HBRUSH non_work);

// The grid's first hour when the view places it anew: on today the current hour, no later than the end of work
// leaves room for (end slot + 8 - rows x q) / 4; another day the TopHourDaily setting; then no later than
// (100 - shown rows x q) / 4 and never below 0.
struct FirstHourInput {
  bool today = false;
  int current_hour = 0;
  int end_slot = 200;
  int pane_height = 0, cell_height = 20;
  int quarters_per_row = 4;
  int top_hour = 7;
  int shown_rows = 0;
};
int DAILY_FIRST_HOUR(const FirstHourInput& in);

// The busy strip of a day (the daily view's busy bar, the weekly view's strip): 7 pixels a quarter hour from
// first_hour, cut to whole quarter hours and centred, a tick each hour, every busy quarter hour inverted.
void DRAW_BUSY_STRIP(win::HDC dc, const win::RECT& r, int first_hour, const SlotMap& busy);
// Whether the day is busy before the strip's first hour (before) or after its last quarter hour shown.
bool BUSY_OUTSIDE_STRIP(const SlotMap& busy, int first_hour, int width, bool before);

}  // namespace mrv::views
