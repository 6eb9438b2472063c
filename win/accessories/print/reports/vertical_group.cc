/*
 * Prints a week's appointments as a grid, with a block of rows for each selected person and a
 * column for each included day. A person's items are gathered for all days first, because the
 * fullest day decides how many rows the block needs. The rows are then written across the columns,
 * with a new page and header whenever the height runs out. The header and the rows place their
 * columns through the same column_x, so both must be given the same column count.
 */
#include "win/accessories/print/reports/vertical_group.h"

#include <algorithm>
#include <optional>
#include <array>
#include <string>
#include <vector>

#include "platform/win/win16.h"
#include "store/base/bitmap.h"
#include "store/base/texts.h"
#include "store/books/book_reader.h"
#include "store/books/day_list.h"
#include "store/books/item_lookup.h"
#include "store/books/shown_text.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/reports/printed_name.h"
#include "store/users/name_table.h"
#include "store/users/user_records.h"
#include "win/accessories/print/print_drawing.h"
#include "win/accessories/print/print_texts.h"
#include "win/accessories/print/reports/report_settings.h"

namespace mrv::accessories {
namespace {

constexpr int kFirstRow = 550, kColumnsX = 1200, kColumnsWidth = 6200, kNameX = 5;
// Two limits for y: past 5200 no new person is begun on the page, while a block already begun may
// write rows down to 5640.
constexpr int kNextPersonLimit = 5200, kLastRow = 5640;

// Multiplying before dividing keeps the rounding from adding up: column 5 of 6 starts at 1200 +
// 31000 / 6 = 6366, where five widths of 1033 would give 6365.
int column_x(int k, int n) { return kColumnsX + k * kColumnsWidth / n; }

std::string ansi(std::string text) {
  // Converted in place from the OEM to the Windows character set, byte for byte, so the length
  // stays the same.
  win::OemToAnsiBuff(text.data(), text.data(), static_cast<win::UINT>(text.size()));
  return text;
}

// A text written clipped to its column, from y - 100 to y + 20.
void clipped_text(PrintJob& job, int x, int y, int width, const std::string& text) {
  if (!job.active || job.state == kNoJob || !job.printer_dc) return;
  // The clip rectangle must not outlive this text, or it would cut off what is drawn in the other
  // columns; RestoreDC with -1 brings back the state saved here.
  win::SaveDC(job.printer_dc);
  win::IntersectClipRect(job.printer_dc, job.SCALE_PRINT_X(x), job.SCALE_PRINT_Y(y - 100),
                         job.SCALE_PRINT_X(x + width - 50), job.SCALE_PRINT_Y(y + 20));
  PRINT_MOVE_TO(job, x, y);
  PRINT_TEXT(job, text);
  win::RestoreDC(job.printer_dc, -1);
}

}  // namespace

int vertical_columns(std::uint16_t options) {
  // Must agree with the days that PRINT_VERTICAL_GROUP_REPORT collects: Sunday without Saturday
  // gives 6 for both.
  return 5 + ((options & kIncludeSaturday) ? 1 : 0) + ((options & kIncludeSunday) ? 1 : 0);
}

void PRINT_VERTICAL_HEADER(PrintJob& job, int page, const DosDate& first_day, int columns, bool with_sunday) {
  Session& session = *job.session;
  SELECT_PRINT_HEAD13_FONT(job, true);
  PRINT_MOVE_TO(job, 100, 250);
  PRINT_TEXT(job, "Marovane Report");
  PRINT_MOVE_TO(job, 3000, 250);
  PRINT_TEXT(job, "Group Appt. List");
  SELECT_PRINT_HEAD13_FONT(job, false);
  PRINT_MOVE_TO(job, 4600, 250);
  const DosDateTime now = session.clock.now();
  PRINT_TEXT(job, "Printed: " + padded_date(job, now.date) + " " +
                      time_text(job, make_hour_minute(now.time.hour, now.time.minute)));
  PRINT_MOVE_TO(job, 6500, 250);
  char number[8];
  // The remainder keeps the number within two digits, so page 101 is printed as 1.
  std::snprintf(number, sizeof number, "%2d", page % 100);
  PRINT_TEXT(job, std::string("Page:") + number);
  PRINT_MOVE_TO(job, 0, 300);
  PRINT_SHADE_BOX(job, 7500, 180, false);
  PRINT_MOVE_TO(job, 30, 450);
  PRINT_TEXT(job, "Name:     ");
  SELECT_PRINT_HEAD11_FONT(job, false);
  // Monday to Friday, Saturday when included, and Sunday in full as the last column of a week with it.
  for (int k = 0; k < columns; ++k) {
    DosDate day = first_day;
    int offset = k;
    const bool last_is_sunday = k == columns - 1 && with_sunday;
    // Without Saturday, Sunday is column 5 but still day 6 of the week, so its offset can't be
    // taken from the column.
    if (last_is_sunday) offset = 6;
    ADD_DAYS(day, offset);
    std::string name(text_by_number(last_is_sunday ? kLongDayNames : kShortDayNames + GET_WEEKDAY(day)));
    PRINT_MOVE_TO(job, column_x(k, columns), 450);
    PRINT_TEXT(job, name + " " + padded_date(job, day));
  }
}

void PRINT_VERTICAL_GROUP_REPORT(PrintJob& job, const DosDate& date, std::uint16_t options, const UserSet& people) {
  Session& session = *job.session;
  ItemKindScope kind(session.client, kAppointments);
  DosDate monday = date;
  SUBTRACT_DAYS(monday, GET_WEEKDAY(date, true));
  const int n = vertical_columns(options);
  // The columns' days: Monday to Friday, then Saturday and Sunday as included.
  std::vector<DosDate> days;
  for (int k = 0; k < 7; ++k) {
    if (k == 5 && !(options & kIncludeSaturday)) continue;
    if (k == 6 && !(options & kIncludeSunday)) continue;
    DosDate d = monday;
    ADD_DAYS(d, k);
    days.push_back(d);
  }
  int page = 1, y = kFirstRow;
  const bool with_sunday = options & kIncludeSunday;
  PRINT_VERTICAL_HEADER(job, page, monday, n, with_sunday);
  // Leaves the header's font selected, so a caller has to select the small font again before
  // writing rows.
  auto new_page = [&] {
    if (job.shell) NEW_PRINT_PAGE(*job.shell, job);
    PRINT_VERTICAL_HEADER(job, ++page, monday, n, with_sunday);
    y = kFirstRow;
  };
  const int width = kColumnsWidth / n;
  for (int person = 1; person <= 1200 && job.active; ++person) {
    if (!TEST_BIT(people.bits, person) || !IS_NUMBER_IN_USE(session, person)) continue;
    std::vector<std::vector<std::string>> columns(days.size());
    std::size_t rows = 0;
    for (std::size_t c = 0; c < days.size(); ++c) {
      DayList list;
      LOAD_ITEMS_IN_RANGE(session, list, kAppointments, person, days[c], days[c], DayRead{});
      for (int i = 0; i < list.size(); ++i) {
        const ItemRecord& item = list[i];
        // Declined, deleted, notice and FYI items get no row, so they don't add to the block's
        // height either.
        if ((item.flags & (kItemDeclined | kItemDeleted | kItemNotice)) || (item.flags2 & kItem2Fyi)) continue;
        std::optional<UserSet> guests = READ_ITEM_GUESTS(session, item);
        UserSet own{};
        // The set starts empty, so toggling sets the owner's bit; he stands in as the only guest
        // when no guest list could be read.
        TOGGLE_BIT(own.bits, item.owner);
        if (!CAN_PRINT_ITEM(session, item, guests ? *guests : own, person)) continue;
        // Zero-filled and one byte longer than the limit passed, so that the string made from it
        // finds its end. At most 38 characters are kept, and the column's clip may cut them
        // shorter.
        std::array<std::uint8_t, 100> text{};
        GET_ITEM_SHOWN_TEXT(session, item, person, text, 99);
        columns[c].push_back(ansi(std::string(reinterpret_cast<const char*>(text.data())).substr(0, 38)));
      }
      rows = std::max(rows, columns[c].size());
    }
    // Someone with nothing to print in the week takes no space, not even a line for the name.
    if (rows == 0) continue;
    UserRecord record{};
    READ_USER_NAME(session, person, &record, false);
    const std::string name = ansi(GET_PRINTED_USER_NAME(session, record));
    SELECT_PRINT_SMALL_FONT(job);
    PRINT_MOVE_TO(job, kNameX, y);
    PRINT_TEXT(job, name);
    for (std::size_t r = 0; r < rows; ++r) {
      // Tested before the row is written, so a row at exactly 5640 still goes on this page.
      if (y > kLastRow) {  // the block goes on on the next page, under the name again
        new_page();
        SELECT_PRINT_SMALL_FONT(job);
        PRINT_MOVE_TO(job, kNameX, y);
        PRINT_TEXT(job, name);
      }
      for (std::size_t c = 0; c < columns.size(); ++c)
        if (r < columns[c].size()) clipped_text(job, column_x(static_cast<int>(c), n), y, width, columns[c][r]);
      y += kPrintLineHeight;
    }
    if (y > kNextPersonLimit) new_page();
  }
  if (job.shell) NEW_PRINT_PAGE(*job.shell, job);
}

}  // namespace mrv::accessories
