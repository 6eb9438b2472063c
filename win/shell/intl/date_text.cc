/*
 * Turns dates into text and DDMonYY text into dates. A long date starts with cut_picture, which
 * splits the picture into fields; FORMAT_LONG_DATE then takes a leading weekday as a prefix and
 * joins the rest in picture order. Flags leave out parts or shorten the month.
 */
#include "win/shell/intl/date_text.h"

#include <cstdio>
#include <vector>

#include "store/base/intl_settings.h"
#include "store/dates/calendar.h"
#include "store/dates/date_entry.h"
#include "win/kit/texts/text_loader.h"

namespace mrv::shell {
namespace {

bool field_letter(char c) { return c == 'd' || c == 'M' || c == 'y'; }

// One run of a field letter and the literal text behind it up to the next field letter (quotes removed).
struct PictureField {
  char letter;
  int count;
  std::string literal;
};

// "d MMM yyyy" gives d x1 with " ", M x3 with " " and y x4 with nothing behind it. Text before the
// first field belongs to no field and isn't returned, so "---" gives an empty list.
std::vector<PictureField> cut_picture(const std::string& picture) {
  std::vector<PictureField> fields;
  std::string leading;
  std::size_t i = 0;
  bool quoted = false;
  while (i < picture.size()) {
    const char c = picture[i];
    if (c == '\'') {
      quoted = !quoted;
      ++i;
    } else if (!quoted && field_letter(c)) {
      std::size_t run = i;
      while (run < picture.size() && picture[run] == c) ++run;
      fields.push_back({c, static_cast<int>(run - i), {}});
      i = run;
    } else {
      (fields.empty() ? leading : fields.back().literal) += c;
      ++i;
    }
  }
  return fields;
}

std::string number(int n, bool two_digits) {
  char text[8];
  std::snprintf(text, sizeof text, two_digits ? "%02d" : "%d", n);
  return text;
}

}  // namespace

std::string FORMAT_LONG_DATE(Shell& shell, const DosDate& date, int flags) {
  std::vector<PictureField> fields = cut_picture(shell.intl.long_date_picture);
  // The built-in picture guarantees at least one field, which the look at fields[0] below depends
  // on.
  if (fields.empty()) fields = cut_picture("ddd', 'MMMM' 'dd', 'yyyy");
  std::string prefix;
  std::size_t first = 0;
  // Three or more d's in front mean the weekday name; one or two are the day number and stay for
  // the loop.
  if (fields[0].letter == 'd' && fields[0].count >= 3) {
    const int weekday = GET_WEEKDAY(date);
    prefix = LOAD_TEXT(shell, (fields[0].count == 3 ? 364 : 371) + weekday) + fields[0].literal;
    first = 1;
  }
  std::string parts;
  // The first field of each kind counts; a repeat is skipped together with its literal.
  bool seen_month = false, seen_day = false, seen_year = false;
  for (std::size_t k = first; k < fields.size(); ++k) {
    const PictureField& f = fields[k];
    if (f.letter == 'M' && !seen_month) {
      seen_month = true;
      if (f.count >= 3) {
        const bool short_name = f.count == 3 || (flags & kShortMonthNames);
        // Month names are consecutive texts and months count from 1, so March is 1102 in short
        // form and 477 in full.
        parts += std::string(LOAD_TEXT(shell, (short_name ? 1100 : 475) + date.month - 1)) + f.literal;
      } else {
        parts += number(date.month, f.count == 2) + f.literal;
      }
    } else if (f.letter == 'd' && !seen_day) {
      seen_day = true;
      // The literal goes with the number, so "March 05, 1993" becomes "March 1993" with no stray
      // comma.
      if (!(flags & kNoDayNumber)) parts += number(date.day, f.count == 2) + f.literal;
    } else if (f.letter == 'y' && !seen_year) {
      seen_year = true;
      // Only four y's print the full year; other lengths give two digits, so 2005 prints as 05.
      parts += (f.count == 4 ? number(date.year, false) : number(date.year % 100, true)) + f.literal;
    }
  }
  return (flags & kNoWeekday) ? parts : prefix + parts;
}

std::string FORMAT_INTL_DATE(Shell& shell, const DosDate& date, int flags) {
  if (flags & kShortDate) return FORMAT_SHORT_DATE(shell.session.intl, date);
  return FORMAT_LONG_DATE(shell, date, flags);
}

int PARSE_DDMONYY(Shell& shell, const std::string& text, DosDate& date) {
  // The engine's date reader takes the DDMonYY form while the display flag asks for it.
  const std::uint16_t former = shell.session.intl.display_flags;
  shell.session.intl.display_flags = former | kDisplayDDMonYY;
  const int valid = PARSE_DATE_TEXT(shell.session, text, date);
  // Restored for refused text as well, so the borrowed flag doesn't change how dates are shown
  // later.
  shell.session.intl.display_flags = former;
  return valid;
}

}  // namespace mrv::shell
