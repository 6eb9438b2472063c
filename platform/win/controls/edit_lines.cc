/*
 * Splits text into display lines and converts between plain text and text with soft breaks written
 * in. Lines are ranges of offsets into the text, which itself stays unchanged. A wrapped line is
 * marked soft and ends where the next begins, while a hard "\r\n" lies between two lines and
 * belongs to neither.
 */
#include "platform/win/controls/edit_lines.h"

namespace mrv::win {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool hard_break_at(std::string_view t, std::size_t i) { return i + 1 < t.size() && t[i] == '\r' && t[i + 1] == '\n'; }

}  // namespace

int advance_at(const CharWidths& widths, char c, int x) {
  int w = widths[static_cast<unsigned char>(c)];
  // For a tab the width is the distance between stops: with 64, a tab at x = 8 advances 56. The
  // test for w <= 0 also prevents a division by zero.
  if (c != '\t' || w <= 0) return w;
  return w - x % w;
}

int run_width(std::string_view text, std::size_t from, std::size_t to, const CharWidths& widths) {
  int w = 0;
  for (std::size_t i = from; i < to && i < text.size(); ++i) w += advance_at(widths, text[i], w);
  return w;
}

std::vector<EditLine> break_lines(std::string_view text, const CharWidths& widths, int room, bool wrap) {
  wrap = wrap && room > 0;
  std::vector<EditLine> lines;
  std::size_t n = text.size(), pos = 0;
  for (;;) {
    std::size_t start = pos, i = pos;
    int width = 0;
    while (i < n && !hard_break_at(text, i)) {
      int w = advance_at(widths, text[i], width);
      // A line takes at least one character even if it is too wide, so the loop always advances.
      if (wrap && i > start && width + w > room) break;
      width += w;
      ++i;
    }
    if (i < n && !hard_break_at(text, i)) {
      // Stopped fitting at i.
      std::size_t cut = i;
      // Blanks that do not fit hang past the edge instead of starting the next line.
      if (is_blank(text[i])) {
        while (cut < n && is_blank(text[cut])) ++cut;
      } else {
        std::size_t b = i;
        while (b > start && !is_blank(text[b - 1])) --b;
        // A word with no blank before it on the line is split at i.
        if (b > start) cut = b;
      }
      if (cut < n && !hard_break_at(text, cut)) {
        lines.push_back({start, cut, cut, true});
        pos = cut;
        continue;
      }
      i = cut;  // the hanging blanks reach the end or a hard break
    }
    if (i >= n) {
      lines.push_back({start, n, n, false});
      return lines;
    }
    lines.push_back({start, i, i + 2, false});
    // Text ending in a hard break still gets a final empty line.
    pos = i + 2;
  }
}

std::string with_soft_breaks(std::string_view text, const std::vector<EditLine>& lines) {
  std::string out;
  out.reserve(text.size() + lines.size() * kSoftBreak.size());
  std::size_t from = 0;
  for (const EditLine& line : lines) {
    if (!line.soft) continue;
    out.append(text.substr(from, line.end - from));
    out.append(kSoftBreak);
    from = line.end;
  }
  out.append(text.substr(from));
  return out;
}

std::string without_soft_breaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text.substr(i, kSoftBreak.size()) == kSoftBreak) {
      i += kSoftBreak.size();
      continue;
    }
    out.push_back(text[i++]);
  }
  return out;
}

}  // namespace mrv::win
