/*
 * Draws the title block at the top of a report page and, where the report calls for it, three
 * month calendars below. The header picks its wording from the title code and the client's item
 * kind, then places each field at fixed page units. Each calendar first loads its month's day
 * titles into the session's day list, draws the day grid from them and then lists the day marks
 * under it. The number of lines listed travels back up, so that the job's line counter ends below
 * the longest of the three lists. The job needs a session before any of this is called.
 */
#include "win/accessories/print/report_header.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "platform/win/win16.h"
#include "store/base/texts.h"
#include "store/books/book_reader.h"
#include "store/books/day_list.h"
#include "store/books/day_queries.h"
#include "store/books/text_heap.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/reports/month_span.h"
#include "win/accessories/print/print_drawing.h"
#include "win/accessories/print/print_texts.h"

namespace mrv::accessories {
namespace {

constexpr int kProductTitle = 342;  // "Marovane "
constexpr std::uint16_t kPreviousMonthFirst = 0x0100;  // system options word A: calendars from the month before

void move_to(PrintJob& job, int x, int y) { PRINT_MOVE_TO(job, x, y); }

// For weekly reports a kind that is neither appointments nor tasks counts as eNotes; for monthly
// ones whatever is not appointments is called tasks. An unknown code leaves only the product
// title.
std::string title_word(int code, int kind) {
  switch (code) {
    case kTitleDailyOrganizer: return "Daily Organizer";
    case kTitleWeekly: return kind == kAppointments ? "Weekly Appt's" : kind == kTasks ? "Weekly Tasks" : "Weekly eNotes";
    case kTitleMonthly: return kind == kAppointments ? "Monthly Appt's" : "Monthly Tasks ";
    case kTitleResource: return "Resource Report";
    case kTitleCompletedTasks: return "Completed Tasks";
    case kTitleGroupList: return kind == kTasks ? "Group Task List" : "Group Appt. List";
    case kTitleRolling:
    case kTitleRollingFor: return "Rolling 3/4 Weeks";
    case kTitleMonthlyBusy: return "Monthly Busy Report";
    default: return {};
  }
}

// These reports show a month in the date field and never get the calendars.
bool monthly(int code) {
  return code == kTitleMonthly || code == kTitleRolling || code == kTitleRollingFor || code == kTitleMonthlyBusy;
}

// A number as two right-aligned characters.
std::string two_places(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%2d", n % 100);
  return text;
}

// Steps to the next month and one day back, so the date passed in must be the first of its month:
// 1 February 2025 becomes 1 March, then 28 February, and gives 28.
int days_in_month(const DosDate& date) {
  DosDate next = date;
  GO_NEXT_MONTH(next);
  DosDate last = next;
  SUBTRACT_DAYS(last, 1);
  return last.day;
}

// Each rule is x, y, width and height, 10 units thick. Together they outline a tab 2016 wide at
// the top left, standing on a band that runs across the full 5750 units from 170 down to 340.
void title_block(PrintJob& job) {
  move_to(job, 3, 3);
  PRINT_SHADE_BOX(job, 2016, 185, false);
  move_to(job, 3, 170);
  PRINT_SHADE_BOX(job, 5737, 170, false);
  const std::array<std::array<int, 4>, 6> rules{{{0, 0, 2016, 10}, {0, 0, 10, 340}, {2016, 0, 10, 170},
                                                  {2016, 170, 3734, 10}, {5740, 170, 10, 170}, {0, 340, 5750, 10}}};
  for (const auto& r : rules) PRINT_LINE_RULE(job, r[0], r[1], r[2], r[3]);
}

// Nothing is put between label and value, so a label that needs a gap carries its own blank, as
// "Week: " does and "Date:" does not.
void labelled(PrintJob& job, int x, std::string_view label, const std::string& value) {
  move_to(job, x, 300);
  SELECT_PRINT_HEAD11_FONT(job, true);
  PRINT_TEXT(job, label);
  SELECT_PRINT_HEAD11_FONT(job, false);
  PRINT_TEXT(job, value);
}

// The end date is passed as the marked day, so it gets its brackets in whichever of the three
// months holds it.
void month_calendars(PrintJob& job, const DosDate& start, const DosDate& end, int code) {
  // Only the daily and weekly titles, codes 0 and 1, list day marks, and then only when the item
  // kind without its top bit is appointments. The others get bare calendars.
  int flags = code <= kTitleWeekly ? kCalendarDayMarks | kCalendarLarge : kCalendarLarge;
  if ((job.session->client.item_kind & 0x7F) != kAppointments) flags &= ~kCalendarDayMarks;
  move_to(job, 300, 420);
  PRINT_SHADE_BOX(job, 1550, 240, false);
  for (int x : {300, 2020, 3740}) PRINT_BOX_FRAME(job, x, 420, x + 1550, 1420);
  DosDate month = start;
  // Day 1 exists in every month, so stepping back or forward from it cannot land on a missing day,
  // as it could from the 31st.
  month.day = 1;
  if (job.session->directory.settings.options_a & kPreviousMonthFirst) GO_PREVIOUS_MONTH(month);
  int most = 0;
  for (int x : {300, 2020, 3740}) {
    most = std::max(most, PRINT_MONTH_CALENDAR(job, end, month, flags, x, 530, 4560));
    GO_NEXT_MONTH(month);
  }
  // The lists stand side by side, so the longest one decides how far the page is used.
  job.line_no += most + 8;
}

}  // namespace

void PRINT_REPORT_HEADER(PrintJob& job, const DosDate& start, const DosDate& end, std::string_view name, int page,
                         int title, std::string_view filter) {
  const int code = title & 0xFF;
  const int kind = job.session->client.item_kind & 0x7F;
  job.line_no = 0;
  title_block(job);
  SELECT_PRINT_HEAD15_FONT(job, true);
  move_to(job, 50, 150);
  job.column_no = 0;
  PRINT_TEXT(job, std::string(text_by_number(kProductTitle)) + title_word(code, kind));
  const bool filtered = !filter.empty();
  if (filtered) {
    SELECT_PRINT_SMALL_FONT(job);
    move_to(job, 4176, 150);
    PRINT_TEXT(job, "Filter text: " + std::string(filter));
    SELECT_PRINT_HEAD15_FONT(job, false);
  }
  if (code == kTitleRollingFor) {
    PRINT_TEXT(job, "     For: ");
  } else {
    move_to(job, 50, 300);
  }
  // The name starts at 50 and the print date at 2016 on the same line; a name of 17 characters or
  // more takes the smaller heading font.
  if (name.size() > 16) {
    SELECT_PRINT_HEAD11_FONT(job, true);
  } else {
    SELECT_PRINT_HEAD15_FONT(job, !filtered);
  }
  PRINT_TEXT(job, name);
  labelled(job, 2016, "Printed: ", padded_date(job, job.session->clock.now().date));
  if (monthly(code)) {
    labelled(job, 3240, "Month:", intl_long_date(job, start, false));
  } else if (start == end) {
    labelled(job, 3240, "Date:", intl_long_date(job, start, true));
  } else {
    labelled(job, 3240, "Week: ", padded_date(job, start) + "-" + padded_date(job, end));
  }
  // Cuts the first three of five places, which leaves the last two digits: page 1 gives " 1" and
  // page 123 gives "23".
  char field[16];
  std::snprintf(field, sizeof field, "%5d", page);
  labelled(job, 5184, "Page:", std::string(field).substr(3));
  PRINT_NEXT_LINE(job);
  SELECT_PRINT_LARGE_FONT(job);
  // Of the codes below kTitleGroupList the monthly one is ruled out as well, which leaves 0, 1, 3
  // and 4.
  if (page == 1 && !(title & kTitleNoCalendars) && code < kTitleGroupList && !monthly(code))
    month_calendars(job, start, end, code);
  PRINT_MOVE_TO_X(job, 0);
  job.line_no += 3;
  PRINT_NEXT_LINE(job);
}

// Lays the month out on a grid of character steps d wide. A day takes three steps, one for the
// opening bracket and two for the digits, and a closing bracket falls in the first step of the
// next day. In the large layout a week is 7 * 3 * 72 = 1512 units, which fits the 1550 wide frame
// drawn by month_calendars.
int PRINT_MONTH_CALENDAR(PrintJob& job, const DosDate& marked, const DosDate& month, int flags, int x, int y,
                         int y_limit) {
  const bool large = flags & kCalendarLarge;
  const int d = large ? 72 : 43, pitch = large ? 120 : 90;
  move_to(job, large ? x + 250 : x - 72, y);
  SELECT_PRINT_LARGE_FONT(job);
  PRINT_INTL_LONG_DATE(job, month, false);
  if (large) {
    SELECT_PRINT_LARGE_FONT(job);
  } else {
    SELECT_PRINT_BODY_FONT(job);
  }
  const std::array<std::string, 7> names = LOAD_DAY_NAMES(kShortDayNames);
  for (int k = 0; k < 7; ++k) {
    const std::string& n = names[static_cast<std::size_t>(k)];
    for (int i = 0; i < 2 && i < static_cast<int>(n.size()); ++i) {
      move_to(job, x + d * (3 * k + 1 + i), y + pitch);
      // Setting bit 0x20 makes an ASCII capital small: M, 0x4D, becomes m, 0x6D.
      PRINT_CHAR(job, static_cast<char>(n[static_cast<std::size_t>(i)] | 0x20));
    }
  }
  Session& session = *job.session;
  DosDate first = month;
  first.day = 1;
  // Must run before the day loop, which reads month_titles with day - 1 as the index.
  LOAD_MONTH_DAY_TITLES(session, session.client.current_user, first);
  const int last_day = days_in_month(first);
  // Rows 0 and 1 hold the month and the weekday names. A 31-day month that starts on a Saturday
  // fills rows 2 to 7, so the list that starts at row 8 stays clear of the days.
  int column = GET_WEEKDAY(first), row = 2;
  for (int day = 1; day <= last_day; ++day) {
    const int row_y = y + pitch * row;
    const bool is_marked = marked.day == day && marked.month == first.month && marked.year == first.year;
    move_to(job, x + d * 3 * column, row_y);
    PRINT_CHAR(job, is_marked ? '[' : ' ');
    const std::uint16_t title_flags = session.day_list.month_titles[static_cast<std::size_t>(day - 1)].flags;
    if ((title_flags & (kMarkDayMark | kMarkSpecialDay | kMarkMultiDay)) && !(title_flags & kMarkForceTitle)) {
      // The shade starts 85 units above the text position and is drawn before the digits, so the
      // position has to be set back to the digits' place afterwards.
      move_to(job, x + d * (3 * column + 1), row_y - 85);
      PRINT_SHADE_BOX(job, large ? 150 : 105, large ? 100 : 90, false);
      move_to(job, x + d * (3 * column + 1), row_y);
    }
    PRINT_TEXT(job, two_places(day));
    if (is_marked) PRINT_CHAR(job, ']');
    if (++column == 7) column = 0, ++row;
  }
  if (!(flags & kCalendarDayMarks)) return 0;
  large ? SELECT_PRINT_LARGE_FONT(job) : SELECT_PRINT_SMALL_FONT(job);
  // A copy, and where the list stopped is not handed on: the caller learns only the count.
  DosDate reached = first;
  int count = PRINT_MONTH_DAY_MARKS(job, x, y + pitch * 8, y_limit, last_day, reached, flags);
  return large ? count : (count >= 28 ? 1 : 0);
}

// A line is printed only while y plus one pitch stays below y_limit. For the header's calendars
// the list starts at 530 + 8 * 120 = 1490 with a limit of 4560, so 25 lines fit, the last at 4370.
int PRINT_MONTH_DAY_MARKS(PrintJob& job, int x, int y, int y_limit, int last_day, DosDate& reached, int flags) {
  const bool large = flags & kCalendarLarge;
  const int pitch = large ? 120 : 80, text_x = x + (large ? 288 : 171);
  Session& session = *job.session;
  int count = 0;
  DosDate day = reached;
  while (day.day <= last_day && y + pitch < y_limit) {
    for (const MonthMarkLine& line : month_marks_of_day(session, day, last_day)) {
      if (y + pitch >= y_limit) break;
      move_to(job, x - 86, y);
      PRINT_TEXT(job, month_mark_days(line));
      move_to(job, text_x, y);
      if (large) SELECT_PRINT_HEAD11_FONT(job, false);
      std::string shown = line.text;
      win::OemToAnsiBuff(shown.data(), shown.data(), static_cast<win::UINT>(shown.size()));
      PRINT_TEXT(job, shown);
      y += pitch;
      ++count;
    }
    // When the space ran out within this day or right after it, the day is not advanced, and
    // `reached` names it as the one to start with next time.
    if (y + pitch >= y_limit) break;
    if (day.day == last_day) {
      // One past the end, for example 32 in a 31-day month, tells a later call that nothing is
      // left. ADD_DAYS would go to the 1st of the next month here, and the loop would start over.
      day.day = static_cast<std::uint8_t>(last_day + 1);
      break;
    }
    ADD_DAYS(day, 1);
  }
  reached = day;
  return count;
}

}  // namespace mrv::accessories
