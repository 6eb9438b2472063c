/*
 * Turns typed text into a date in two stages. A field reader moves a cursor through the text and
 * gathers two or three numbers, and date_of_fields then sorts them into day and month, supplies
 * the year or century and checks the result against the installed range. A cursor that comes back
 * null from a field parser means a typing error and ends the reading. The two public parsers
 * differ in where today and the day order come from: the session or the arguments.
 */
#include "store/dates/date_entry.h"

#include <cctype>
#include <string>

#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "store/base/text_format.h"

namespace mrv {
namespace {

// Past the end it gives a zero, so MONTH_FROM_NAME can look at the second and third letter of a
// shorter name. The cast is needed because toupper is undefined for negative characters.
char upper_at(std::string_view s, std::size_t i) {
  return i < s.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(s[i]))) : '\0';
}

bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// The fields read so far; fewer than two, or a typing error, makes no date.
struct Fields {
  int first = 0;
  int second = 0;
  int third = 0;
  int count = 0;
  bool error = false;
};

Fields numeric_fields(const char* cursor) {
  Fields f;
  f.first = PARSE_DATE_FIELD(cursor);
  if (!cursor) return {.error = true};
  f.second = PARSE_DATE_FIELD(cursor);
  if (!cursor) return {.error = true};
  f.count = 2;
  // The text may end here, without a year; anything more has to parse as a third field.
  if (*cursor == '\0') return f;
  f.third = PARSE_DATE_FIELD(cursor);
  if (!cursor) return {.error = true};
  f.count = 3;
  return f;
}

// Day, three letters of the month, year: the day and month as the first two fields.
Fields ddmonyy_fields(const char* cursor, int current_month) {
  Fields f;
  f.first = PARSE_DIGIT_FIELD(cursor);
  if (!cursor) return {.error = true};
  std::string letters;
  while (letters.size() < 3 && is_letter(*cursor)) letters += *cursor++;
  // "15Jan94" gives 15, "Jan" and then 94; without a letter there is no month to look up.
  if (letters.empty()) return {.error = true};
  f.second = MONTH_FROM_NAME(letters, current_month);
  f.count = 2;
  if (*cursor == '\0') return f;
  f.third = PARSE_DATE_FIELD(cursor);
  if (!cursor) return {.error = true};
  f.count = 3;
  return f;
}

// Without a year the next such day from today; a two-digit year in today's century.
int date_of_fields(const InstalledRange& range, const Fields& f, const DosDate& today, bool day_first,
                   DosDate& date) {
  // Returns before the date is touched, so the caller keeps the old one.
  if (f.error) return 0;
  const int day = day_first ? f.first : f.second, month = day_first ? f.second : f.first;
  int year;
  if (f.count == 3) {
    // With today in 1993, 94 becomes 94 + 1900 = 1994.
    year = f.third + today.year.get() / 100 * 100;
  } else {
    // On 26 December 1993, "12/25" has passed and means 1994. Today's own date has not passed and
    // stays in this year.
    const bool passed = month < today.month || (month == today.month && day < today.day);
    year = today.year.get() + (passed ? 1 : 0);
  }
  date.day = static_cast<std::uint8_t>(day);
  date.month = static_cast<std::uint8_t>(month);
  date.year = static_cast<std::uint16_t>(year);
  // The date's day and month are bytes, so a typed 257 would be stored as 1 and could look valid.
  // Comparing with the full numbers refuses it.
  return IS_VALID_DATE(range, date) && day == date.day && month == date.month ? 1 : 0;
}

}  // namespace

int MONTH_FROM_NAME(std::string_view name, int current_month) {
  switch (upper_at(name, 0)) {
    case 'A': return upper_at(name, 1) == 'P' ? 4 : 8;
    case 'D': return 12;
    case 'F': return 2;
    // "JA" is January; otherwise a third letter N means June, and anything else July.
    case 'J': return upper_at(name, 1) == 'A' ? 1 : upper_at(name, 2) == 'N' ? 6 : 7;
    case 'M': return upper_at(name, 2) == 'R' ? 3 : 5;
    case 'N': return 11;
    case 'O': return 10;
    case 'S': return 9;
  }
  return current_month;
}

int PARSE_DATE_TEXT(const Session& session, std::string_view text, DosDate& date) {
  if (text.empty()) return 0;
  // The cursor needs text that ends in a zero, which a string_view does not promise. The copy has
  // to live as long as the cursor is used.
  std::string s(text);
  const char* cursor = s.c_str();
  while (*cursor == ' ') ++cursor;
  const DosDate today = session.clock.now().date;
  const bool ddmonyy = (session.intl.display_flags & kDisplayDDMonYY) != 0;
  const Fields f = ddmonyy ? ddmonyy_fields(cursor, today.month) : numeric_fields(cursor);
  // The DDMonYY form is day first whatever the day-order flag says.
  return date_of_fields(session.range, f, today, ddmonyy || (session.intl.intl_flags & kIntlDayFirst), date);
}

int PARSE_NUMERIC_DATE(const InstalledRange& range, std::string_view text, const DosDate& today, bool day_first,
                       DosDate& date) {
  if (text.empty()) return 0;
  std::string s(text);
  const char* cursor = s.c_str();
  while (*cursor == ' ') ++cursor;
  return date_of_fields(range, numeric_fields(cursor), today, day_first, date);
}

}  // namespace mrv
