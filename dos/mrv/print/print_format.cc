/*
 * Turns dates, times and busy maps into printer output for the report layouts, following the
 * user's clock, date order and printer model. Text goes out through the PRINT_BYTE family, which
 * keeps the column count, while drawn pieces are placed with PCL moves in decipoints. The clock
 * helpers convert first and print second, and both long date forms share one routine. The hour
 * scale and the busy bar share a first hour and a four-column hour, so they must change together.
 */
#include "dos/mrv/print/print_format.h"

#include <cctype>
#include <string>

#include "dos/mrv/dayview/clock_time.h"
#include "dos/mrv/print/pcl_commands.h"
#include "dos/runtime/services/dos_clock.h"
#include "store/books/busy_map.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"

namespace mrv::dos::print {
namespace {

constexpr std::string_view kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                          "Saturday"};
constexpr std::string_view kMonths[] = {"  January", " February", "    March", "    April", "      May",
                                        "     June", "     July", "   August", "September", "  October",
                                        " November", " December"};

// Prints just the last two digits of a number that must not be negative. With blank_zero, 7 gives
// " 7", otherwise "07".
void print_two_digits(Client& client, int n, bool blank_zero) {
  PRINT_BYTE(client, n / 10 == 0 && blank_zero ? ' ' : static_cast<std::uint8_t>('0' + n / 10 % 10));
  PRINT_BYTE(client, static_cast<std::uint8_t>('0' + n % 10));
}

std::string upper(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool busy(const SlotMap& map, int slot) { return TEST_SLOTS_FREE(map.bits, slot, 1) == 0; }

}  // namespace

DosDate print_today(Client& client) {
  rt::DosDate d{};
  rt::GET_SYSTEM_DATE(client.rt, d);
  return DosDate{d.day, d.month, d.year};
}

std::string_view weekday_name(int weekday) { return kWeekdays[weekday % 7]; }
// Month 1 gives index 0 and month 12 gives 11; the wrap lets 0 stand for December and 13 for
// January, so a caller may step one month past either end.
std::string_view month_name(int month) { return kMonths[(month + 11) % 12]; }

// Takes the hour from the high byte and the minute from the low one: 0x0905 prints " 9", the
// separator, then "05". The hour is not converted here, so a 12-hour caller must do that first.
void PRINT_TIME(Client& client, HourMinute time, bool am) {
  print_two_digits(client, time >> 8, true);
  PRINT_BYTE(client, static_cast<std::uint8_t>(client.session.intl.time_separator));
  print_two_digits(client, time & 0xFF, false);
  if (client.printer.hours24()) return;
  if (client.printer.short_am_pm) PRINT_BYTE(client, am ? 'a' : 'p');
  else PRINT_STRING(client, am ? "AM" : "PM");
}

void print_clock_time(Client& client, HourMinute time) {
  HourMinute shown = 0;
  const bool am = ui::CONVERT_TO_12_HOUR(time, shown, client.printer.hours24());
  PRINT_TIME(client, shown, am);
}

void PRINT_SHORT_DATE(Client& client, const DosDate& date) {
  const auto separator = static_cast<std::uint8_t>(client.session.intl.date_separator);
  const bool day_first = client.printer.day_first();
  print_two_digits(client, day_first ? date.day : date.month, false);
  PRINT_BYTE(client, separator);
  print_two_digits(client, day_first ? date.month : date.day, false);
  PRINT_BYTE(client, separator);
  print_two_digits(client, date.year % 100, false);
}

namespace {

// With the day, 10 March 2025 prints as "    March 10, 2025" month first and "10 March, 2025" day
// first. A label shortens the month to "MAR". Month first, it is padded to 9 columns like the full
// names, so the days line up under each other; day first, nothing is padded.
void print_long_date(Client& client, const DosDate& date, bool with_day, bool label) {
  const std::string_view stored = month_name(date.month);
  const std::string name = label ? upper(SKIP_LEADING_BLANKS(stored).substr(0, 3)) : std::string();
  if (!client.printer.day_first()) {
    PRINT_STRING(client, label ? std::string(9 - name.size(), ' ') + name : std::string(stored));
    PRINT_BYTE(client, ' ');
    if (with_day) {
      print_number(client, date.day);
      PRINT_STRING(client, ", ");
    }
  } else {
    if (with_day) {
      print_number(client, date.day);
      PRINT_BYTE(client, ' ');
    }
    PRINT_STRING(client, label ? name : std::string(SKIP_LEADING_BLANKS(stored)));
    PRINT_STRING(client, ", ");
  }
  print_number(client, date.year);
}

}  // namespace

void PRINT_LONG_DATE(Client& client, const DosDate& date, bool with_day) {
  print_long_date(client, date, with_day, false);
}

void PRINT_DAY_LABEL(Client& client, const DosDate& date, bool with_day) {
  print_long_date(client, date, with_day, true);
}

void PRINT_DAY_MARK_LABEL(Client& client, std::uint16_t kind_flags, int x, int y) {
  PRINT_PCL_POSITION(client, x, y);
  // The order of the tests is the priority when several flags are set: 0x14 prints "Vacation:",
  // not "Special day:". With none of the four flags the position has still moved, but no text
  // follows.
  const char* word = kind_flags & 0x10 ? "Vacation:"
                     : kind_flags & 4  ? "Special day:"
                     : kind_flags & 8  ? "Multiday:"
                     : kind_flags & 1  ? "Holiday:"
                                       : nullptr;
  if (!word) return;
  PRINT_STRING(client, word);
  PRINT_BYTE(client, ' ');
}

// Marks the day whose two digits were just printed, so it must be called right after them.
// Whatever moves or characters the mark takes, the column count ends as it began, and the layout
// can go on padding.
void MARK_CALENDAR_DAY(Client& client, int kind) {
  ui::PrinterState& p = client.printer;
  const int column = p.PrintColumn;
  // Tested before laser(), so a printer that answers to both gets the character marks rather than
  // the shaded area.
  if (p.deskjet()) {
    PRINT_REPEATED_CHAR(client, 8, 2);
    PRINT_REPEATED_CHAR(client, 176, 2);
  } else if (p.laser()) {
    const bool big = kind == 10;
    // Moves up and left to the corner of the area; the opposite move after the shading returns to
    // where the text goes on.
    print_escape(client, big ? "&a-90v-164H" : "&a-80v-96H");
    PRINT_SHADED_AREA(client, big ? 164 : 100, big ? 120 : 100, 15);
    print_escape(client, big ? "&a+90v+164H" : "&a+80v+96H");
  } else {
    // Underlined by printing over it: back to the line's start, then blanks up to the day's two digits.
    PRINT_BYTE(client, 13);
    // With the column at 12, ten blanks and two underlines bring the head back to column 12, under
    // the same two digits.
    PRINT_REPEATED_CHAR(client, ' ', column - 2);
    PRINT_REPEATED_CHAR(client, 95, 2);
  }
  p.PrintColumn = column;
}

void PRINT_TIME_RANGE(Client& client, const ItemRecord& item) {
  print_clock_time(client, make_hour_minute(item.start_hour, item.start_minute));
  PRINT_BYTE(client, '-');
  print_clock_time(client, GET_END_TIME(item));
}

void PRINT_WEEKDAY_DATE(Client& client, const DosDate& date) {
  PRINT_STRING(client, upper(weekday_name(GET_WEEKDAY(date)).substr(0, 3)));
  PRINT_STRING(client, ".  ");
  PRINT_DAY_LABEL(client, date, true);
}

void PRINT_VERTICAL_TEXT(Client& client, int x, int y, int n, std::string_view text, int step) {
  for (int i = 0; i < n && i < static_cast<int>(text.size()) && text[i] != 0; ++i) {
    // The step is added before printing, so the first letter stands one step below y: y 100 and
    // step 90 put letters at 190 and 280.
    y += step;
    PRINT_PCL_POSITION(client, x, y);
    PRINT_BYTE(client, static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(text[i]))));
  }
}

int first_print_hour(Client& client) { return client.session.directory.settings.default_top_hour; }

// Prints 13 hours, each starting four columns after the last: one digit takes three fillers, two
// digits take two. A column is thus a quarter of an hour. Flag 1 fills with dots and flag 2 adds
// the end signs.
void PRINT_HOUR_SCALE(Client& client, int flags) {
  const std::uint8_t filler = flags & 1 ? '.' : ' ';
  if (flags & 2) PRINT_BYTE(client, '-');
  int hour = first_print_hour(client);
  for (int i = 0; i < 13; ++i, ++hour) {
    // The scale may run past midnight: from a first hour of 14, the last label is 26 % 24 = 2. On
    // the 12-hour clock 13 shows as 1 and 0 as 12.
    int shown = hour % 24;
    if (!client.printer.hours24() && shown > 12) shown -= 12;
    if (!client.printer.hours24() && shown == 0) shown = 12;
    print_number(client, shown);
    if (i < 12) PRINT_REPEATED_CHAR(client, filler, shown >= 10 ? 2 : 3);
  }
  if (flags & 2) PRINT_BYTE(client, '+');
}

void PRINT_DAY_BUSY_BAR(Client& client, const DosDate& date, int y, int x, bool box) {
  // A day outside the installed range has no busy map to read: it prints free.
  const SlotMap map = IS_VALID_DATE(client.session.range, date)
                          ? GET_DAY_BUSY_MAP(client.session, client.session.client.current_user, date)
                          : SlotMap{};
  if (box) PRINT_FRAME(client, x, y - 120, x + 2272, y);
  const int top = client.printer.deskjet() ? y + 20 : y - 20;
  SELECT_PCL_FONT_CONDENSED(client);
  PRINT_PCL_POSITION(client, x + 43, top);
  PRINT_HOUR_SCALE(client, 7);
  // Back to the scale's own start: the cells are printed over it, the first on the "-" and the
  // next on the first hour.
  PRINT_PCL_POSITION(client, x + 43, top);
  const int first = first_print_hour(client) * 4;
  // Busy time outside the scale is gathered into one cell at each end. With a first hour of 8 the
  // bar shows slots 32 to 80, that is 8:00 up to the quarter from 20:00; slots 0 to 31 go into the
  // left cell and 81 to 95 into the right.
  bool before = false, after = false;
  for (int s = 0; s < first && s < 96; ++s) before |= busy(map, s);
  for (int s = first + 49; s < 96; ++s) after |= busy(map, s);
  const auto cell = [&](bool is_busy) { is_busy ? PRINT_BUSY_CELL(client) : PRINT_BYTE(client, ' '); };
  cell(before);
  // The day has 96 quarter-hour slots. A late first hour runs past them, and the test of s must
  // come first so that the map is not read beyond its end; those cells print free.
  for (int s = first; s < first + 49; ++s) cell(s < 96 && busy(map, s));
  cell(after);
}

void PRINT_WEEKDAY_HEADINGS(Client& client, int grid_top) {
  SELECT_PCL_FONT_14(client, true);
  for (int k = 0; k < 7; ++k) {
    // The step of 820 is the width of a month day's cell, so each heading keeps the same place
    // over its column: 307, 1127, up to 5227.
    PRINT_PCL_POSITION(client, 307 + 820 * k, grid_top - 40);
    PRINT_STRING(client, weekday_name(k).substr(0, 3));
  }
  SELECT_PCL_FONT_FIXED(client);
}

void PRINT_MONTH_DAY_CELL(Client& client, int x, int y, int day, int row_height) {
  PRINT_FRAME(client, x, client.printer.deskjet() ? y - 40 : y, x + 820, y + row_height);
  PRINT_RULE(client, x + 221, y, 3, 155);
  PRINT_RULE(client, x, y + 155, 820, 3);
  // The rules above have moved the position, so it is set back to the corner before shading. The
  // area of 216 by 150 stays inside the rules at 221 and 155.
  PRINT_PCL_POSITION(client, x, y);
  PRINT_SHADED_AREA(client, 216, 150, 5);
  SELECT_PCL_FONT_12(client, false);
  PRINT_PCL_POSITION(client, x + 70, y + 130);
  print_two_digits(client, day, true);
}

}  // namespace mrv::dos::print
