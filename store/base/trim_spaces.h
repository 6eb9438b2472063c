// Blank trimming of names and typed texts.
#pragma once

#include <string>
#include <string_view>

namespace mrv {

// Removes trailing blanks (a text of blanks keeps its first one), then leading blanks; only the blank counts.
void TRIM_SPACES(std::string& text);

// SKIP_SPACES: the text after its leading blanks.
std::string_view SKIP_SPACES(std::string_view text);

}  // namespace mrv
