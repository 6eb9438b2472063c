/*
 * Builds a short date as text from the user's date picture, which supplies the separator, the
 * digit counts and the order of the parts.
 */
#include "store/base/intl_settings.h"

#include <cstdio>

namespace mrv {

namespace {

// Two digits when the first `letter` of the picture is doubled.
bool doubled(const std::string& picture, char letter) {
  // Only the first occurrence counts: "dd.M.yy" doubles the day but not the month.
  auto at = picture.find(letter);
  return at != std::string::npos && at + 1 < picture.size() && picture[at + 1] == letter;
}

char separator_of(const std::string& picture) {
  // The character after the last 'M' is the separator, '.' in "d.M.yy"; a missing one or another
  // picture letter gives '/'.
  auto last = picture.rfind('M');
  if (last == std::string::npos || last + 1 >= picture.size()) return '/';
  char c = picture[last + 1];
  return c == 'd' || c == 'M' || c == 'y' ? '/' : c;
}

std::string number(int n, bool two_digits) {
  char text[8];
  std::snprintf(text, sizeof text, two_digits ? "%02d" : "%d", n);
  return text;
}

}  // namespace

std::string FORMAT_SHORT_DATE(const IntlSettings& settings, const DosDate& date) {
  const std::string& picture = settings.short_date_picture;
  const std::string day = number(date.day, doubled(picture, 'd'));
  const std::string month = number(date.month, doubled(picture, 'M'));
  // The year has two digits whatever the picture says: 2005 becomes "05".
  const std::string year = number(date.year % 100, true);
  const std::string sep(1, separator_of(picture));
  // An empty picture puts the month first.
  const char first = picture.empty() ? 'M' : picture[0];
  if (first == 'd') return day + sep + month + sep + year;
  if (first == 'y') return year + sep + day + sep + month;
  return month + sep + day + sep + year;
}

}  // namespace mrv
