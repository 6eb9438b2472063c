/*
 * Interprets marked-up text in one pass: plain runs go out whole, and each escape is handed to
 * act, which may move the read pointer back for a repeat or forward past a literal. Margins, mark
 * and kept position live in the writer and end with the call, while the attribute and output
 * position live in the screen state and remain.
 */
#include "dos/runtime/screen/markup.h"

#include <algorithm>
#include <optional>

#include "dos/runtime/screen/screen_write.h"

namespace mrv::rt {
namespace {

constexpr char kEscape = '`';

class MarkupWriter {
 public:
  // Until an escape says otherwise, the left margin is the starting column and the mark is the
  // start of the text. left_ reads s_, so s_ must stay declared before it.
  MarkupWriter(Runtime& rt, const char* text, const AttributePalette* palette, std::span<ScreenPosition> positions)
      : rt_(rt), s_(rt.screen), text_(text), palette_(palette), positions_(positions), left_(s_.column), mark_(text) {}

  void write() {
    const char* p = text_;
    for (;;) {
      const char* run = p;
      while (*p != 0 && *p != kEscape) ++p;
      if (p > run) {
        WRITE_CHARS(rt_, reinterpret_cast<const std::uint8_t*>(run), static_cast<int>(p - run));
        limit_column();
      }
      if (*p == 0 || p[1] == 0) break;  // a backquote before the terminator ends the text
      const char* escape = p;
      // Stepped past the escape before act runs, since act may replace p.
      p += 2;
      if (!act(escape, p)) break;
    }
    // A kept position overrides where the text ended: "ab`ccd" from column 0 leaves the column at
    // 2.
    if (kept_) place(*kept_);
  }

 private:
  // One escape; p points after it and may be moved (repeats, literals). False: the text ends here.
  bool act(const char* escape, const char*& p) {
    // Unsigned, because the ranges from 80h up would fail with a signed char.
    auto e = static_cast<std::uint8_t>(escape[1]);
    if (e >= 0x01 && e <= 0x2F) {
      REPEAT_CHAR_RIGHT(rt_, ' ', e);
      limit_column();
    } else if (e >= '0' && e <= '?') {
      if (palette_) s_.attribute = (*palette_)[e & 15];
    } else if (e == '@') {
      mark_ = p;
    } else if (e >= 'A' && e <= 'Z') {
      repeat_stretch(e, p);
    } else if (e >= 0x80) {
      // 85h aims five columns on, D0h at the right edge and D5h five short of it.
      int target = e < 0xD0 ? s_.column + (e - 0x80) : s_.columns - (e - 0xD0);
      repeat_before(escape, target);
    } else {
      return act_named(e, escape, p);
    }
    return true;
  }

  bool act_named(std::uint8_t e, const char* escape, const char*& p) {
    switch (e) {
      case '[': left_ = s_.column; break;
      case ']': right_ = s_.column; break;
      case '\\':
        // Stepping over the terminator as a literal would make the loop read on behind the text.
        if (*p == 0) return false;
        WRITE_CHAR(rt_, static_cast<std::uint8_t>(*p++));
        limit_column();
        break;
      case '`':
        WRITE_CHAR(rt_, kEscape);
        limit_column();
        break;
      case 'c':
        kept_ = ScreenPosition{static_cast<std::uint16_t>(s_.column), static_cast<std::uint16_t>(s_.row)};
        break;
      case 'e': repeat_before(escape, s_.columns); break;
      case 'g':
        if (kept_) place(*kept_);
        break;
      case 'm': new_line(left_); break;
      case 'n': new_line(0); break;
      case 'p':
        if (next_position_ < positions_.size()) {
          positions_[next_position_++] =
              ScreenPosition{static_cast<std::uint16_t>(s_.column), static_cast<std::uint16_t>(s_.row)};
        }
        break;
      case 'r':
        if (right_) repeat_before(escape, *right_);
        break;
      case 'w':
        if (right_) repeat_before(escape, *right_);
        new_line(left_);
        break;
      default: break;
    }
    return true;
  }

  // The stretch from the mark up to this escape again, (letter - 64) more times.
  void repeat_stretch(std::uint8_t letter, const char*& p) {
    // For "ab`B" the first arrival sets the counter to 2 and jumps back, the second lowers it to 1
    // and jumps again, the third reaches 0 and goes on: "ab" three times. Moving the mark past a
    // finished repeat keeps repeats out of later stretches, so one counter is enough.
    if (counter_ == 0) {
      counter_ = letter - 64;
      p = mark_;
    } else if (--counter_ != 0) {
      p = mark_;
    } else {
      mark_ = p;
    }
  }

  // The character just before the escape, up to column `target`.
  void repeat_before(const char* escape, int target) {
    // At the very start there is no byte before the escape to read. The character comes from the
    // text, not from the screen.
    if (escape == text_) return;
    REPEAT_CHAR_RIGHT(rt_, static_cast<std::uint8_t>(escape[-1]), target - s_.column);
    limit_column();
  }

  void new_line(int column) {
    // The first line break fixes the right margin if none is set: after "abcde`n" it is 5.
    if (!right_) right_ = s_.column;
    s_.column = column;
    if (s_.row + 1 < s_.rows) {
      ++s_.row;
      return;
    }
    // Scrolls the whole page up one line; cx stays 0 for the top left corner, and bh colours the
    // new blank line.
    vpc::Registers r{};
    r.ax = 0x0601;
    r.bx = static_cast<std::uint16_t>(s_.attribute << 8);
    r.dx = static_cast<std::uint16_t>(((s_.rows - 1) << 8) | (s_.columns - 1));
    CALL_VIDEO_BIOS(rt_, r);
    s_.row = s_.rows - 1;
  }

  // The column may equal the width, meaning the row is full; it does not wrap to the next row.
  void limit_column() { s_.column = std::min(s_.column, s_.columns); }

  void place(ScreenPosition at) {
    s_.column = at.column;
    s_.row = at.row;
  }

  Runtime& rt_;
  ScreenState& s_;
  const char* text_;
  const AttributePalette* palette_;
  std::span<ScreenPosition> positions_;
  int left_;
  std::optional<int> right_;
  std::optional<ScreenPosition> kept_;
  const char* mark_;
  int counter_ = 0;
  std::size_t next_position_ = 0;
};

}  // namespace

void WRITE_MARKUP_TEXT(Runtime& rt, const char* text, const AttributePalette* palette,
                       std::span<ScreenPosition> positions) {
  MarkupWriter(rt, text, palette, positions).write();
}

}  // namespace mrv::rt
