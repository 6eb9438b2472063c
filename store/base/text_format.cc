/*
 * Builds the texts of times, dates and names and takes typed ones apart. A time is one number with
 * the hour in the high byte and the minute in the low one; morning or afternoon goes alongside as
 * a flag until TO_24_HOUR folds it into the hour. The field readers share a cursor with their
 * caller: a call moves it on, and a null cursor means that nothing more can be read.
 */
#include "store/base/text_format.h"

#include <algorithm>
#include <cstdio>

#include "store/base/text_ops.h"
#include "store/base/texts.h"

namespace mrv {

namespace {

constexpr int kMorningText = 416, kAfternoonText = 417;  // "am ", "pm "
constexpr int kMorningLetter = 414, kAfternoonLetter = 415;  // "a", "p"
constexpr int kJanuaryText = 475;  // to 486 for December
constexpr std::size_t kNameLength = 16;

int hour_of(HourMinute t) { return t >> 8; }
int minute_of(HourMinute t) { return t & 0xFF; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_date_separator(char c) { return c == '/' || c == '.' || c == '-'; }

}  // namespace

std::string JOIN_STRINGS(std::string_view first, std::string_view second) {
  std::string joined(first);
  joined += second;
  return joined;
}

std::optional<std::string> ASK_NAME(Session& session, int prompt_kind) {
  auto answer = session.ui.prompt_string(prompt_kind, {}, kNameLength, false);
  if (!answer) return std::nullopt;
  const std::string name = uppercase_name(*answer, kNameLength);
  // An answer of blanks alone gives an empty name, which stays distinct from the nothing of a
  // cancelled prompt.
  const auto first = name.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : name.substr(first);
}

int ZERO_WORD_AND_ACCEPT(std::uint16_t& field) {
  field = 0;
  return 1;
}

std::string FORMAT_TIME_TEXT(const IntlSettings& settings, HourMinute time, bool morning, bool short_form) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d%c%02d", hour_of(time), settings.time_separator, minute_of(time));
  std::string text = digits;
  if (settings.intl_flags & kIntlClock24) return text + "   ";
  int suffix = short_form ? (morning ? kMorningLetter : kAfternoonLetter) : (morning ? kMorningText : kAfternoonText);
  return text + std::string(text_by_number(suffix));
}

std::string FORMAT_DATE_TEXT(const IntlSettings& settings, const DosDate& date) {
  if (!(settings.display_flags & kDisplayDDMonYY)) return FORMAT_SHORT_DATE(settings, date);
  std::string_view month;
  if (date.month >= 1 && date.month <= 12) month = text_by_number(kJanuaryText + date.month - 1);
  // An empty or all-blank month gives npos here; the minimum turns it into the full length, which
  // remove_prefix may take.
  month.remove_prefix(std::min(month.find_first_not_of(' '), month.size()));
  char text[16];
  std::snprintf(text, sizeof text, "%d%.3s%02d", date.day, std::string(month).c_str(), date.year % 100);
  return text;
}

bool IS_MORNING(HourMinute time) { return hour_of(time) < 12 || hour_of(time) >= 24; }

// Expects an hour from 1 to 12: 12:30 becomes 0:30 in the morning and stays 12:30 in the
// afternoon, where 1:30 becomes 13:30.
HourMinute TO_24_HOUR(HourMinute time, bool morning) {
  const int hour = hour_of(time);
  if (hour == 12 && morning) return make_hour_minute(0, minute_of(time));
  if (hour != 12 && !morning) return make_hour_minute(hour + 12, minute_of(time));
  return time;
}

// The character that stops the digits is not skipped: after the 9 of "9:30" the caller must step
// over the colon before it can read 30.
int PARSE_DIGIT_FIELD(const char*& cursor) {
  if (!cursor) return 0;
  if (*cursor == '\0') {
    cursor = nullptr;
    return 0;
  }
  int n = 0;
  for (int i = 0; i < 3 && is_digit(*cursor); ++i, ++cursor) n = n * 10 + (*cursor - '0');
  return n;
}

int PARSE_DATE_FIELD(const char*& cursor) {
  // A null cursor stays null, so a caller can read several fields in a row and test the cursor
  // once.
  if (!cursor) return 0;
  if (*cursor == '\0') {
    cursor = nullptr;
    return 0;
  }
  int n = 0;
  for (int i = 0; i < 3 && *cursor != '\0' && !is_date_separator(*cursor); ++i, ++cursor) {
    if (!is_digit(*cursor)) {
      cursor = nullptr;
      return 0;
    }
    n = n * 10 + (*cursor - '0');
  }
  if (is_date_separator(*cursor)) ++cursor;
  return n;
}

bool IS_BLANK(std::string_view text) { return text.find_first_not_of(" \t\n") == std::string_view::npos; }

}  // namespace mrv
