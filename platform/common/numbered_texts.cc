/*
 * Reads numbered texts line by line into a map, splitting each at its first tab: parse_number
 * takes the part before it and unescape the part after it. The two helpers report bad input as an
 * empty optional, and read_numbered_texts turns that into a BadTextsFile, so the first broken line
 * ends the read and no partial map is returned.
 */
#include "platform/common/numbered_texts.h"

#include <cctype>
#include <optional>

namespace mrv {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The text with its escapes resolved; nothing for an unknown or cut-off escape.
std::optional<std::string> unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i == s.size()) return std::nullopt;
    switch (s[i]) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      case 'x': {
        // i stands on the "x", so the digits must be at i + 1 and i + 2; a text ending in \x4 is
        // refused. \x1F gives 1 * 16 + 15 = 31.
        if (i + 2 >= s.size()) return std::nullopt;
        int high = hex_digit(s[i + 1]), low = hex_digit(s[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default: return std::nullopt;
    }
  }
  return out;
}

std::optional<int> parse_number(const std::string& s) {
  // Nine digits stay below 1,000,000,000, which fits a 32-bit int, so the loop needs no overflow
  // check.
  if (s.empty() || s.size() > 9) return std::nullopt;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

std::map<int, std::string> read_numbered_texts(std::istream& in, const std::string& name) {
  std::map<int, std::string> texts;
  std::string line;
  int line_no = 0;
  // Holds line_no by reference, so the message names the line being read at the time of the call.
  auto fail = [&](const char* what) { return BadTextsFile(name + ":" + std::to_string(line_no) + ": " + what); };
  while (std::getline(in, line)) {
    ++line_no;
    if (line.empty()) continue;
    if (line[0] == '#') {
      if (!texts.empty()) throw fail("comments belong at the top");
      continue;
    }
    // A raw tab further along the line stays in the text.
    auto tab = line.find('\t');
    if (tab == std::string::npos) throw fail("no tab after the number");
    auto number = parse_number(line.substr(0, tab));
    if (!number) throw fail("the line does not start with a number");
    // The map is sorted, so its last key is the highest number so far; one comparison catches both
    // repeats and disorder.
    if (!texts.empty() && *number <= texts.rbegin()->first) throw fail("number given twice or out of order");
    auto text = unescape(line.substr(tab + 1));
    if (!text) throw fail("unknown escape (use \\n, \\r, \\t, \\xHH or \\\\)");
    texts.emplace(*number, std::move(*text));
  }
  return texts;
}

}  // namespace mrv
