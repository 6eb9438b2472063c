/*
 * Turns dates, times and item texts into the strings that reports show. The functions that return
 * a string do the work, and each PRINT_ routine draws the result of its counterpart at the job's
 * current position, so measured and printed texts agree. Long dates and times go through the job's
 * two callbacks; while one is not set, its texts come out empty rather than failing.
 */
#include "win/accessories/print/print_texts.h"

#include "platform/win/win16.h"
#include "store/base/text_format.h"
#include "store/base/texts.h"
#include "store/books/text_heap.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "win/accessories/print/print_drawing.h"

namespace mrv::accessories {
namespace {

// FORMAT_INTL_DATE's and FORMAT_INTL_TIME's flags, as the client's shell reads them.
constexpr int kNoWeekday = 0x02, kNoDayNumber = 0x04, kShortMonthNames = 0x08;
// The two flag sets share bit values: 0x04 drops the day number from a date but the seconds from a
// time. A flag must therefore go only to the formatter it belongs to.
constexpr int kNoSeconds = 0x04, kSuffixLetter = 0x08;

std::string date_text(PrintJob& job, const DosDate& date, int flags) {
  return job.format_date ? job.format_date(date, flags) : std::string{};
}

}  // namespace

std::string intl_long_date(PrintJob& job, const DosDate& date, bool with_day) {
  return date_text(job, date, kNoWeekday | (with_day ? 0 : kNoDayNumber));
}

std::string weekday_long_date(PrintJob& job, const DosDate& date, bool with_day) {
  return date_text(job, date, kShortMonthNames | (with_day ? 0 : kNoDayNumber));
}

// Shorter dates are filled with blanks to 8 characters and longer ones are left whole. Without a
// session the result is eight blanks.
std::string padded_date(PrintJob& job, const DosDate& date) {
  std::string text = job.session ? FORMAT_DATE_TEXT(job.session->intl, date) : std::string{};
  if (text.size() < 8) text.resize(8, ' ');
  return text;
}

// Takes the first three letters of the full weekday name: weekday 1 reads text 372, Monday, and
// gives "MON.  " before the date.
std::string weekday_date(PrintJob& job, const DosDate& date) {
  std::string day(text_by_number(kLongDayNames + GET_WEEKDAY(date)).substr(0, 3));
  UPCASE_TEXT(day);
  return day + ".  " + weekday_long_date(job, date, true);
}

std::string time_text(PrintJob& job, HourMinute time) {
  if (!job.format_time) return {};
  return job.format_time(time, kNoSeconds | (job.compact_times ? kSuffixLetter : 0));
}

std::string time_range(PrintJob& job, const ItemRecord& item) {
  return time_text(job, make_hour_minute(item.start_hour, item.start_minute)) + "-" +
         time_text(job, GET_END_TIME(item));
}

void PRINT_INTL_LONG_DATE(PrintJob& job, const DosDate& date, bool with_day) {
  PRINT_TEXT(job, intl_long_date(job, date, with_day));
}
void PRINT_WEEKDAY_LONG_DATE(PrintJob& job, const DosDate& date, bool with_day) {
  PRINT_TEXT(job, weekday_long_date(job, date, with_day));
}
void PRINT_DATE_PADDED(PrintJob& job, const DosDate& date) { PRINT_TEXT(job, padded_date(job, date)); }
void PRINT_WEEKDAY_DATE(PrintJob& job, const DosDate& date) { PRINT_TEXT(job, weekday_date(job, date)); }
void PRINT_TIME_TEXT(PrintJob& job, HourMinute time) { PRINT_TEXT(job, time_text(job, time)); }
void PRINT_TIME_RANGE(PrintJob& job, const ItemRecord& item) { PRINT_TEXT(job, time_range(job, item)); }

// The whole buffer is converted, not just the text in it, and also when the read failed. The
// result is that of the read alone.
bool READ_ITEM_TEXT_ANSI(Session& session, int owner, std::uint32_t offset, std::span<std::uint8_t> buffer) {
  bool read = READ_ITEM_TEXT(session, owner, offset, buffer, session.client.item_kind);
  char* text = reinterpret_cast<char*>(buffer.data());
  win::OemToAnsiBuff(text, text, static_cast<win::UINT>(buffer.size()));
  return read;
}

}  // namespace mrv::accessories
