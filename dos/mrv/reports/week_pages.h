// The week-shaped pieces of the calendar and pocket pages, in decipoints: the three-week landscape calendar,
// the weekday strip and the week column of seven day cells beside it, a small month calendar, and the six-week
// availability graph of busy bars. A DeskJet moves the graph 250 to the left.
#pragma once

#include <string>

#include "dos/mrv/print/printer_output.h"
#include "store/dates/dos_date.h"

namespace mrv::dos::reports {

using ui::Client;

// "Last, First" printed as "First Last"; other names as they are.
std::string pocket_page_name(const std::string& name);
// The name at (x, y): 14-point bold under 17 characters, else 10-point bold.
void print_pocket_name(Client& client, const std::string& name, int x, int y);

void PRINT_THREE_WEEK_CALENDAR(Client& client, const DosDate& date);
void PRINT_WEEKDAY_COLUMN(Client& client, int x);
void PRINT_WEEK_COLUMN(Client& client, int x, int y, const DosDate& first_day);
// True when its day-mark list ran past 27 lines.
bool PRINT_MINI_MONTH(Client& client, const DosDate& date, const DosDate& month, bool with_marks, int x, int y,
                      int bottom);
void PRINT_SIX_WEEK_GRAPH(Client& client, const DosDate& first_day, int x);

}  // namespace mrv::dos::reports
