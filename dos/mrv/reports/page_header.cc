// The header of every page of the list and monthly reports, with the calendar strip of three months.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "dos/mrv/print/pcl_commands.h"
#include "dos/mrv/print/print_format.h"
#include "dos/mrv/reports/list_report.h"
#include "store/books/day_titles.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "store/reports/month_span.h"

namespace mrv::dos::reports {

using namespace print;

namespace {

// Each value is the column where a month's first day number prints. A cell is a blank and two
// digits, so the week lines and the weekday heading start one column earlier.
constexpr int kStripColumns[3] = {6, 32, 58};
constexpr int kStripEnd = 12;
constexpr std::uint16_t kShowMonthBefore = 0x0100;

void pad_to(Client& client, int column) { PRINT_REPEATED_CHAR(client, ' ', column - client.printer.PrintColumn); }

// Needs the code as it stands before PRINT_PAGE_HEADER turns the two rolling codes into
// kCodeMonthly, since both of those take the default title here.
std::string title_of(int code, bool tasks) {
  switch (code) {
    case kCodeOrganizer: return "Daily Organizer";
    case kCodeWeekly: return tasks ? "Weekly Tasks" : "Weekly Appt's";
    case kCodeMonthly: return tasks ? "Monthly Tasks " : "Monthly Appt's";
    case kCodeResource: return "Resource Report";
    case kCodeCompleted: return "Completed Tasks";
    case kCodeGroup: return tasks ? "Group Task List" : "Group Appt. List";
    default: return "Rolling 4 Weeks";
  }
}

// The outline is stepped: the upper band ends at x 2016, the lower one runs on to 5760. The caller
// prints the title straight after this, so the bold font and the position (50, 150) must be set
// last.
void title_box(Client& client) {
  PRINT_RULE(client, 0, 0, 2016, 10);
  PRINT_RULE(client, 0, 0, 10, 340);
  PRINT_RULE(client, 2016, 0, 10, 170);
  PRINT_RULE(client, 2016, 170, 3744, 10);
  PRINT_RULE(client, 5750, 170, 10, 170);
  PRINT_RULE(client, 0, 340, 5760, 10);
  PRINT_PCL_POSITION(client, 0, 0);
  PRINT_SHADED_AREA(client, 2016, 170, 10);
  PRINT_PCL_POSITION(client, 0, 170);
  PRINT_SHADED_AREA(client, 5760, 170, 10);
  SELECT_PCL_FONT_14(client, true);
  PRINT_PCL_POSITION(client, 50, 150);
}

// Moves to a place of the second header line: a position on a LaserJet (bold when asked), a column else.
void header_place(Client& client, int x, int column, bool bold) {
  // On a plain printer x and bold have no effect. The padding counts from the current print
  // column, so the fields of the line have to be printed from left to right.
  if (client.printer.laser()) {
    PRINT_PCL_POSITION(client, x, 300);
    SELECT_PCL_FONT_14(client, bold);
  } else {
    pad_to(client, column);
  }
}

// One of the bits 0x0D must be set and 0x02 must be clear: flags of 0x01 count as a title, 0x02
// and 0x03 do not.
bool has_title(Client& client, const DosDate& date) {
  const std::uint16_t flags = READ_DAY_TITLE(client.session, client.session.client.current_user, date).flags;
  return (flags & 0x0D) && !(flags & 0x02);
}

// One line of the three months side by side: week `week` (0 the first) of each.
void strip_week(Client& client, const DosDate (&months)[3], int week, bool marks) {
  for (int m = 0; m < 3; ++m) {
    pad_to(client, kStripColumns[m] - 1);
    const DosDate first = months[m];
    const int offset = GET_WEEKDAY(first);
    const int days = GET_DAYS_IN_MONTH(first);
    // Checked once for the month, by its first day; when it fails, no titles are read for that
    // month's days.
    const bool in_range = IS_VALID_DATE(client.session.range, first);
    for (int cell = 0; cell < 7; ++cell) {
      // If the month starts on weekday 3, week 0 gives -2, -1 and 0 for the first three cells and
      // 1 for the fourth. Numbers outside the month become three blanks, which keeps the later
      // days under their headings.
      const int day = week * 7 + cell - offset + 1;
      if (day < 1 || day > days) {
        PRINT_REPEATED_CHAR(client, ' ', 3);
        continue;
      }
      PRINT_BYTE(client, ' ');
      PRINT_BYTE(client, day < 10 ? ' ' : static_cast<std::uint8_t>('0' + day / 10));
      PRINT_BYTE(client, static_cast<std::uint8_t>('0' + day % 10));
      const DosDate date{static_cast<std::uint8_t>(day), first.month, first.year};
      if (marks && in_range && has_title(client, date)) MARK_CALENDAR_DAY(client, 10);
    }
  }
  PRINT_NEW_LINE(client);
}

// The day marks and multi-day appointments of the three months below the strip, a column for each month.
void strip_day_titles(Client& client, const DosDate (&months)[3]) {
  constexpr int kDateX[3] = {186, 2058, 3930}, kTextX[3] = {610, 2482, 4354}, kPlainColumn[3] = {3, 29, 55};
  constexpr int kPlainGap = 6;  // the text's place after the plain printer's date column
  std::vector<MonthMarkLine> lists[3];
  // The longest of the three lists sets the number of lines. A shorter list is skipped once it
  // runs out, because each month's text is placed by its own column and needs no filler.
  std::size_t lines = 0;
  for (int m = 0; m < 3; ++m) {
    lists[m] = month_marks_of_month(client.session, months[m]);
    lines = std::max(lines, lists[m].size());
  }
  const bool laser = client.printer.laser();
  for (std::size_t i = 0; i < lines; ++i) {
    for (int m = 0; m < 3; ++m) {
      if (i >= lists[m].size()) continue;
      const MonthMarkLine& line = lists[m][i];
      const std::string days = month_mark_days(line);
      if (laser) {
        PRINT_PCL_COLUMN(client, kDateX[m]);
        SELECT_PCL_FONT_10(client, true);
        PRINT_STRING(client, days);
        SELECT_PCL_FONT_FIXED(client);
        PRINT_PCL_COLUMN(client, kTextX[m]);
      } else {
        pad_to(client, kPlainColumn[m]);
        PRINT_STRING(client, days);
        pad_to(client, kPlainColumn[m] + kPlainGap);
      }
      PRINT_COUNTED_TEXT(client, line.text, static_cast<int>(kMonthMarkText));
    }
    PRINT_NEW_LINE(client);
  }
}

void calendar_strip(Client& client, const DosDate& first_day, int code) {
  PRINT_HELP_TEXT_BLOCK(client, 10);
  DosDate months[3];
  DosDate month{1, first_day.month, first_day.year};
  if (client.session.directory.settings.options_a & kShowMonthBefore) {
    month.month = month.month == 1 ? 12 : static_cast<std::uint8_t>(month.month - 1);
    // After the step back, month 12 can only have come from January, so the year drops with it:
    // 1/2024 becomes 12/2023.
    if (month.month == 12) month.year = static_cast<std::uint16_t>(month.year - 1);
  }
  for (DosDate& m : months) {
    m = month;
    GO_NEXT_MONTH(month);
  }
  for (int m = 0; m < 3; ++m) {
    pad_to(client, kStripColumns[m]);
    PRINT_LONG_DATE(client, months[m], false);
  }
  PRINT_NEW_LINE(client);
  for (int m = 0; m < 3; ++m) {
    pad_to(client, kStripColumns[m] - 1);
    PRINT_STRING(client, " su mo tu we th fr sa");
  }
  PRINT_NEW_LINE(client);
  // Six lines are needed because a 31-day month that starts on weekday 6 fills 6 + 31 = 37 cells,
  // more than five weeks hold. The blank lines after them bring the strip to the same end line
  // each time.
  for (int week = 0; week < 6; ++week) strip_week(client, months, week, code != kCodeResource);
  while (client.printer.PrintLine < kStripEnd) PRINT_NEW_LINE(client);
  const bool appointments = client.session.client.item_kind == kAppointments;
  if (appointments && (code == kCodeOrganizer || code == kCodeWeekly)) strip_day_titles(client, months);
}

}  // namespace

void PRINT_PAGE_HEADER(Client& client, const DosDate& first, const DosDate& last, const std::string& name, int page,
                       int code, const std::string& filter) {
  const bool laser = client.printer.laser();
  const bool tasks = client.session.client.item_kind == kTasks;
  // A code of kWithoutStrip or more asks for the same report without the calendar strip. This must
  // be read before the remainder below takes that part away.
  const bool strip = code < kWithoutStrip;
  code %= kWithoutStrip;
  if (laser) title_box(client);
  PRINT_STRING(client, "Marovane " + title_of(code, tasks));
  // Kept before the next line merges the rolling codes into the monthly one, which gives them the
  // "Month:" field and, further down, no strip.
  const bool for_line = code == kCodeRollingDeskJet;
  if (code == kCodeRolling || code == kCodeRollingDeskJet) code = kCodeMonthly;
  if (!filter.empty()) {
    if (laser) {
      SELECT_PCL_FONT_CONDENSED(client);
      PRINT_PCL_POSITION(client, 4176, 150);
    } else {
      pad_to(client, 45);
    }
    PRINT_STRING(client, "Filter text: " + filter);
    // Goes back to the bold title font, as the name that follows would otherwise print condensed.
    if (laser) SELECT_PCL_FONT_14(client, true);
  }
  if (for_line) {
    PRINT_STRING(client, "     For: ");
  } else if (laser) {
    PRINT_PCL_POSITION(client, 50, 300);
  } else {
    PRINT_NEW_LINE(client);
  }
  // A name of 17 characters or more gets 11-point bold type, so it takes less of the room before
  // the "Printed:" field at 2016.
  if (laser && name.size() > 16) print_escape(client, "(s11v3B");
  PRINT_STRING(client, name);
  header_place(client, 2016, 23, false);
  PRINT_STRING(client, "Printed: ");
  PRINT_SHORT_DATE(client, print_today(client));
  header_place(client, 3240, 43, true);
  if (code == kCodeMonthly) {
    PRINT_STRING(client, "Month:");
    PRINT_LONG_DATE(client, first, false);
  } else if (first == last) {
    PRINT_STRING(client, "Date:");
    PRINT_LONG_DATE(client, first, true);
  } else {
    PRINT_STRING(client, "Week: ");
    PRINT_SHORT_DATE(client, first);
    PRINT_BYTE(client, '-');
    PRINT_SHORT_DATE(client, last);
  }
  header_place(client, 5184, 70, true);
  PRINT_STRING(client, "Page:");
  print_number(client, page);
  SELECT_PCL_FONT_FIXED(client);
  PRINT_NEW_LINE(client);
  // The strip appears on the first page only, and a page number of 0 counts as the first too.
  const bool strip_code = code == kCodeOrganizer || code == kCodeWeekly || code == kCodeResource || code == kCodeCompleted;
  if (strip && strip_code && page <= 1) calendar_strip(client, first, code);
}

}  // namespace mrv::dos::reports
