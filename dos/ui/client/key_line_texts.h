// The 66 key lines of row 24, built into the program: each key in the key colour (mark-up escape 0) before its
// description in the key-line colour (escape 1), spread over the row; instruction lines in one colour, the
// wait lines 26 and 52 in the blinking one. The file layer hands them out by number (GET_KEY_LINE_TEXT).
#pragma once

#include <string>
#include <string_view>

#include "dos/store/files/dos_files.h"

namespace mrv::dos::ui {

inline constexpr int kKeyLineWidth = 80;

// The line's mark-up; empty outside 1..66.
std::string key_line_markup(int n);
// As the user reads it, keys in angle brackets.
std::string_view key_line_plain_text(int n);
void fill_key_lines(DosFiles& files);

}  // namespace mrv::dos::ui
