// Times as the windowed client shows and reads them: the [intl] clock form with seconds or without, the short
// clock text of the views and fields, the due text of a task, and the reader of a typed time, which takes an
// hour alone, a minute digit 1, 3 or 4 as a quarter, and on the 12-hour clock guesses morning or afternoon.
#pragma once

#include <string>

#include "platform/win/core/types.h"
#include "store/books/book_format.h"
#include "store/dates/dos_date.h"
#include "win/shell/shell.h"

namespace mrv::shell {

enum TimeFormatFlag : int {
  kTime24 = 0x01,  // the 24-hour clock whatever the settings
  kNoSeconds = 0x04,
  kSuffixLetter = 0x08,  // the suffix's first letter only, a width of 6
};

std::string FORMAT_INTL_TIME(Shell& shell, HourMinute time, int flags);
std::string FORMAT_TIME_HM(Shell& shell, HourMinute time);     // flags 0x04
std::string FORMAT_TIME_SHORT(Shell& shell, HourMinute time);  // flags 0x0C

// The suffix of FORMAT_CLOCK_TEXT: " AM"/" PM", "am"/"pm", or two blanks (as with the 24-hour clock).
enum class ClockSuffix { kFull, kShort, kOff };
inline constexpr HourMinute kNoTime = 0xFF00;  // and above: "none"

// The hour as given, blank-padded to two, the separator, two minute digits, then the suffix.
std::string FORMAT_CLOCK_TEXT(Shell& shell, HourMinute time, bool morning, ClockSuffix suffix = ClockSuffix::kFull);
// Control 103 of the dialog: "none" when the flag's low byte is 0xFF, else the clock text without suffix.
void SET_TIME_FIELD(Shell& shell, win::HWND dialog, HourMinute time, int flag);
// 1 when the item's date is today or earlier. `out` gets "Due " and the days to go ("-"), the days overdue
// ("+"), or " 0" on the day; three blanks follow a nonzero count.
int FORMAT_DAYS_DUE(Shell& shell, const ItemRecord& item, std::string* out);

// How a typed time is read: a clock time (the default) or a duration, a plain number being minutes and the
// 24-hour clock in force for the one call.
enum class TimeEntry { kClock, kDuration };

// 1 when the text is a time, which goes to `time` (24-hour form) with the morning flag; 0 otherwise. The text is
// rewritten in the normal form: hours, separator, two minute digits, and on the 12-hour clock "a" or "p".
// Minutes over 59 are refused; on the 12-hour clock an hour of 13 to 23 is taken as typed and past 24:00 refused.
int PARSE_TIME_TEXT(Shell& shell, std::string& text, HourMinute& time, bool* morning = nullptr,
                    TimeEntry entry = TimeEntry::kClock);

}  // namespace mrv::shell
