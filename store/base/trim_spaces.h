// Blank trimming of names and typed texts.
#pragma once

#include <string>

namespace mrv {

// Removes trailing blanks (a text of blanks keeps its first one), then leading blanks; only the blank counts.
void TRIM_SPACES(std::string& text);

}  // namespace mrv
