/*
 * Strips blanks from the ends of a text, in place or as a view into the caller's characters.
 */
#include "store/base/trim_spaces.h"

namespace mrv {

void TRIM_SPACES(std::string& text) {
  const auto last = text.find_last_not_of(' ');
  if (last == std::string::npos) {
    if (!text.empty()) text.resize(1);
    return;
  }
  text.resize(last + 1);
  // The all-blank case has returned above, so a non-blank character is certain to be found.
  text.erase(0, text.find_first_not_of(' '));
}

std::string_view SKIP_SPACES(std::string_view text) {
  const std::size_t i = text.find_first_not_of(' ');
  return i == std::string_view::npos ? std::string_view{} : text.substr(i);
}

}  // namespace mrv
