/*
 * Orders names byte by byte, folding ASCII letters itself so that the locale has no say, and finds
 * the reserved name by the same comparison.
 */
#include "store/base/name_compare.h"

#include <algorithm>

namespace mrv {

namespace {
unsigned char upper(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}
}  // namespace

int compare_ignoring_case(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int d = upper(a[i]) - upper(b[i]);
    if (d != 0) return d;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool is_reserved_logon_name(std::string_view name) {
  const auto first = name.find_first_not_of(' ');
  // An empty or all-blank name ends here, so the trimming below has a first and a last character
  // to find.
  if (first == std::string_view::npos) return false;
  name = name.substr(first, name.find_last_not_of(' ') - first + 1);
  return compare_ignoring_case(name, "SYSMANAGER") == 0;
}

}  // namespace mrv
