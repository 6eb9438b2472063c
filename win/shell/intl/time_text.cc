/*
 * Turns packed times into the client's texts and typed text back into packed times. Formatting
 * splits a HourMinute into its hour (high byte) and minute (low byte) and joins them with the
 * session's separator. Reading takes two steps: read_typed sorts the characters into hours,
 * minutes and an am/pm letter, then PARSE_TIME_TEXT works out the value and rewrites the text.
 * FORMAT_INTL_TIME takes its clock choice from shell.intl, whereas FORMAT_CLOCK_TEXT and the
 * parser test kIntlClock24 in the session's flags.
 */
#include "win/shell/intl/time_text.h"

#include <cctype>
#include <cstdio>

#include "platform/win/dialogs/dialog_items.h"
#include "store/base/text_format.h"
#include "store/dates/day_number.h"
#include "win/kit/texts/text_loader.h"

namespace mrv::shell {
namespace {

int hour_of(HourMinute t) { return t >> 8; }
int minute_of(HourMinute t) { return t & 0xFF; }

bool clock24(const Shell& shell) { return (shell.session.intl.intl_flags & kIntlClock24) != 0; }

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The characters kept of a typed time, and what they say.
struct TypedTime {
  // Only its length is used: once six characters are held, further digits and blanks are dropped.
  std::string kept;
  std::string hours;
  std::string minutes;
  bool separator = false;
  char letter = 0;  // 'a', 'p' or none
  bool valid = true;
};

TypedTime read_typed(const Shell& shell, const std::string& text, bool clock_letters) {
  TypedTime t;
  std::size_t begin = text.find_first_not_of(' ');
  std::size_t end = text.find_last_not_of(' ');
  if (begin == std::string::npos) {
    t.valid = false;
    return t;
  }
  for (std::size_t i = begin; i <= end; ++i) {
    const char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      // Surplus digits are dropped, not refused: "9:305" reads as 9:30. The limit of six also
      // keeps the hours within what std::stoi can return.
      if (t.kept.size() < 6 && (!t.separator || t.minutes.size() < 2)) {
        t.kept += c;
        (t.separator ? t.minutes : t.hours) += c;
      }
    } else if (c == ' ') {
      if (t.kept.size() < 6) t.kept += c;
    } else if ((c == ':' || c == '.') && !t.separator) {
      t.separator = true;
      t.kept += c;
    } else if (clock_letters && lower(c) == shell.intl.pm_letter) {
      // Reading stops at the letter, so the "m" of "9pm" is not looked at.
      t.letter = 'p';
      break;
    } else if (clock_letters && lower(c) == shell.intl.am_letter) {
      t.letter = 'a';
      break;
    } else {
      t.valid = false;
      break;
    }
  }
  // A separator alone is no time, but ":30" is, with 0 hours. Without a separator this leaves at
  // least one hour digit, which PARSE_TIME_TEXT relies on for std::stoi.
  if (t.hours.empty() && t.minutes.empty()) t.valid = false;
  return t;
}

std::string normal_text(const Shell& shell, int hour, int minute, const char* letter) {
  char text[16];
  std::snprintf(text, sizeof text, "%d%c%02d%s", hour, shell.session.intl.time_separator, minute, letter);
  return text;
}

}  // namespace

std::string FORMAT_INTL_TIME(Shell& shell, HourMinute time, int flags) {
  const ShellIntl& intl = shell.intl;
  const bool h24 = (flags & kTime24) || intl.clock24;
  int hour = hour_of(time);
  if (!h24) {
    // 0:15 becomes 12:15 and 13:05 becomes 1:05; the suffix below is chosen from the unreduced
    // hour.
    hour %= 12;
    if (hour == 0) hour = 12;
  }
  const char sep = shell.session.intl.time_separator;
  char text[32];
  std::snprintf(text, sizeof text, intl.hour_zero ? "%02d%c%02d" : "%2d%c%02d", hour, sep, minute_of(time));
  std::string out = text;
  if (!(flags & kNoSeconds)) out += std::string(1, sep) + "00";
  if (!h24) {
    const std::string& suffix = hour_of(time) < 12 ? intl.am_text : intl.pm_text;
    out += (flags & kSuffixLetter) ? suffix.substr(0, 1) : suffix;
  }
  // The width is a minimum: " 9:30" on the 24-hour clock gets two blanks to reach 7, while a
  // longer text is left uncut.
  const std::size_t width = (flags & kSuffixLetter) ? 6 : 7;
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

std::string FORMAT_TIME_HM(Shell& shell, HourMinute time) { return FORMAT_INTL_TIME(shell, time, kNoSeconds); }

std::string FORMAT_TIME_SHORT(Shell& shell, HourMinute time) {
  return FORMAT_INTL_TIME(shell, time, kNoSeconds | kSuffixLetter);
}

std::string FORMAT_CLOCK_TEXT(Shell& shell, HourMinute time, bool morning, ClockSuffix suffix) {
  if (time >= kNoTime) return LOAD_TEXT(shell, 473);
  char text[16];
  std::snprintf(text, sizeof text, "%2d%c%02d", hour_of(time), shell.session.intl.time_separator, minute_of(time));
  std::string out = text;
  // `morning` is read only past this point, so the value SET_TIME_FIELD passes for it has no
  // effect.
  if (suffix == ClockSuffix::kOff || clock24(shell)) return out + "  ";
  if (suffix == ClockSuffix::kShort) return out + LOAD_TEXT(shell, morning ? 403 : 404);
  return out + LOAD_TEXT(shell, morning ? 241 : 242);
}

void SET_TIME_FIELD(Shell& shell, win::HWND dialog, HourMinute time, int flag) {
  const std::string text = (flag & 0xFF) == 0xFF ? std::string(LOAD_TEXT(shell, 473))
                                                 : FORMAT_CLOCK_TEXT(shell, time, true, ClockSuffix::kOff);
  win::SetDlgItemText(dialog, 103, text.c_str());
}

int FORMAT_DAYS_DUE(Shell& shell, const ItemRecord& item, std::string* out) {
  // Positive days lie ahead: an item three days from now gives "-3" and returns 0, one two days
  // late gives "+2" and returns 1.
  const int days = GET_DAY_NUMBER(item.date) - GET_DAY_NUMBER(shell.session.clock.now().date);
  if (out) {
    *out = LOAD_TEXT(shell, 246);
    if (days == 0) {
      *out += " 0";
    } else {
      *out += (days > 0 ? "-" : "+") + std::to_string(days > 0 ? days : -days) + "   ";
    }
  }
  return days <= 0 ? 1 : 0;
}

// The refusals all come before the first write, so on 0 the caller's text, time and flag are
// unchanged.
int PARSE_TIME_TEXT(Shell& shell, std::string& text, HourMinute& time, bool* morning_out, TimeEntry entry) {
  const bool clock_mode = entry == TimeEntry::kClock;
  const bool h24 = entry == TimeEntry::kDuration || clock24(shell);
  const TypedTime typed = read_typed(shell, text, clock_mode && !h24);
  if (!typed.valid) return 0;
  int hours = 0;
  int minutes = 0;
  if (typed.separator) {
    hours = typed.hours.empty() ? 0 : std::stoi(typed.hours);
    minutes = typed.minutes.empty() ? 0 : std::stoi(typed.minutes);
    // Only a lone digit is a quarter: "9:3" is 9:30, but "9:03" stays 9:03 and "9:2" is 9:02.
    if (typed.minutes.size() == 1 && (minutes == 1 || minutes == 3 || minutes == 4))
      minutes = minutes == 1 ? 15 : minutes == 3 ? 30 : 45;
  } else {
    const int n = std::stoi(typed.hours);
    if (clock_mode) {
      hours = n % 100;
    } else {
      hours = n / 60;
      minutes = n % 60;
    }
  }
  if (minutes > 59) return 0;
  bool morning = true;
  if (h24) {
    // Past 24:00 this branch settles on 23:45 instead of refusing: a duration of "1500" is 25:00
    // and becomes 23:45. The comma keeps both assignments under the if.
    if (hours * 60 + minutes > 24 * 60) hours = 23, minutes = 45;
    morning = hours < 12 || hours == 24;
    // 24:00 wraps to 0:00 for a clock time but stays 24:00 for a duration.
    if (clock_mode && hours == 24) hours = 0;
    time = make_hour_minute(hours, minutes);
    text = normal_text(shell, hours, minutes, "");
  } else {
    if (hours * 60 + minutes > 24 * 60) return 0;
    if (hours == 0 || hours > 12) {
      // A 24-hour time typed on the 12-hour clock stands as typed.
      morning = hours < 12 || hours == 24;
      time = make_hour_minute(hours, minutes);
    } else {
      if (typed.letter) {
        morning = typed.letter == 'a';
      } else {
        // Without a letter, 7 to 11 mean morning, 12 and 1 to 6 afternoon. If the selected date is
        // today and the morning time is already past, it moves to the afternoon: at 10:00, "9"
        // becomes 21:00 while "11" stays 11:00.
        morning = hours >= 7 && hours <= 11;
        const Session& s = shell.session;
        const DosDateTime now = s.clock.now();
        if (morning && s.client.selected_date == now.date &&
            hours * 60 + minutes < now.time.hour * 60 + now.time.minute)
          morning = false;
      }
      time = TO_24_HOUR(make_hour_minute(hours, minutes), morning);
    }
    const bool as_typed = hours == 0 || hours > 12;
    text = normal_text(shell, hours, minutes, as_typed ? "" : morning ? "a" : "p");
  }
  if (morning_out) *morning_out = morning;
  return 1;
}

}  // namespace mrv::shell
