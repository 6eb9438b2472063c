/*
 * Prints one page of day cells, either a month or four rolling weeks, and fills each cell with
 * that day's entries. grid_of fixes the geometry for the mode and printer, and
 * PRINT_MONTHLY_CALENDAR then walks the days: draw the cell, read the day's title and entries,
 * drop what does not belong, print the rest. A day with more entries than its cell holds goes on
 * in the next free cell, taken from one list that all days share in date order. The session's item
 * kind is changed for the run and put back at the end.
 */
#include "dos/mrv/reports/calendar_pages.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "dos/mrv/dayview/entry_text.h"
#include "dos/mrv/entry/entry_save.h"
#include "dos/mrv/print/pcl_commands.h"
#include "dos/mrv/print/print_format.h"
#include "dos/mrv/reports/list_report.h"
#include "store/answers/status_codes.h"
#include "store/books/book_reader.h"
#include "store/books/day_titles.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"

namespace mrv::dos::reports {

using namespace print;

namespace {

constexpr int kCellWidth = 820, kColumns = 7;
// An entry's text takes two lines of 19 characters, which makes 38.
constexpr std::size_t kCellText = 38, kTitleText = 13;

// The defaults are the LaserJet month. It needs six rows because a 31-day month that starts in the
// last column takes 6+31=37 cells, two more than five rows have.
struct Grid {
  int top = 800;
  int height = 1080;
  int rows = 6;
  // How many entries fit before the day must continue elsewhere.
  int per_cell = 4;
  int text_x = 25;
  // Four weeks starting with the week of the date, instead of the calendar month.
  bool rolling = false;
  bool fyi = false;
  bool tasks = false;
};

struct Cell {
  int x = 0, y = 0;
};

int column_x(int column) { return column * kCellWidth + 7; }

std::string upper(std::string text) {
  // The cast matters: toupper is undefined for a negative char, which accented letters would be
  // where char is signed.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

Grid grid_of(Client& client, int mode) {
  Grid g;
  g.fyi = mode == kMonthFyi;
  g.tasks = mode == kMonthTasks || mode == kRollingTasks;
  // A DeskJet prints rolling weeks whatever mode was asked for.
  g.rolling = mode == kRollingAppointments || mode == kRollingTasks || client.printer.deskjet();
  if (g.rolling) {
    g.height = 1305;
    // Four rows hold the weeks and the fifth supplies seven free cells.
    g.rows = 5;
  }
  // Must follow the rolling block, because it replaces the height set there.
  if (client.printer.deskjet()) {
    g.top = 300;
    g.height = 1325;
    g.text_x = 61;
  }
  const bool appointments = !g.tasks && !g.fyi;
  // The counts follow from the height. In a month the fourth appointment starts at 3*225=675 and
  // its second text line stands at 675+380=1055, just inside 1080; the sixth task starts at 750
  // and ends at 1057. Changing a step or a height means working these out again.
  g.per_cell = appointments ? (g.rolling ? 5 : 4) : (g.rolling ? 7 : 6);
  return g;
}

// The cells left free in the grid, in the order an overflowing day takes them.
std::vector<Cell> free_cells(Client& client, const Grid& g, int first_free) {
  std::vector<Cell> cells;
  // On the DeskJet the free cells form a column to the right of the seven days, one beside each
  // week.
  if (client.printer.deskjet()) {
    for (int row = 0; row < 4; ++row) cells.push_back({6157, g.top + row * g.height});
    return cells;
  }
  // Only the cells after the last day are offered, not the blank ones before the first. A month
  // with lead 2 and 30 days starts at index 32 and has ten.
  for (int index = first_free; index < g.rows * kColumns; ++index)
    cells.push_back({column_x(index % kColumns), g.top + index / kColumns * g.height});
  return cells;
}

// The flags count only when a title is present; an empty title means that the day has none to
// show.
struct DayTitleMark {
  std::uint16_t flags = 0;
  std::optional<std::string> title;
};

// The shade begins 160 below the top, so the day number and the title stay on white.
void shade_title(Client& client, const Grid& g, const Cell& c) {
  PRINT_PCL_POSITION(client, c.x + 10, c.y + 160);
  PRINT_SHADED_AREA(client, 810, g.height - 160, 5);
}

void cell_font(Client& client) {
  if (client.printer.deskjet()) SELECT_PCL_FONT_20_PITCH(client);
  else SELECT_PCL_FONT_CONDENSED(client);
}

void day_cell(Client& client, const Grid& g, const Cell& c, int day, const DayTitleMark& mark) {
  PRINT_MONTH_DAY_CELL(client, c.x, c.y, day, g.height);
  cell_font(client);
  if (!mark.title) return;
  PRINT_DAY_MARK_LABEL(client, mark.flags, c.x + 235, c.y + 75);
  PRINT_PCL_POSITION(client, c.x + 235, c.y + 143);
  PRINT_COUNTED_TEXT(client, *mark.title, static_cast<int>(kTitleText));
  shade_title(client, g, c);
}

// Repeats the day's number, and its shading if it has a title, so that a continued cell can be
// matched with its day; "continued" stands where the title would be.
void continuation_cell(Client& client, const Grid& g, const Cell& c, int day, const DayTitleMark& mark) {
  PRINT_MONTH_DAY_CELL(client, c.x, c.y, day, g.height);
  cell_font(client);
  PRINT_PCL_POSITION(client, c.x + 250, c.y + 130);
  PRINT_STRING(client, "continued");
  if (mark.title) shade_title(client, g, c);
}

bool shown_in_month(Client& client, const Grid& g, ItemRecord& entry) {
  Session& session = client.session;
  if (entry.flags & (kItemDeleted | kItemDeclined | kItemNotice)) return false;
  if (g.tasks && (entry.flags & kItemDone)) return false;
  if (g.fyi) return GET_ITEM_STATUS_PARTS(session, entry).answer_kind == kAnswerInformation;
  // Another's entry sent for information is left to the information mode. The user's own entry
  // stays even with that flag set.
  const bool others = entry.owner != session.client.current_user || entry.originator_offset != 0;
  return !(others && (entry.flags2 & kItem2Fyi));
}

// v is the entry's distance down the cell. The third appointment has v=2*225=450, so its time
// stands 685 below the top and its text at 757 and 830.
void print_entry(Client& client, const Grid& g, const Cell& c, int v, ItemRecord& entry, const std::string& text) {
  if (!g.tasks) {
    PRINT_RULE(client, c.x + 40, c.y + v + 205, 5, 30);
    PRINT_RULE(client, c.x + 40, c.y + v + 205, 90, 5);
    PRINT_PCL_POSITION(client, c.x + 130, c.y + v + 235);
    print_clock_time(client, make_hour_minute(entry.start_hour, entry.start_minute));
    PRINT_BYTE(client, '-');
    print_clock_time(client, GET_END_TIME(entry));
  }
  // Tasks have no time line, so their text moves up into its place.
  const int first_y = c.y + v + (g.tasks ? 235 : 307);
  const int second_y = c.y + v + (g.tasks ? 307 : 380);
  PRINT_PCL_POSITION(client, c.x + g.text_x, first_y);
  // Entries for information show who sent them instead of their text, on one line.
  if (g.fyi) {
    std::string name;
    if (entry.originator_offset != 0) name = GET_REMOTE_ORIGINATOR_NAME(client, entry);
    else name = printed_user_name(client, (entry.flags & kItemNotice) && entry.former_owner ? entry.former_owner : entry.owner);
    PRINT_TIGHT_TEXT(client, name, 19);
    return;
  }
  const std::string cut = text.substr(0, kCellText);
  PRINT_TIGHT_TEXT(client, cut, 19);
  if (cut.size() > 19) {
    PRINT_PCL_POSITION(client, c.x + g.text_x, second_y);
    PRINT_TIGHT_TEXT(client, std::string_view(cut).substr(19), 19);
  }
}

}  // namespace

void PRINT_MONTHLY_CALENDAR(Client& client, const DosDate& date, int mode, const std::string& filter) {
  Session& session = client.session;
  const std::string wanted = upper(filter);
  const Grid g = grid_of(client, mode);
  // The loading below reads the kind from the session, so it is set for the run and put back at
  // the end.
  const int kept_kind = session.client.item_kind;
  session.client.item_kind = g.tasks ? kTasks : kAppointments;
  if (client.printer.deskjet()) print_escape(client, "&l1O");
  // The DeskJet is asked first because its grid is rolling as well and would otherwise take the
  // LaserJet's code.
  const int code = client.printer.deskjet() ? kCodeRollingDeskJet : g.rolling ? kCodeRolling : kCodeMonthly;
  const int user = session.client.current_user;
  PRINT_PAGE_HEADER(client, date, date, printed_user_name(client, user), 1, code, wanted);
  PRINT_WEEKDAY_HEADINGS(client, g.top);

  DosDate first = date;
  int count = 0;
  if (g.rolling) {
    // Goes back to the first column's day: a date with weekday 3 starts three days earlier. That
    // is why rolling weeks need no lead.
    SUBTRACT_DAYS(first, GET_WEEKDAY(date));
    count = 28;
  } else {
    first.day = 1;
    count = GET_DAYS_IN_MONTH(date);
  }
  const int lead = g.rolling ? 0 : GET_WEEKDAY(first);
  const int first_free = g.rolling ? 4 * kColumns : lead + count;
  std::vector<Cell> spare = free_cells(client, g, first_free);
  std::size_t next_spare = 0;
  bool no_more_room = false;
  DayList list;
  DosDate day = first;
  // The date advances in the loop header, so the days skipped by continue still keep date and cell
  // in step.
  for (int i = 0; i < count; ++i, INCREMENT_DATE(day)) {
    const int index = lead + i;
    Cell cell{column_x(index % kColumns), g.top + index / kColumns * g.height};
    // A date outside the range still gets its numbered cell, but nothing is read for it.
    const bool valid = IS_VALID_DATE(session.range, day);
    DayTitleMark mark;
    if (valid) {
      const DayTitle t = READ_DAY_TITLE(session, user, day);
      // The bit 0x02 wins over the others: a title with flags 0x0C is shown, one with 0x0E is not.
      if (t.title && (t.flags & 0x0D) && !(t.flags & 0x02)) {
        mark.flags = t.flags;
        mark.title = t.title;
      }
    }
    day_cell(client, g, cell, day.day, mark);
    if (!valid) continue;
    DayRead read;
    read.filter.accept_all = true;
    LOAD_ITEMS_IN_RANGE(session, list, session.client.item_kind, user, day, day, read);
    int in_cell = 0;
    for (int e = 0; e < list.size(); ++e) {
      ItemRecord& entry = list[e];
      if (!shown_in_month(client, g, entry)) continue;
      const ui::EntryText seen = ui::GET_ENTRY_TEXT(session, session.client.logon_user, entry, entry.owner, 128);
      // The filter sees the 38 characters that could be printed, and an entry the viewer may not
      // read never matches.
      if (!wanted.empty() && !(seen.allowed && upper(seen.text.substr(0, kCellText)).find(wanted) != std::string::npos))
        continue;
      // Tested before printing, so a day that exactly fills its cell takes no free cell. The star
      // marks the full cell; when no free cell is left it is the one sign that entries are
      // missing.
      if (in_cell == g.per_cell) {
        PRINT_PCL_POSITION(client, cell.x + 40, cell.y + 130);
        PRINT_BYTE(client, '*');
        if (no_more_room || next_spare == spare.size()) {
          no_more_room = true;
          break;
        }
        // The rest of this day goes into the new cell. The next day computes its own cell again.
        cell = spare[next_spare++];
        continuation_cell(client, g, cell, day.day, mark);
        in_cell = 0;
      }
      const int step = g.tasks || g.fyi ? 150 : 225;
      print_entry(client, g, cell, in_cell * step, entry, seen.text);
      ++in_cell;
    }
  }
  PRINT_FORM_FEED(client);
  session.client.item_kind = kept_kind;
}

}  // namespace mrv::dos::reports
