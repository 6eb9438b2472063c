/*
 * Turns screen snapshots into terminal escape sequences. render compares the new snapshot with
 * shown_, the last one it drew, and sends runs of differing cells, then puts the cursor in place;
 * sgr_parameters supplies the colours. An empty shown_ forces a full draw, and a changed terminal
 * size, invalidate and the notice all empty it. The size has to be set before a frame is rendered,
 * or 80 by 25 is assumed.
 */
#include "platform/dos/console/screen_renderer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dos/vpc/cp437.h"

namespace mrv::vpc {
namespace {

// CGA keeps blue in bit 0 and red in bit 2, ANSI the other way round, so the two bits swap: 1
// (blue) becomes 4, and 3 (cyan) becomes 6.
constexpr int kAnsiOfCga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string move_to(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

}  // namespace

// The leading 0 resets the terminal first, so an underline or blink of the previous attribute
// cannot carry over. In colour, 0x1E gives foreground 14, 90 + 3 = 93, and background 1, 40 + 4 =
// 44.
std::string sgr_parameters(std::uint8_t attr, bool blink_mode, bool mono) {
  bool blink = blink_mode && (attr & 0x80);
  std::string p = "0;";
  if (mono) {
    // Hidden text: bits 3 and 7 are masked out, so neither brightness nor blink makes it visible.
    if ((attr & 0x77) == 0) return "0;30;40";
    if ((attr & 0x77) == 0x70) return p + "30;47" + (blink ? ";5" : "");
    p += (attr & 0x08) ? "97;40" : "37;40";
    if ((attr & 0x07) == 1) p += ";4";
    return p + (blink ? ";5" : "");
  }
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  // Without blink, bit 7 adds 8 to the background: 0x8A has background 0 + 8, which gives 100.
  if (!blink_mode && (attr & 0x80)) bg += 8;
  p += std::to_string((fg >= 8 ? 90 : 30) + kAnsiOfCga[fg & 7]);
  p += ";" + std::to_string((bg >= 8 ? 100 : 40) + kAnsiOfCga[bg & 7]);
  if (blink) p += ";5";
  return p;
}

namespace {

// The text broken at blanks into lines of the terminal's width (a longer word is cut into pieces), each put at
// the start of its row; rows beyond the terminal's last are dropped.
std::string wrapped(const std::string& text, int columns, int rows) {
  const std::size_t width = static_cast<std::size_t>(std::max(columns, 1));
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    std::string word = text.substr(at, end - at);
    at = end + 1;
    // The pending line is pushed before the pieces to keep the words in order. At width 5,
    // "screen" leaves "scree" as a line and "n" to start the next.
    while (word.size() > width) {
      if (!line.empty()) lines.push_back(std::move(line)), line.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (!line.empty() && line.size() + 1 + word.size() > width) lines.push_back(std::move(line)), line.clear();
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  std::string out;
  for (std::size_t r = 0; r < lines.size() && static_cast<int>(r) < std::max(rows, 1); ++r)
    out += "\x1b[" + std::to_string(r + 1) + ";1H" + lines[r];
  return out;
}

}  // namespace

void ScreenRenderer::set_terminal_size(int columns, int rows) {
  if (columns != terminal_columns_ || rows != terminal_rows_) {
    invalidate();
    notice_shown_ = false;
  }
  terminal_columns_ = columns;
  terminal_rows_ = rows;
}

std::string ScreenRenderer::notice(const ScreenSnapshot& next) {
  if (notice_shown_) return "";
  notice_shown_ = true;
  // The notice has wiped the screen, so the old frame no longer serves for comparison.
  shown_.reset();
  std::string text = "The PC's screen needs " + std::to_string(next.columns) + "x" + std::to_string(next.rows) +
                     "; this terminal is " + std::to_string(terminal_columns_) + "x" + std::to_string(terminal_rows_) +
                     ". Make it larger.";
  return "\x1b[?25l\x1b[0m\x1b[2J" + wrapped(text, terminal_columns_, terminal_rows_);
}

std::string ScreenRenderer::render(const ScreenSnapshot& next) {
  if (terminal_columns_ < next.columns || terminal_rows_ < next.rows) return notice(next);
  // With other dimensions the cells do not line up, and with another blink or mono setting the
  // same attribute byte looks different.
  bool full = !shown_ || shown_->columns != next.columns || shown_->rows != next.rows || shown_->blink != next.blink ||
              shown_->mono != next.mono;
  std::string out;
  if (full) out += "\x1b[0m\x1b[2J";
  int rows = next.rows;
  int columns = next.columns;
  // Matches no attribute byte, so the first cell sent sets its colours; the previous frame ended
  // with a reset.
  int last_attr = -1;
  for (int r = 0; r < rows; ++r) {
    int c = 0;
    while (c < columns) {
      if (!full && shown_->at(r, c) == next.at(r, c)) {
        ++c;
        continue;
      }
      // A run of changed cells; short stretches of unchanged ones are sent along rather than moved over.
      int end = c + 1, gap = 0;
      // Changes in columns 10 and 14 make one run, as only three cells lie between them; 10 and 15
      // make two. Unchanged cells after the last change are not sent, because end moves only on a
      // change.
      for (int k = end; k < columns && gap < 4; ++k) {
        if (full || !(shown_->at(r, k) == next.at(r, k))) {
          end = k + 1;
          gap = 0;
        } else {
          ++gap;
        }
      }
      out += move_to(r, c);
      for (int k = c; k < end; ++k) {
        const Cell& cell = next.at(r, k);
        if (cell.attr != last_attr) {
          out += "\x1b[" + sgr_parameters(cell.attr, next.blink, next.mono) + "m";
          last_attr = cell.attr;
        }
        append_utf8(out, cp437_to_unicode(cell.ch));
      }
      c = end;
    }
  }
  bool cursor_changed = full || shown_->cursor_row != next.cursor_row || shown_->cursor_column != next.cursor_column ||
                        shown_->cursor_visible != next.cursor_visible;
  bool shape_changed = full || shown_->cursor_block != next.cursor_block;
  if (!out.empty() || cursor_changed || shape_changed) {
    out = "\x1b[?25l" + out + "\x1b[0m" + move_to(next.cursor_row, next.cursor_column);
    if (shape_changed) out += next.cursor_block ? "\x1b[1 q" : "\x1b[3 q";
    if (next.cursor_visible) out += "\x1b[?25h";
  }
  // Later frames build on this one, so the caller must send every returned string, in order.
  shown_ = next;
  return out;
}

}  // namespace mrv::vpc
