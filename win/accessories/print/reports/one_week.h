// The 1-Week (Landscape) planner: Monday to Friday drawn as the weekly view draws them, by the view kit in print
// mode with half-hour rows 120 units high: a time column, five day columns with their appointments placed in
// overlap columns as item boxes, and below the grid each day's tasks and e-notes, one to a framed row.
#pragma once

#include <cstdint>

#include "store/dates/dos_date.h"
#include "win/accessories/print/print_job.h"

namespace mrv::accessories {

inline constexpr int kWeekDayColumns[5] = {550, 1930, 3310, 4690, 6070};

// The page for the five days from `monday`; `options` the report's option word (its Tasks and eNotes boxes).
void PRINT_ONE_WEEK_LANDSCAPE(PrintJob& job, const DosDate& monday, std::uint16_t options);
// The time column; the number of half-hour rows drawn.
int PRINT_WEEK_TIME_COLUMN(PrintJob& job);
void PRINT_WEEK_DAY_COLUMN(PrintJob& job, const DosDate& date, int x, int rows, std::uint16_t options);

}  // namespace mrv::accessories
