// The nine-line description editor over rows 15..23, on the edit buffer's nine lines of 74 characters: typing
// wraps a full line's last word onto the next line, Enter splits a line, Backspace and Del join lines, Tab and
// Shift-Tab go from one ":" field stop of a form to the next, Ctrl-L takes a line out, Ctrl-O reads a form
// template (a ".OVL" file of the data directory). Text is never pushed past the ninth line: a key that would
// do it sounds the two-tone and changes nothing. A new entry starts from its kind's template ("\a.ovl",
// "\t.ovl", "\m.ovl") when there is one; a first "*" of a template marks the entry and is not text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dos/ui/client/client.h"
#include "store/books/edit_buffer.h"

namespace mrv::dos::ui {

inline constexpr int kEditorWidth = 74;
inline constexpr int kEditorTop = 15;
inline constexpr int kEditorColumn = 3;
inline constexpr std::uint16_t kItem2FormUsed = 0x1000;

// The text of display line n (through the line pointers).
char* description_line(EditBuffer& edit, int n);

// DescriptionTemplate: a template file's text, at most 684 bytes with the CR LF put after its last line, split
// into the nine lines; its "*" mark sets second-flags bit 0x800, and bit 0x1000 says a form was used. False,
// nothing changed, when the file does not open.
bool READ_DESCRIPTION_TEMPLATE(Client& client, const std::string& path);
// The template of the current item kind in the data directory.
std::string kind_template_path(const Client& client);
// A name the user typed for Ctrl-O as a template path: letters, digits, "_", "-" and "$", at most 8; nothing for
// any other text.
std::optional<std::string> typed_template_path(const Client& client, std::string_view name);

// WRAP_LINES_FROM: the overflow of line n (its last word, or the last 10 characters of a line longer than 70
// without a blank) goes in front of line n + 1 with a blank between, and so on down; false, nothing changed,
// when text would run past the ninth line.
bool WRAP_LINES_FROM(EditBuffer& edit, int n);
// DESCRIPTION_IS_EMPTY: no line holds more than blanks.
bool DESCRIPTION_IS_EMPTY(EditBuffer& edit);
// REMOVE_LINE_POINTER: line n goes, the lines after it move up, an empty line comes in at the end.
void REMOVE_LINE_POINTER(EditBuffer& edit, int n);
// DRAW_FORM_JUNCTIONS: the frame's junctions on row 14 above the form's columns (not while a guest changes).
void DRAW_FORM_JUNCTIONS(Client& client, bool guest_changing);
// FORMAT_NUMERIC_DATE: "MM/DD/YY" or "DD/MM/YY" by the date option, with the date separator.
std::string FORMAT_NUMERIC_DATE(const Client& client, const DosDate& date);
// SAVE_ROW_CELLS: 26 cells from the output position; the third cell's attribute becomes the current one.
void SAVE_ROW_CELLS(Client& client, std::uint16_t (&cells)[26]);

// EDIT_DESCRIPTION_LINE: one line edited at its row with the client's keys; the key that ended it.
std::uint16_t EDIT_DESCRIPTION_LINE(Client& client, int line, int& cursor);

struct EditorCursor {
  int line = 0;
  int column = 0;
};
// EDIT_DESCRIPTION_LINES: the key that ended the editor (F5, F8, F9, F10, Esc, and F4 for an e-note a guest
// changes); `cursor` gives where it was.
std::uint16_t EDIT_DESCRIPTION_LINES(Client& client, EditorCursor* cursor = nullptr, bool guest_enote = false);

}  // namespace mrv::dos::ui
