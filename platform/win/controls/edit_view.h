// What the edit control shows (internal to the control): its state in the window words, its lines as they are
// wrapped now, which of them are in sight, where the caret is drawn, and the painting of it all. One line or
// several, an edit draws its lines in runs (before the selection, the selection, after it), each measured from
// one table of the font's advances, so a long text costs a pass over it, not a call per character.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/win/controls/controls.h"
#include "platform/win/controls/edit_lines.h"
#include "platform/win/core/types.h"

namespace mrv::win {

inline constexpr WORD kDefaultEditLimit = 30000;

enum EditFlag : WORD { kModified = 1, kTracking = 2, kFormatLines = 4 };

struct EditState {
  HFONT font;
  WORD caret = 0;
  WORD anchor = 0;  // the other end of the selection
  WORD top = 0;     // the first line shown
  WORD limit = kDefaultEditLimit;
  WORD password = 0;
  WORD flags = 0;
  WORD left = 0;  // pixels scrolled to the left
};
static_assert(sizeof(EditState) <= kEditStateSize);

DWORD edit_style(HWND hwnd);
bool is_multiline(HWND hwnd);
std::string& edit_text(HWND hwnd);

// The control's lines, measured in its font.
struct EditView {
  std::string shown;  // the text, or a password character for each of its characters
  CharWidths widths{};
  std::vector<EditLine> lines;
  RECT format;  // where the lines go, in client coordinates
  int line_height = 1;
  int rows = 1;  // lines in sight (at least one)

  std::size_t line_of(std::size_t pos) const;  // the line the caret at pos stands on
  int x_of(std::size_t pos) const;             // from the start of its line
  std::size_t pos_at(std::size_t line, int x) const;
  std::size_t line_at(const EditState& s, int y) const;  // a client y
};

EditView edit_view(HWND hwnd, const EditState& s, const std::string* text = nullptr);  // text: instead of its own
// Moves the lines in sight so that the caret is among them; the scroll bar follows.
void keep_caret_shown(HWND hwnd, EditState& s);
void scroll_lines(HWND hwnd, EditState& s, int lines);
void paint_edit(HWND hwnd, HDC hdc);
std::size_t edit_pos_at(HWND hwnd, const EditState& s, POINT client);

}  // namespace mrv::win
