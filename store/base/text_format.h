// The texts of times, dates and names that the engine, the editor and the views share, and the field readers
// that take a typed date or time apart. Times and dates follow the session's international settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/dates/dos_date.h"
#include "store/base/intl_settings.h"
#include "store/base/session.h"

namespace mrv {

// The first text followed by the second. (A joined text is built whole, so no destination can overflow; callers
// that fill a fixed field cut it there with put_field_text.)
std::string JOIN_STRINGS(std::string_view first, std::string_view second);

// Asks for a name with the prompt of that kind; the answer upper-cased to at most 16 characters, without its
// leading blanks. Nothing when the user cancelled.
std::optional<std::string> ASK_NAME(Session& session, int prompt_kind);

// Sets the field to 0 and accepts (a step of adding users from a list): 1.
int ZERO_WORD_AND_ACCEPT(std::uint16_t& field);

// The hour without a leading zero, the time separator, two minute digits, then three blanks with the 24-hour
// clock, else "am " or "pm " by the morning flag ("a" or "p" in the short form). The caller passes the hour in
// 12-hour form when the 12-hour clock is used.
std::string FORMAT_TIME_TEXT(const IntlSettings& settings, HourMinute time, bool morning, bool short_form = false);

// With the DDMonYY display option the day, the month name's first three letters and the year's last two digits
// in a row ("15Jan92"); otherwise the short date of the settings.
std::string FORMAT_DATE_TEXT(const IntlSettings& settings, const DosDate& date);

// True before 12:00, and for 24:00 and later (not a time of day).
bool IS_MORNING(HourMinute time);

// The 24-hour time of a 12-hour one: 12 in the morning becomes 0, every other afternoon hour gains 12.
HourMinute TO_24_HOUR(HourMinute time, bool morning);

// Reads up to three digits and leaves the cursor on the character after them. An empty text (the cursor on its
// terminating zero) sets the cursor to none (null) and gives 0.
int PARSE_DIGIT_FIELD(const char*& cursor);

// Reads up to three digits up to a "/", "." or "-" and steps over one such separator. A character that is not a
// digit (a typing error) or an empty text sets the cursor to none (null).
int PARSE_DATE_FIELD(const char*& cursor);

// True when the text is empty or holds only blanks, tabs and line feeds.
bool IS_BLANK(std::string_view text);

}  // namespace mrv
