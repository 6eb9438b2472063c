// The month pages: a calendar grid of a month (six rows) or of three or four weeks from a Sunday (five rows),
// each day's items written into its cell; a full cell marks "*" and its day goes on in the grid's first unused
// cell under "continued"; with variable boxes each week row grows to its fullest cell instead. The group busy
// page lists each selected person's busy runs. Also the day's busy bar of quarter-hour cells under an hour
// scale, and the six weeks' availability graph of such bars. Page units of a portrait page.
#pragma once

#include <string_view>

#include "store/base/user_set.h"
#include "store/dates/dos_date.h"
#include "win/accessories/print/print_job.h"

namespace mrv::accessories {

enum MonthPageKind : int {
  kMonthAppointments = 0, kMonthTasks = 1, kMonthFyi = 2, kRolling4Appointments = 3, kRolling4Tasks = 4,
  kGroupBusy = 5, kRolling3Appointments = 7, kRolling3Tasks = 8,
};

// The report options a month page follows.
struct MonthPageOptions {
  bool fyi = false;             // "FYI (Info Only)": other people's information-only copies too
  bool one_line = false;        // "1 Line Description"
  bool one_line_large = false;  // "1 Line Large Font"
  bool variable_boxes = false;  // "Variable size boxes"
  UserSet people{};             // the group busy page's people, groups expanded
};

inline constexpr int kMonthGridTop = 800, kMonthCellWidth = 815;

void PRINT_MONTH_PAGE(PrintJob& job, const DosDate& date, int kind, std::string_view filter,
                      const MonthPageOptions& options);
void PRINT_WEEKDAY_HEADINGS(PrintJob& job);
void PRINT_MONTH_DAY_CELL(PrintJob& job, int x, int y, int day, int row_height);
// Flags bit 1: wide cells; any flags: a frame around the bar.
// The busy bar of the person (0: the current user).
void PRINT_DAY_BUSY_BAR(PrintJob& job, const DosDate& date, int y, int x, int flags, int person = 0);
void PRINT_BUSY_CELL_W(PrintJob& job, int x, int y, int w);
// Flags 1: dots between the hours; 2: "-" before and "+" after; 4: write at all.
void PRINT_HOUR_SCALE(PrintJob& job, int flags, int x, int y, int w);
void PRINT_AVAILABILITY_GRAPH(PrintJob& job, const DosDate& sunday, int x);

}  // namespace mrv::accessories
