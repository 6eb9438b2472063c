// The planner pages to cut and carry: the week column of seven stacked day boxes (a day's tab with its date,
// its day mark, its items), the vertical strip of weekday names beside it, and the weekly planner pages in
// two sizes, the larger with a column of small month calendars. Times print compact while they run.
#pragma once

#include <array>
#include <string>

#include "store/dates/dos_date.h"
#include "win/accessories/print/print_job.h"

namespace mrv::accessories {

// The week column's geometry; the large layout unless a small page is printing.
struct WeekRows {
  std::array<int, 8> tops;  // Sunday, Monday to Friday, Saturday, then the bottom
  int name_edge, name_middle;  // where the strip's names start in the first and last rows, in the others
  int most_weekday, most_weekend;  // items in a box
};
inline constexpr WeekRows kLargeWeekRows{{0, 480, 1440, 2400, 3360, 4320, 5280, 5730}, 70, 350, 10, 4};
inline constexpr WeekRows kSmallWeekRows{{0, 400, 1160, 1920, 2680, 3440, 4200, 4570}, 5, 250, 7, 3};
inline constexpr int kNoDayMarked = 9;

struct PlannerOptions {
  bool fyi = false;  // "FYI (Info Only)": information-only copies too
  int kind = kAppointments;
};

// "Last, First" as "First Last" (a name without a comma as it is).
std::string first_last(const std::string& name);

void PRINT_WEEK_BOXES(PrintJob& job, const WeekRows& rows, int x, int y, const DosDate& sunday, int marked,
                      const PlannerOptions& options);
void PRINT_WEEKDAY_STRIP(PrintJob& job, const WeekRows& rows, int x);
// One planner column: the day's appointments, its tasks, the overdue and coming tasks, its notes; the large
// variant with two month calendars beside it, the small one (small) with two below when there is room.
void PRINT_DAY_PLANNER(PrintJob& job, const DosDate& date, const DosDate& month, int x, int limit, bool small);
void PRINT_DAILY_PLANNER_LARGE(PrintJob& job, const DosDate& date);
void PRINT_DAILY_PLANNER_SMALL(PrintJob& job, const DosDate& date);
// The Organizer (Trifold): a landscape sheet folded in three with the day's appointments, tasks and notes and
// the note typed in the options; its back side the three weeks from the date's Sunday.
void PRINT_ORGANIZER_SHEET(PrintJob& job, const DosDate& date, const std::string& note, bool fyi);
// The 3-Week (Landscape) planner: two sheets printed on both sides, six day planners from the date (a Monday)
// with a year of month calendars among them, the week column and the six weeks' availability graph.
void PRINT_THREE_WEEK_BOOKLET(PrintJob& job, const DosDate& date);
// From the Sunday on or before the date.
void PRINT_WEEKLY_PLANNER_LARGE(PrintJob& job, const DosDate& date, const PlannerOptions& options);
void PRINT_WEEKLY_PLANNER_SMALL(PrintJob& job, const DosDate& date, const PlannerOptions& options);
// Three week columns on a landscape page from the Sunday of the date's week, the date's box marked; kind 0
// appointments, else tasks; a kind of 10 or more marks nothing and stands for kind - 10.
void PRINT_WEEKS_LANDSCAPE(PrintJob& job, const DosDate& date, int kind, bool fyi = false);

}  // namespace mrv::accessories
