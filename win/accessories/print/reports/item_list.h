// The item list reports: Date Range - Summary and - Detailed, Completed Tasks, and the group report, one
// engine that walks a range of days and fills portrait pages of 120-unit lines: the page header, a heading
// band per day (overdue tasks first, from 30 days before the start), a column heading, and one line per item
// that the viewer may print: mark, times or task state, the text the viewer may see, the originator and the
// answer letter; a detailed run continues the text and lists the guests. A filter keeps items whose shown
// text holds it (in capitals); a report template's columns replace the fixed ones.
#pragma once

#include <string>

#include "store/base/user_set.h"
#include "store/dates/dos_date.h"
#include "win/accessories/print/print_job.h"

namespace mrv::accessories {

inline constexpr int kSelectedPeople = 1400;  // the person of the group report
inline constexpr int kListFlagDetailed = 0x01, kListFlagNoCalendars = 0x02, kListFlagTemplate = 0x04;
inline constexpr int kLastListLine = 54;

struct ListReportArgs {
  DosDate start{}, end{};
  int person = 0;  // 0 the current user, kSelectedPeople the report's people
  int flags = 0;
  bool completed = false;   // the completed tasks
  std::string text;         // the filter text, or the template's name
  std::uint16_t options = 0;  // the report's option word (Saturday, Sunday, One Page Per Day)
  UserSet people{};           // the group report's people and groups
};

void PRINT_ITEM_LIST(PrintJob& job, const ListReportArgs& args);
// The day's heading; 0 when the group's busy lines ran past the page: it is called again after the break and
// goes on from the person `resume` holds (0 at the first call).
int PRINT_LIST_HEADING(PrintJob& job, const DosDate& day, const ListReportArgs& args, int& resume);

// Kind bits of RUN_LIST_REPORT.
inline constexpr int kListAppointments = 0x01, kListTasks = 0x02, kListDetailed = 0x04, kListENotes = 0x08;
// RUN_LIST_REPORT: each kind that the bits and the report's boxes include, appointments first.
void RUN_LIST_REPORT(PrintJob& job, const DosDate& start, const DosDate& end, int kinds, int person,
                     const ListReportArgs& base);

}  // namespace mrv::accessories
