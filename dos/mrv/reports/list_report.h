// The list reports: the entries of one user, a resource or a group over a range of days, a line or more an
// entry under a heading per day, with page headers and breaks, guest lists and the ruled notes lines at the
// end; or the same run through a report template, whose columns pick labelled pieces of each description.
// Every description goes through the screen's one viewing test (GET_ENTRY_TEXT), the filter included: a
// filter looks only into text the viewer may see.
#pragma once

#include <string>

#include "dos/mrv/print/printer_output.h"
#include "store/dates/dos_date.h"

namespace mrv::dos::reports {

using ui::Client;

// PRINT_TEMPLATE_REPORT's option bits.
inline constexpr int kDetailed = 1, kNoCalendarStrip = 2, kThroughTemplate = 4;
// Report codes (page titles); + kWithoutStrip leaves out the calendar strip.
inline constexpr int kCodeOrganizer = 0, kCodeWeekly = 1, kCodeMonthly = 2, kCodeResource = 3, kCodeCompleted = 4,
                     kCodeGroup = 5, kCodeRolling = 6, kCodeRollingDeskJet = 7, kWithoutStrip = 256;
inline constexpr const char* kTemplateMissing = "Error: Template File Not Found";

// RUN_RANGE_REPORT: the "Filter Text:" prompt (a letter alone is an option: T, A, O, S) and the runs of the
// appointments and then the tasks, each while the printer is open. mode 3 summary, 7 detailed.
void RUN_RANGE_REPORT(Client& client, const DosDate& start, const DosDate& end, int mode, int owner);
// PRINT_TEMPLATE_REPORT: one kind (the current item kind) from start to end; owner 0 the current user.
void PRINT_TEMPLATE_REPORT(Client& client, const DosDate& start, const DosDate& end, int owner, int options,
                           bool completed, std::string text);
// PRINT_PAGE_HEADER: the title box, name, print date, range and page; the calendar strip where the code asks.
void PRINT_PAGE_HEADER(Client& client, const DosDate& first, const DosDate& last, const std::string& name, int page,
                       int code, const std::string& filter);
void PRINT_PCL_HEADING_BAND(Client& client);
// The busy strip of the current user's day, above his appointments.
void PRINT_DAY_BUSY_STRIP(Client& client, const DosDate& day);
void PRINT_HOUR_CELL(Client& client);
void PRINT_GUEST_LIST_HEADING(Client& client, bool detailed);

// The name a report prints for a user (GET_PRINTED_USER_NAME of his record).
std::string printed_user_name(Client& client, int user);

}  // namespace mrv::dos::reports
