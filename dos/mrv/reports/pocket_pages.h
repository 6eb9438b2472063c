// The pocket pages, landscape, to be folded: the daily organizer (tasks, calendars and appointments on the
// front, a calendar on the back) and the weekly planner (two sheets, both sides: six day panels, the week and a
// six-week availability graph). Times print short ("9:00a") while they print. The logo comes from LOGO.ORG of
// the data directory, else from the help file's logo area when it holds one.
#pragma once

#include <string>
#include <vector>

#include "dos/mrv/print/printer_output.h"
#include "store/books/book_format.h"
#include "store/dates/dos_date.h"

namespace mrv::dos::reports {

using ui::Client;

inline constexpr int kOrganizerLandscape = 1, kOrganizerPortrait = 2;

void PRINT_ORGANIZER_PAGE(Client& client, const DosDate& date, int format);
void PRINT_PLANNER(Client& client, const DosDate& date);
// `month`: the first of the two mini months the panel shows.
void PRINT_PLANNER_DAY(Client& client, const DosDate& date, const DosDate& month, int x, int bottom);
void SEND_LOGO_FILE(Client& client);

// The entries of a day's lists, in order: the appointments, the day's tasks, and the tasks from 30 days
// before to 7 days after (the day itself left out, inside the installed range).
std::vector<ItemRecord> day_appointments(Client& client, const DosDate& day);
std::vector<ItemRecord> day_tasks(Client& client, const DosDate& day);
std::vector<ItemRecord> overdue_and_future_tasks(Client& client, const DosDate& day);

}  // namespace mrv::dos::reports
