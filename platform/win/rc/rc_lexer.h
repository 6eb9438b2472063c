// The tokens of a resource script: names (letters, digits, "_"; not starting with a digit), numbers (decimal or
// 0x hexadecimal, an L after a number makes it a 32-bit value in raw data), quoted texts with the C escapes
// (\" \\ \n \r \t \xHH), and the marks { } , | - . A "//" starts a comment that runs to the end of the line.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace mrv::win::rc {

struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Token {
  enum class Kind { kName, kNumber, kText, kMark, kEnd };
  Kind kind = Kind::kEnd;
  std::string text;  // the name, the text, or the mark
  long value = 0;    // a number
  bool long_number = false;
  int line = 0;
};

// ScriptError, with "file:line: " before the reason, for a text without its closing quote or a stray character.
std::vector<Token> tokenize(const std::string& source, const std::string& file);

}  // namespace mrv::win::rc
