// Dates, times and the small drawn pieces that the layouts share: clock times (12 or 24 hours, "AM" or the
// short "a"), short and long dates in the user's order, day labels and the kind words of day marks, the marks
// of busy days in mini calendars, times ranges, text written downwards, the hour scale, a day's busy bar,
// weekday headings and a month day's cell. All in the printer's decipoints where they place anything.
#pragma once

#include <string_view>

#include "dos/mrv/print/printer_output.h"
#include "store/books/book_format.h"
#include "store/dates/dos_date.h"

namespace mrv::dos::print {

// "Sunday" ... "Saturday" (weekday 0 = Sunday); "  January" ... "September", right-aligned in 9.
std::string_view weekday_name(int weekday);
std::string_view month_name(int month);

// Today as the DOS clock of the machine tells it.
DosDate print_today(Client& client);

// The HourMinute as the caller converted it; AM or PM by `am` unless on the 24-hour clock.
void PRINT_TIME(Client& client, HourMinute time, bool am);
// The time converted for the user's clock first.
void print_clock_time(Client& client, HourMinute time);
void PRINT_SHORT_DATE(Client& client, const DosDate& date);
void PRINT_LONG_DATE(Client& client, const DosDate& date, bool with_day);
void PRINT_DAY_LABEL(Client& client, const DosDate& date, bool with_day);
void PRINT_DAY_MARK_LABEL(Client& client, std::uint16_t kind_flags, int x, int y);
void MARK_CALENDAR_DAY(Client& client, int kind);

void PRINT_TIME_RANGE(Client& client, const ItemRecord& item);
void PRINT_WEEKDAY_DATE(Client& client, const DosDate& date);
void PRINT_VERTICAL_TEXT(Client& client, int x, int y, int n, std::string_view text, int step);
// The user's first hour of the day, where the hour scale and the busy bars begin.
int first_print_hour(Client& client);
void PRINT_HOUR_SCALE(Client& client, int flags);
void PRINT_DAY_BUSY_BAR(Client& client, const DosDate& date, int y, int x, bool box);
void PRINT_WEEKDAY_HEADINGS(Client& client, int grid_top);
void PRINT_MONTH_DAY_CELL(Client& client, int x, int y, int day, int row_height);

}  // namespace mrv::dos::print
