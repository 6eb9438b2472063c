// The month grid control: one month as a row of weekday letters over six rows of days, Sunday first. It marks
// the selected date, today and the days of the selected month, shows the day-title days in yellow and the
// neighbouring months in grey, picks a date with the mouse (a press alone, or a press and a release on the same
// cell, as the parent answers) and steps with the keys, telling its parent by messages. An id above 2000 shows
// the month (id - 2000) months after the selected one, without boxes. Each grid keeps its own cell size and font,
// so grids of different sizes draw and pick each with its own cells; the dates and titles come from the views'
// shared month grid data, which the client installs.
#pragma once

#include <array>
#include <map>
#include <string>

#include "platform/win/core/types.h"
#include "store/books/list_state.h"
#include "store/dates/dos_date.h"

namespace mrv::views {

inline constexpr win::UINT MSG_SET_DATE = 1057;
inline constexpr win::UINT MSG_MONTH_GRID_SELECT = 1067;
inline constexpr win::UINT MSG_MONTH_GRID_UPDATE = 1068;
inline constexpr win::UINT MSG_QUERY_PICK_AT_PRESS = 1081;
inline constexpr win::UINT MSG_MONTH_GRID_PRESS = 1082;
inline constexpr int kThisMonthGrid = 1000, kNextMonthGrid = 2001;
// The key commands a grid posts in the high word of its WM_COMMAND.
inline constexpr int kCmdPreviousMonth = 507, kCmdNextMonth = 508, kCmdToday = 509, kCmdPreviousDay = 510,
                     kCmdNextDay = 511, kCmdPicked = 1;

struct MonthGridCells {
  int width = 0, height = 0;
  win::HFONT font{};
};

struct MonthGridData {
  const DosDate* selected_date = nullptr;  // SelectedDate
  const DosDate* today = nullptr;          // Today
  const std::array<MonthTitleRow, 31>* titles = nullptr;  // the selected month's day titles
  std::string letters = "SMTWTFS";         // text 294
  win::RECT selected_cell{};
  DosDate pressed{};
  bool pressed_flag = false;
  win::WORD answer = 0;  // the parent's answer to MSG_QUERY_PICK_AT_PRESS
  std::map<win::WORD, MonthGridCells> cells;  // per grid window
  int instances = 0;
};

// The program's month grid data, one per program rather than one window's: every grid shows the program's one
// selected date, today and titles (and keeps its own cells in it by window). Each program runs on a thread of its
// own, which holds it; nullptr leaves the grids blank.
void set_month_grid_data(MonthGridData* data);
MonthGridData* month_grid_data();

win::LRESULT BASECALENDARPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
// The superclass: on its first WM_NCCREATE it takes the base class's procedure into its class bytes and passes
// everything on.
win::LRESULT CALENDARPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
// Registers "BaseCalendarClass" and "CalendarClass" with the class's background and cursor given.
void register_month_grid_classes(win::HINSTANCE instance, win::HBRUSH background, win::HCURSOR cursor);

// The first day of the month a grid of that id shows.
DosDate grid_shown_month(int id, const DosDate& selected);
// The columns of a day of a month whose first lies in column w.
int GRID_CELL_X(int w, int day, int cell_width);
int GRID_CELL_Y(int w, int day, int cell_height);
// The date in row 1..6, column 0..6 of the grid showing the month of first.
DosDate grid_cell_date(const DosDate& first, int row, int column);

// The walk over the 42 day cells: which month a cell shows and its day number.
enum class GridPhase { kPreviousMonth, kShownMonth, kNextMonth };
struct GridCellWalk {
  GridPhase phase = GridPhase::kShownMonth;
  int day = 1;
  int days_before = 0;  // the previous month's length
  int days_shown = 0;   // the shown month's length
};
GridCellWalk start_grid_walk(const DosDate& first);
void NEXT_GRID_CELL_DATE(GridCellWalk& walk);

}  // namespace mrv::views
