// The dates, times and names that reports print, in the client's [intl] forms (the job's format_date and
// format_time, which the client fills with its shell's routines), the weekday names of the string table, and
// an item's description read from its owner's heap in the Windows character set.
#pragma once

#include <array>
#include <span>
#include <string>

#include "store/base/texts.h"  // LOAD_DAY_NAMES
#include "store/books/book_format.h"
#include "store/dates/dos_date.h"
#include "win/accessories/print/print_job.h"

namespace mrv::accessories {

inline constexpr int kShortDayNames = 364;  // Sun..Sat
inline constexpr int kLongDayNames = 371;   // Sunday..Saturday

// The texts the PRINT_ routines below write at the current position.
std::string intl_long_date(PrintJob& job, const DosDate& date, bool with_day);
std::string weekday_long_date(PrintJob& job, const DosDate& date, bool with_day);
std::string padded_date(PrintJob& job, const DosDate& date);
std::string weekday_date(PrintJob& job, const DosDate& date);
std::string time_text(PrintJob& job, HourMinute time);
std::string time_range(PrintJob& job, const ItemRecord& item);

void PRINT_INTL_LONG_DATE(PrintJob& job, const DosDate& date, bool with_day);
void PRINT_WEEKDAY_LONG_DATE(PrintJob& job, const DosDate& date, bool with_day);
void PRINT_DATE_PADDED(PrintJob& job, const DosDate& date);
void PRINT_WEEKDAY_DATE(PrintJob& job, const DosDate& date);
void PRINT_TIME_TEXT(PrintJob& job, HourMinute time);
void PRINT_TIME_RANGE(PrintJob& job, const ItemRecord& item);

// READ_ITEM_TEXT, then the DOS characters turned into Windows ones in place.
bool READ_ITEM_TEXT_ANSI(Session& session, int owner, std::uint32_t offset, std::span<std::uint8_t> buffer);

}  // namespace mrv::accessories
