/*
 * Draws the month panel and keeps the state needed to draw it again or to blank its selected day.
 * A draw first makes sure that the day titles held in the calendar state belong to the date's
 * year, month and user, then writes title, heading, grid and mark title in turn. Grid positions
 * come from one cell number, the first day's weekday plus the day less one, with Sunday as 0. The
 * selected day's place is remembered during the draw, and erasing the cursor relies on it.
 */
#include "dos/ui/calendar/month_calendar.h"

#include <cstring>
#include <string>

#include "dos/runtime/screen/markup.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/screen/main_screen.h"
#include "store/base/kept_value.h"
#include "store/base/user_set.h"
#include "store/books/book_format.h"
#include "store/books/day_queries.h"
#include "store/dates/day_number.h"
#include "store/users/activity_file.h"

namespace mrv::dos::ui {
namespace {

// Names are padded to nine cells, so the day and the year keep their columns when the month comes
// first.
constexpr const char* kMonthNames[12] = {"January  ", "February ", "March    ", "April    ",
                                         "May      ", "June     ", "July     ", "August   ",
                                         "September", "October  ", "November ", "December "};
constexpr const char* kHeading = "`0 `1sun`0 `2mon`0 `3tue`0 `4wed`0 `5thu`0 `6fri`0 `7sat`0";
constexpr int kCellWidth = 4, kGridRowOffset = 3, kGridRows = 6, kTitleCells = 20, kMarkTitleCells = 21;
constexpr std::uint16_t kTitleShown = kMarkDayMark | kMarkSpecialDay | kMarkMultiDay;

void write_at(Client& client, int column, int row, std::uint8_t attribute, const std::string& text) {
  go_to(client, column, row);
  client.rt.screen.attribute = attribute;
  rt::WRITE_TEXT(client.rt, text.c_str());
}

// Gives exactly two characters for 0 to 99: 4 becomes a blank and 4, 26 stays 26.
std::string day_digits(int day) {
  return {day < 10 ? ' ' : static_cast<char>('0' + day / 10), static_cast<char>('0' + day % 10)};
}

std::string title_of(const MonthTitleRow& row) {
  const char* bytes = reinterpret_cast<const char*>(row.title);
  return {bytes, strnlen(bytes, sizeof row.title)};
}

// The order decides when several flags are set: a day mark that is also a special day takes the
// special day's colour. The holiday colour is what remains, also for no flags at all, so callers
// must test kTitleShown before using the result.
std::uint8_t mark_colour(const ColourRoles& c, std::uint16_t flags) {
  if (flags & kMarkVacation) return c.vacation;
  if (flags & kMarkSpecialDay) return c.special_day;
  if (flags & kMarkMultiDay) return c.multi_day;
  return c.holiday;
}

// The mark's colour on the selected day's ground; where the two agree (monochrome), the selected colour.
std::uint8_t marked_selected_colour(const ColourRoles& c, std::uint8_t mark) {
  // With highlight 0x70 and mark 0x1D this gives 0x7D. A mark of 0x07 or 0x0F would give text in
  // the colour of its ground, apart from brightness, so the plain highlight is used; the masks
  // with 7 leave the brightness and blink bits out of the comparison.
  const std::uint8_t both = static_cast<std::uint8_t>((c.highlight & 0xF0) | (mark & 0x0F));
  return ((both >> 4) & 0x07) == (both & 0x07) ? c.highlight : both;
}

// The titles come from the user's book once per year, month and user.
void load_titles(Client& client, const DosDate& date) {
  CalendarState& cal = client.calendar;
  const int user = client.session.client.current_user;
  // A title changed within the month already loaded is not noticed here; force_load must be set
  // for it to be read again.
  if (!cal.force_load && cal.loaded_year == date.year.get() && cal.loaded_month == date.month &&
      cal.loaded_user == user)
    return;
  // Cleared first, so that a user number without a book leaves an unmarked month and not the marks
  // of the user before.
  cal.titles = {};
  if (user >= 1 && user <= kLastUserNumber) {
    LOAD_MONTH_DAY_TITLES(client.session, user, date);
    cal.titles = client.session.day_list.month_titles;
  }
  cal.loaded_year = date.year.get();
  cal.loaded_month = date.month;
  cal.loaded_user = user;
  cal.force_load = false;
}

void write_heading(Client& client, int weekday) {
  const ColourRoles& c = client.colours;
  rt::AttributePalette palette{};
  for (int i = 0; i < 8; ++i) palette[i] = c.weekday;
  // Entry 0 colours the blanks between the names and entries 1 to 7 the days from Sunday, so
  // Wednesday, weekday 3, is entry 4.
  palette[weekday + 1] = c.highlight;
  go_to(client, client.calendar.left + 1, client.calendar.top + 2);
  rt::WRITE_MARKUP_TEXT(client.rt, kHeading, &palette);
}

// Grid cell n counts from the first row's Sunday.
void write_cell(Client& client, int n, char open, int day, char close, std::uint8_t attribute) {
  // This is the column of the two digits; the write starts one cell earlier, for the opening
  // bracket or blank. In a panel at 48, 1 cell 10 has its digits at column 48 + 3 + 3 * 4 = 63 in
  // row 1 + 3 + 1 = 5.
  const int column = client.calendar.left + 3 + n % 7 * kCellWidth;
  const int row = client.calendar.top + kGridRowOffset + n / 7;
  write_at(client, column - 1, row, attribute, open + day_digits(day) + close);
}

void write_mark_title(Client& client, const DosDate& date) {
  const CalendarState& cal = client.calendar;
  const int column = cal.left + kTitleColumnOffset, row = cal.top + kTitleRowOffset;
  write_at(client, column, row, client.colours.panel, std::string(kMarkTitleCells, ' '));
  // The day must be within 1 to 31; DRAW_MONTH_CALENDAR has checked it against the month before it
  // calls.
  const MonthTitleRow& mark = cal.titles[static_cast<std::size_t>(date.day - 1)];
  if ((mark.flags.get() & kTitleShown) == 0) return;
  write_at(client, column, row, mark_colour(client.colours, mark.flags.get()), " " + title_of(mark) + " ");
}

}  // namespace

DosDate client_today(const Client& client) {
  return DosDate{client.run.today.day, client.run.today.month, client.run.today.year};
}

CellPlace GET_DAY_CELL_COLUMN(const Client& client, int first_weekday, int day) {
  const int weekday = (first_weekday + day - 1) % 7;
  return {weekday * kCellWidth + client.calendar.left + 3, weekday};
}

CellPlace GET_DAY_CELL_ROW(const Client& client, int first_weekday, int day) {
  const int week = (first_weekday + day - 1) / 7;
  return {week + client.calendar.top + kGridRowOffset, week};
}

void WRITE_CALENDAR_TITLE(Client& client, const DosDate& date) {
  OutputKeeper keep(client);
  const int left = client.calendar.left, row = client.calendar.top + 1;
  const std::uint8_t colour = client.colours.menu_hot;
  // Month 1 gives index 0 and month 12 gives 11; the remainder also keeps a month of 0 inside the
  // table.
  const std::string month = kMonthNames[(date.month + 11) % 12];
  const std::string year = std::to_string(date.year.get()) + " ";
  // Blanked first because the form with the day in front varies in length with the month's name.
  write_at(client, left + 1, row, colour, std::string(kTitleCells, ' '));
  if (client.run.date_options & kUserOptionDayFirst) {
    write_at(client, left + 2, row, colour,
             day_digits(date.day) + " " + month.substr(0, month.find_last_not_of(' ') + 1) + ", " + year);
    return;
  }
  write_at(client, left + 2, row, colour, month + " ");
  write_at(client, left + 12, row, colour, day_digits(date.day) + ", ");
  write_at(client, left + 16, row, colour, year);
}

void DRAW_MONTH_CALENDAR(Client& client, const DosDate& date) {
  CalendarState& cal = client.calendar;
  // The request is used up by one call, whatever the date, and leaves the panel and the remembered
  // cursor as they were.
  if (cal.skip_next_draw) {
    cal.skip_next_draw = false;
    return;
  }
  if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > GET_DAYS_IN_MONTH(date)) return;
  OutputKeeper keep(client);
  const KeptValue<int> appointments(client.session.client.item_kind, kAppointments);
  load_titles(client, date);

  const DosDate first{1, date.month, date.year};
  // The day before the 1st lies in the month before, in January also in the year before; only that
  // month's length is taken from it.
  DosDate previous = first;
  DECREMENT_DATE(previous);
  const int first_weekday = GET_WEEKDAY(first), days = GET_DAYS_IN_MONTH(date),
            previous_days = GET_DAYS_IN_MONTH(previous);
  WRITE_CALENDAR_TITLE(client, date);
  SHOW_CLOCK(client);
  write_heading(client, GET_WEEKDAY(date));

  const ColourRoles& c = client.colours;
  // Before August 2026, which starts on weekday 6, July's 31 days give 31 - 6 + 1 = 26 for the
  // first cell and 31 for the last.
  for (int n = 0; n < first_weekday; ++n)
    write_cell(client, n, ' ', previous_days - first_weekday + 1 + n, ' ', c.other_month);
  const DosDate today = client_today(client);
  for (int day = 1; day <= days; ++day) {
    const DosDate d{static_cast<std::uint8_t>(day), date.month, date.year};
    const std::uint16_t flags = cal.titles[static_cast<std::size_t>(day - 1)].flags.get();
    const bool selected = day == date.day, marked = (flags & kTitleShown) != 0;
    const std::uint8_t mark = mark_colour(c, flags);
    const std::uint8_t colour = selected ? (marked ? marked_selected_colour(c, mark) : c.highlight)
                                : marked ? mark
                                         : c.panel;
    const bool is_today = d == today;
    write_cell(client, first_weekday + day - 1, is_today ? '[' : ' ', day, is_today ? ']' : ' ', colour);
    if (selected) {
      cal.cursor_column = GET_DAY_CELL_COLUMN(client, first_weekday, day).place;
      cal.cursor_row = GET_DAY_CELL_ROW(client, first_weekday, day).place;
      cal.cursor_shown = true;
    }
  }
  // The rest of the last week from the next month, and one week more where the grid has room.
  int n = first_weekday + days, next = 1;
  while (n % 7 != 0) write_cell(client, n++, ' ', next++, ' ', c.other_month);
  // A 28-day month starting on Sunday ends at n = 28 with four weeks, so a fifth is added. One of
  // 31 days starting on Saturday has been filled up to 42, six weeks, and gets none.
  if (n / 7 < kGridRows)
    for (int i = 0; i < 7; ++i) write_cell(client, n++, ' ', next++, ' ', c.other_month);
  // Rows still free are blanked, or the weeks of a longer month drawn before would stay below.
  for (int row = n / 7; row < kGridRows; ++row)
    write_at(client, cal.left + 2, cal.top + kGridRowOffset + row, c.panel, std::string(7 * kCellWidth, ' '));

  write_mark_title(client, date);
  cal.on_screen = true;
}

void ERASE_DAY_CURSOR(Client& client) {
  CalendarState& cal = client.calendar;
  if (!cal.cursor_shown) return;
  OutputKeeper keep(client);
  // The remembered column is that of the digits, so the four cells start one to its left and take
  // any brackets along. Afterwards a second call does nothing until the next draw.
  write_at(client, cal.cursor_column - 1, cal.cursor_row, client.colours.panel, std::string(kCellWidth, ' '));
  cal.cursor_shown = false;
}

}  // namespace mrv::dos::ui
