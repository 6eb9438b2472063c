// The framed title block every list report and month page starts each page with (the report's title, a filter
// text, whose items they are, the print date, the dates and the page number), and on the first page of the
// daily and weekly lists a row of three month calendars: each marks a day, shades the days that hold day marks
// and lists the month's day marks and multi-day appointments below it, continuing on a later call where the
// list stopped. Page units of a portrait page.
#pragma once

#include <string_view>

#include "store/dates/dos_date.h"
#include "win/accessories/print/print_job.h"

namespace mrv::accessories {

// The header's title codes; bit 0x100 leaves the month calendars out.
enum ReportTitle : int {
  kTitleDailyOrganizer = 0, kTitleWeekly = 1, kTitleMonthly = 2, kTitleResource = 3, kTitleCompletedTasks = 4,
  kTitleGroupList = 5, kTitleRolling = 6, kTitleRollingFor = 7, kTitleMonthlyBusy = 8,
  kTitleNoCalendars = 0x100,
};

// Month calendar flags.
inline constexpr int kCalendarDayMarks = 0x01, kCalendarLarge = 0x02;

void PRINT_REPORT_HEADER(PrintJob& job, const DosDate& start, const DosDate& end, std::string_view name, int page,
                         int title, std::string_view filter);
// The count of day-mark lines printed (small layout: 1 when 28 or more, else 0).
int PRINT_MONTH_CALENDAR(PrintJob& job, const DosDate& marked, const DosDate& month, int flags, int x, int y,
                         int y_limit);
// Lists from `reached` (a day of the month) to last_day; `reached` is left at the day to continue from.
int PRINT_MONTH_DAY_MARKS(PrintJob& job, int x, int y, int y_limit, int last_day, DosDate& reached, int flags);

}  // namespace mrv::accessories
