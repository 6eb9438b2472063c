// How a multi-line edit breaks its text into lines. A CR LF ends a line. With word wrap a line also ends
// where the next character would pass the control's width: after the last blank of the part that fits, or
// after the run of blanks that begins just where it stops fitting (blanks hang past the right edge and never
// begin a line), or, when the line holds no blank, before the character that does not fit (a line holds at
// least one). Such a soft break is no part of the text; with EM_FMTLINES the text is read with "\r\r\n" at
// every soft break, and a text set with such breaks in it loses them, since the control wraps it anew.
// A tab reaches the next tab stop; the stops lie every widths['\t'] pixels from the start of the line.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mrv::win {

using CharWidths = std::array<int, 256>;

struct EditLine {
  std::size_t start = 0;  // its first character
  std::size_t end = 0;    // after its last character, before the CR LF of a hard break
  std::size_t next = 0;   // where the next line starts
  bool soft = false;      // ended by wrapping
};

// At least one line; a text ending in CR LF ends with an empty line. `room` <= 0 or no wrap: hard breaks only.
std::vector<EditLine> break_lines(std::string_view text, const CharWidths& widths, int room, bool wrap);
// The width of text[from, to) on a line that starts at `from` (tabs count from there).
int run_width(std::string_view text, std::size_t from, std::size_t to, const CharWidths& widths);
// The width of character c drawn `x` pixels from its line's start.
int advance_at(const CharWidths& widths, char c, int x);

inline constexpr std::string_view kSoftBreak = "\r\r\n";
std::string with_soft_breaks(std::string_view text, const std::vector<EditLine>& lines);
std::string without_soft_breaks(std::string_view text);

}  // namespace mrv::win
