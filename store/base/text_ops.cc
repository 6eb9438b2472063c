#include "store/base/text_ops.h"

#include <algorithm>

namespace mrv {

std::string UPPERCASE_NAME(std::string_view text, std::size_t length) {
  text = text.substr(0, std::min(length, text.find('\0')));
  std::string out;
  for (char c : text) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

}  // namespace mrv
