// The system's numbered texts: one table for every program, kept as store/base/texts.txt and compiled in.
#pragma once

#include <string_view>
#include <vector>

namespace mrv {

// The text of that number; a number without a text gives an empty text.
std::string_view text_by_number(int number);

// Every number that has a text, ascending (for checks that the code's numbers all have entries).
std::vector<int> text_numbers();

}  // namespace mrv
