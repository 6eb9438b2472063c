// The week-shaped pieces of the pocket pages: the three-week landscape calendar, the weekday strip and the week
// column beside it, the small month calendars, and the six-week availability graph.
#include "dos/mrv/reports/week_pages.h"

#include <cctype>

#include "dos/mrv/dayview/entry_text.h"
#include "dos/mrv/print/pcl_commands.h"
#include "dos/mrv/print/print_format.h"
#include "dos/mrv/reports/list_report.h"
#include "store/books/book_reader.h"
#include "store/books/day_titles.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "store/reports/month_span.h"

namespace mrv::dos::reports {

using namespace print;

namespace {

// Each top plus its height is the next top, and the last cell ends at 5280 + 475 = 5755, which is
// kColumnBottom. Sunday and Saturday get half cells; change the two tables and the rules in
// PRINT_WEEKDAY_COLUMN together.
constexpr int kWeekCellTops[7] = {0, 480, 1440, 2400, 3360, 4320, 5280};
constexpr int kWeekCellHeights[7] = {480, 960, 960, 960, 960, 960, 475};
constexpr int kColumnBottom = 5755;
constexpr std::size_t kEntryText = 38;

// Letters written downwards from y on, `step` apart.
void downwards(Client& client, int x, int y, std::string_view text, int step) {
  // The start is handed over one step higher so that the first letter lands on y itself.
  PRINT_VERTICAL_TEXT(client, x, y - step, static_cast<int>(text.size()), text, step);
}

std::optional<DayTitle> titled(Client& client, const DosDate& date) {
  if (!IS_VALID_DATE(client.session.range, date)) return std::nullopt;
  DayTitle t = READ_DAY_TITLE(client.session, client.session.client.current_user, date);
  // A title counts when one of the bits in 0x0D is set and bit 0x02 is not: flags 0x05 pass, 0x07
  // and 0x10 do not.
  if (!t.title || !(t.flags & 0x0D) || (t.flags & 0x02)) return std::nullopt;
  return t;
}

bool listed_in_week(Client& client, const ItemRecord& entry) {
  if (entry.flags & (kItemDeleted | kItemDeclined | kItemNotice)) return false;
  const bool others = entry.owner != client.session.client.current_user || entry.originator_offset != 0;
  // An FYI entry is left out only when it is somebody else's; the user's own stays listed.
  return !(others && (entry.flags2 & kItem2Fyi));
}

// The top 130 units hold the date on a shaded strip 700 wide, with the day's title to its right;
// the entries go below.
void week_day_cell(Client& client, int x, int top, int height, const DosDate& date) {
  PRINT_FRAME(client, x, top, x + 2195, top + height);
  PRINT_RULE(client, x, top + 130, 2200, 5);
  PRINT_RULE(client, x + 700, top, 5, 130);
  PRINT_PCL_POSITION(client, x, top);
  PRINT_SHADED_AREA(client, 700, 130, 5);
  SELECT_PCL_FONT_10(client, true);
  PRINT_PCL_POSITION(client, x + 50, top + 110);
  PRINT_SHORT_DATE(client, date);
  if (const auto t = titled(client, date)) {
    PRINT_DAY_MARK_LABEL(client, t->flags, x + 750, top + 110);
    PRINT_COUNTED_TEXT(client, *t->title, 13);
    PRINT_PCL_POSITION(client, x, top + 135);
    PRINT_SHADED_AREA(client, 2195, height - 135, 5);
  }
  // A day outside the installed range keeps its frame and date but has no entries loaded.
  if (!IS_VALID_DATE(client.session.range, date)) return;
  SELECT_PCL_FONT_CONDENSED(client);
  DayList list;
  DayRead read;
  read.filter.accept_all = true;
  LOAD_ITEMS_IN_RANGE(client.session, list, kAppointments, client.session.client.current_user, date, date, read);
  // With the first line at 210 and a pitch of 80, four lines end at 450 in a half cell and ten at
  // 930 in a full one. A new pitch needs new limits.
  const int limit = height < 960 ? 4 : 10;
  int line = 0;
  for (int i = 0; i < list.size() && line < limit; ++i) {
    ItemRecord& entry = list[i];
    // Skipped entries do not advance `line`, so they leave no gap and use up none of the limit.
    if (!listed_in_week(client, entry)) continue;
    PRINT_PCL_POSITION(client, x + 30, top + 210 + 80 * line);
    print_clock_time(client, make_hour_minute(entry.start_hour, entry.start_minute));
    PRINT_BYTE(client, '-');
    print_clock_time(client, GET_END_TIME(entry));
    PRINT_BYTE(client, ' ');
    // The list belongs to the current user, but the text is fetched for the user who logged on,
    // and the two can differ.
    const ui::EntryText seen =
        ui::GET_ENTRY_TEXT(client.session, client.session.client.logon_user, entry, entry.owner, 128);
    if (client.printer.deskjet()) PRINT_STRING(client, seen.text);
    else PRINT_TIGHT_TEXT(client, seen.text, static_cast<int>(kEntryText));
    ++line;
  }
}

}  // namespace

std::string pocket_page_name(const std::string& name) {
  // "Last, First" becomes "First Last"; a name without a comma stays as it is.
  const std::size_t comma = name.find(',');
  if (comma == std::string::npos) return name;
  std::string after(SKIP_LEADING_BLANKS(std::string_view(name).substr(comma + 1)));
  return after + " " + name.substr(0, comma);
}

void print_pocket_name(Client& client, const std::string& name, int x, int y) {
  if (name.size() < 17) SELECT_PCL_FONT_14(client, true);
  else SELECT_PCL_FONT_10(client, true);
  PRINT_PCL_POSITION(client, x, y);
  PRINT_STRING(client, pocket_page_name(name));
}

void PRINT_WEEKDAY_COLUMN(Client& client, int x) {
  const bool deskjet = client.printer.deskjet();
  PRINT_FRAME(client, x, 0, x + 150, kColumnBottom);
  PRINT_PCL_POSITION(client, x, 0);
  PRINT_SHADED_AREA(client, 150, kColumnBottom, 5);
  // The rules fall at 480, 1440 and so on to 5280, the tops of the cells from Monday to Saturday
  // in the week column alongside.
  for (int i = 0; i <= 5; ++i) PRINT_RULE(client, x, 480 + 960 * i, 150, 5);
  SELECT_PCL_FONT_14(client, false);
  const int letters_x = x + (deskjet ? 75 : 25);
  for (int d = 0; d < 7; ++d) {
    // From Monday to Friday the letters start 350 below the cell's top: Wednesday's at 830 + 1920
    // = 2750 in the cell that begins at 2400. The half cells need their own values.
    const int y = d == 0 ? 70 : d == 6 ? (deskjet ? 5280 : 5350) : 830 + 960 * (d - 1);
    downwards(client, letters_x, y, weekday_name(d).substr(0, 3), 120);
  }
  SELECT_PCL_FONT_FIXED(client);
}

void PRINT_WEEK_COLUMN(Client& client, int x, int y, const DosDate& first_day) {
  PRINT_FRAME(client, x, y, x + 2195, kColumnBottom);
  DosDate day = first_day;
  for (int d = 0; d < 7; ++d, INCREMENT_DATE(day)) week_day_cell(client, x, y + kWeekCellTops[d], kWeekCellHeights[d], day);
  SELECT_PCL_FONT_FIXED(client);
}

void PRINT_THREE_WEEK_CALENDAR(Client& client, const DosDate& date) {
  Session& session = client.session;
  const std::string name = printed_user_name(client, session.client.current_user);
  const int kept_kind = session.client.item_kind;
  session.client.item_kind = kAppointments;
  // Landscape has to come before the top margin, because a change of orientation in PCL resets the
  // margins.
  print_escape(client, "&l1O");
  print_escape(client, "&l1E");
  PRINT_WEEKDAY_COLUMN(client, 0);
  SELECT_PCL_FONT_14(client, true);
  // The caption stands in the gap between the second column, which ends at 4965, and the third at
  // 5360.
  downwards(client, 5160, 1100, "For: ", 100);
  downwards(client, 5160, 1700, name, 100);
  DosDate week = date;
  // Back to the week's Sunday: Wednesday 12 March 2025 has weekday 3 and gives 9 March. The three
  // columns then show that week and the next two.
  SUBTRACT_DAYS(week, GET_WEEKDAY(date));
  for (int x : {150, 2770, 5360}) {
    PRINT_WEEK_COLUMN(client, x, 0, week);
    ADD_DAYS(week, 7);
  }
  PRINT_FORM_FEED(client);
  session.client.item_kind = kept_kind;
}

// Only the month and year of `month` are used; `date` is the day put in brackets if it falls in
// that month.
bool PRINT_MINI_MONTH(Client& client, const DosDate& date, const DosDate& month, bool with_marks, int x, int y,
                      int bottom) {
  SELECT_PCL_FONT_CONDENSED(client);
  PRINT_PCL_POSITION(client, x - 72, y);
  const DosDate first{1, month.month, month.year};
  PRINT_LONG_DATE(client, first, false);
  PRINT_PCL_POSITION(client, x, y + 90);
  PRINT_STRING(client, " su mo tu we th fr sa");
  const int lead = GET_WEEKDAY(first);
  const int days = GET_DAYS_IN_MONTH(first);
  int line_y = y + 180;
  PRINT_PCL_POSITION(client, x, line_y);
  // Three characters a day, so a month that begins on Wednesday is indented by nine.
  PRINT_REPEATED_CHAR(client, ' ', 3 * lead);
  for (int d = 1; d <= days; ++d) {
    const DosDate day{static_cast<std::uint8_t>(d), first.month, first.year};
    const bool bracketed = day == date;
    PRINT_BYTE(client, bracketed ? '[' : ' ');
    PRINT_BYTE(client, d < 10 ? ' ' : static_cast<std::uint8_t>('0' + d / 10));
    PRINT_BYTE(client, static_cast<std::uint8_t>('0' + d % 10));
    if (bracketed) {
      PRINT_BYTE(client, ']');
      // The backspace takes back the width of the bracket, so the next day starts in its own
      // column and the row stays aligned.
      PRINT_BYTE(client, 8);
    }
    if (titled(client, day)) MARK_CALENDAR_DAY(client, 17);
    // A row ends on Saturday. Without the second condition a month ending on Saturday would move
    // down once more and push the marks below it a line too far.
    if ((lead + d) % 7 == 0 && d < days) {
      line_y += 90;
      PRINT_PCL_POSITION(client, x, line_y);
    }
  }
  if (!with_marks) return false;
  constexpr int kMarkPitch = 80, kLongList = 27;
  int lines = 0;
  for (int mark_y = line_y + 90; const MonthMarkLine& line : month_marks_of_month(client.session, first)) {
    // Marks that would start at or below `bottom` are dropped, and they do not count in the result
    // either.
    if (mark_y >= bottom) break;
    PRINT_PCL_POSITION(client, x - 86, mark_y);
    PRINT_STRING(client, month_mark_days(line));
    PRINT_PCL_POSITION(client, x + 171, mark_y);
    PRINT_COUNTED_TEXT(client, line.text, static_cast<int>(kMonthMarkText));
    mark_y += kMarkPitch;
    ++lines;
  }
  // True from the 28th printed line on, so a caller whose `bottom` leaves less room gets false
  // however many marks there are.
  return lines > kLongList;
}

void PRINT_SIX_WEEK_GRAPH(Client& client, const DosDate& first_day, int x) {
  const bool deskjet = client.printer.deskjet();
  if (deskjet) x -= 250;
  print_pocket_name(client, printed_user_name(client, client.session.client.current_user), x, 120);
  PRINT_PCL_POSITION(client, x + 1982, 120);
  PRINT_STRING(client, "6 Week Availability Graph");
  if (!deskjet) {
    PRINT_FRAME(client, x - 50, 230, x + 3146, 5630);
    // Six frames of 840 reach 5270; the rest of the outer frame down to 5630 takes the three days
    // after the sixth week.
    for (int i = 0; i < 6; ++i) PRINT_FRAME(client, x - 50, 230 + 840 * i, x + 3146, 230 + 840 * (i + 1));
  }
  DosDate day = first_day;
  int y = 350;
  for (int i = 0; i < 45; ++i, INCREMENT_DATE(day)) {
    SELECT_PCL_FONT_CONDENSED(client);
    PRINT_PCL_POSITION(client, x, y);
    const int weekday = GET_WEEKDAY(day);
    PRINT_STRING(client, weekday_name(weekday).substr(0, 3));
    PRINT_BYTE(client, ' ');
    PRINT_SHORT_DATE(client, day);
    PRINT_DAY_BUSY_BAR(client, day, deskjet ? y - 20 : y + 20, x + 850, false);
    // A week advances 6 * 110 + 180 = 840, one frame. The wide step follows Saturday and not every
    // seventh day, so the rows fit the frames only if `first_day` is a Sunday.
    y += weekday == 6 ? 180 : 110;
  }
  SELECT_PCL_FONT_FIXED(client);
}

}  // namespace mrv::dos::reports
