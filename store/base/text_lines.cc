/*
 * Walks through texts held in spans and gives back positions, or moves the caller's spans on. The
 * scans look for zeros, line ends or delimiters and keep their steps within the span's size, so a
 * missing terminator ends the walk instead of carrying it on.
 */
#include "store/base/text_lines.h"

#include <algorithm>

#include "store/base/text_ops.h"

namespace mrv {

namespace {
constexpr std::size_t kLongestTextList = 5120;

bool is_line_end(char c) { return c == '\r' || c == '\n'; }
}  // namespace

bool HAS_PLUS_MARK(std::span<const char> block) {
  for (int line = 0; line < kDescriptionBlockLines && !block.empty(); ++line) {
    const std::size_t n = text_length(block);
    if (text_view(block).find('+') != std::string_view::npos) return true;
    // Steps over the line and its zero; the minimum serves a last line without a zero, where n + 1
    // is one too many.
    block = block.subspan(std::min(n + 1, block.size()));
  }
  return false;
}

std::size_t SCAN_TO_CHAR(char c, std::span<const char> text, char end) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // c is tested first, so when c and end are the same character the position is behind it.
    if (text[i] == c) return i + 1;
    if (text[i] == end || text[i] == '\0') return i;
  }
  return text.size();
}

std::size_t SKIP_TEXT_LINES(std::span<const char> text, int lines) {
  std::size_t at = 0;
  for (int line = 0; line < lines; ++line) {
    while (at < text.size() && text[at] != '\r' && text[at] != '\0') ++at;
    if (at >= text.size() || text[at] == '\0') return at;
    at = std::min(at + 2, text.size());
  }
  return at;
}

std::optional<std::size_t> FIND_TEXT_LIST_END(std::span<const char> list, std::size_t& length) {
  const std::size_t limit = std::min(list.size(), kLongestTextList);
  for (std::size_t at = 0; at < limit;) {
    if (list[at] == '\0') {
      length = at;
      return at;
    }
    const std::size_t n = text_length(list.subspan(at, limit - at));
    // An unterminated text takes at past the limit, which ends the loop with length untouched.
    at += n + 1;
  }
  return std::nullopt;
}

bool READ_TEMPLATE_FIELD(std::span<const char>& cursor, std::span<char>& output, char delimiter, std::size_t maximum) {
  std::size_t at = 0;
  const std::size_t end = text_length(cursor);
  while (at < end && cursor[at] == ' ') ++at;
  maximum = std::min(maximum, output.size());
  std::size_t copied = 0;
  while (at < end && copied < maximum && cursor[at] != delimiter && !is_line_end(cursor[at]))
    output[copied++] = cursor[at++];
  if (copied == maximum)
    while (at < end && cursor[at] != '|' && cursor[at] != '\r') ++at;
  bool line_ended = false;
  // Separators are skipped as one run, so an empty field is not reported: "A||B" gives A, then B.
  for (; at < end; ++at) {
    const char c = cursor[at];
    if (is_line_end(c))
      line_ended = true;
    else if (c != '|' && c != ' ' && c != delimiter)
      break;
  }
  while (copied > 0 && output[copied - 1] == ' ') output[--copied] = '\0';
  cursor = cursor.subspan(at);
  output = output.subspan(copied);
  return line_ended;
}

}  // namespace mrv
