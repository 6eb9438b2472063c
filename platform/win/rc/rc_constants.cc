/*
 * Reads a header line by line with two patterns, one for constants and one for lines to pass over,
 * and stops with the file and line at anything else. Each line must match as a whole, so a
 * declaration split over two lines is refused.
 */
#include "platform/win/rc/rc_constants.h"

#include <regex>
#include <sstream>

#include "platform/win/rc/rc_lexer.h"

namespace mrv::win::rc {

std::map<std::string, long> read_constants(const std::string& source, const std::string& file) {
  static const std::regex kConstant(
      R"(\s*(?:inline\s+)?constexpr\s+[\w:]+\s+([A-Za-z_]\w*)\s*=\s*(0[xX][0-9A-Fa-f]+|\d+)\s*;\s*)");
  static const std::regex kOther(R"(\s*(#pragma once|#include <[\w./]+>|namespace [\w:]+ \{|\})?\s*)");
  std::map<std::string, long> constants;
  std::istringstream in(source);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Cutting the comment first lets both patterns ignore it, and a comment-only line becomes
    // blank.
    if (const auto comment = line.find("//"); comment != std::string::npos) line.erase(comment);
    std::smatch m;
    if (std::regex_match(line, m, kConstant)) {
      if (!constants.emplace(m[1], std::stol(m[2], nullptr, 0)).second)
        throw ScriptError(file + ":" + std::to_string(number) + ": " + m[1].str() + " is named twice");
    } else if (!std::regex_match(line, kOther)) {
      throw ScriptError(file + ":" + std::to_string(number) + ": not a constant the resource compiler reads");
    }
  }
  return constants;
}

}  // namespace mrv::win::rc
