/*
 * Converts item descriptions between CR LF text and zero-separated lines, and normalises blanks
 * and tabs. Splitting and joining share line_end() and the same line limit, so the packed form of
 * one is the input of the other. The two blank routines are independent of them.
 */
#include "win/shell/helpers/description_lines.h"

namespace mrv::shell {
namespace {

bool line_end(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::string SPLIT_DESCRIPTION_LINES(std::string_view text, std::size_t length) {
  text = text.substr(0, std::min(length, text.size()));
  // A zero inside the text would otherwise be taken for a line end in the packed form.
  if (auto zero = text.find('\0'); zero != std::string_view::npos) text = text.substr(0, zero);
  std::string packed;
  int lines = 0;
  std::size_t i = 0;
  while (lines < kDescriptionLines && i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && !line_end(text[end])) ++end;
    packed.append(text.substr(i, end - i));
    packed += '\0';
    ++lines;
    while (end < text.size() && line_end(text[end])) ++end;
    i = end;
  }
  // Brings the zero bytes to exactly nine: two lines found means seven more here.
  packed.append(kDescriptionLines - lines, '\0');
  return packed;
}

std::string JOIN_DESCRIPTION_LINES(std::string_view lines) {
  std::string text;
  std::size_t at = 0;
  for (int n = 0; n < kDescriptionLines && at <= lines.size(); ++n) {
    std::size_t end = lines.find('\0', at);
    if (end == std::string_view::npos) end = lines.size();
    if (n > 0) text += "\r\n";
    text.append(lines.substr(at, end - at));
    at = end + 1;
  }
  while (!text.empty() && line_end(text.back())) text.pop_back();
  return text;
}

std::string COLLAPSE_BLANKS(std::string_view source) {
  std::string out;
  for (char c : source)
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

void EXPAND_TABS(std::string& text, std::size_t capacity) {
  std::string out;
  std::size_t column = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const std::size_t rest = text.size() - i - 1;  // what must still fit behind this character
    if (c == '\t') {
      std::size_t blanks = 8 - column % 8;
      // Comparing before subtracting keeps the unsigned difference from wrapping. For "abc\tx"
      // with capacity 6, 3 characters are out and 1 must follow, so 2 of the 5 blanks fit.
      const std::size_t room = capacity > out.size() + rest ? capacity - out.size() - rest : 0;
      blanks = std::min(blanks, room);
      out.append(blanks, ' ');
      column += blanks;
    } else {
      out += c;
      column = c == '\n' ? 0 : column + 1;
    }
  }
  text = out;
}

}  // namespace mrv::shell
