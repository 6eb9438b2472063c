// The system's numbered texts: one table for every program, kept as store/base/texts.txt and compiled in.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace mrv {

// The text of that number; a number without a text gives an empty text.
std::string_view text_by_number(int number);

// LOAD_DAY_NAMES: seven texts from the first (the weekday names from Sunday on), each cut to 15 characters
// (a 16-byte slot).
std::array<std::string, 7> LOAD_DAY_NAMES(int first_text);

// For tests: while it lives, the number reads as the given text, so that a test tells which text a message
// carries also where the table has none (a missing number reads as an empty text, like a message left out).
class TextOverride {
 public:
  TextOverride(int number, std::string text);
  ~TextOverride();
  TextOverride(const TextOverride&) = delete;
  TextOverride& operator=(const TextOverride&) = delete;

 private:
  int number_;
};

// Every number that has a text, ascending (for checks that the code's numbers all have entries).
std::vector<int> text_numbers();

}  // namespace mrv
