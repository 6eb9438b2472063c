/*
 * Picks switch values out of a command line and a user name out of a DOS environment block.
 * GET_SWITCH turns a kind into its key, lets find_value locate key and value as offsets, then cuts
 * and converts the value; path kinds take a branch of their own. Nothing is kept between calls,
 * but the order matters to the caller: paths are read from the untouched line, and
 * blank_path_switches then gives the line for the other kinds.
 */
#include "win/shell/start/switches.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace mrv::shell {
namespace {

constexpr std::size_t kSwitchLineLength = 100;

std::string upper(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed: toupper is undefined for negative values, which a plain
  // char above 127 can be.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string trim(std::string_view text) {
  std::size_t b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  std::size_t e = text.find_last_not_of(' ');
  return std::string(text.substr(b, e - b + 1));
}

std::string key_of(int kind) {
  switch (kind) {
    case kSwitchUser:
      return "/U";
    case kSwitchDataDir:
      return "/DD";
    case kSwitchPassword:
      return "/P";
    case kSwitchProgramDir:
      return "/DS";
    case kSwitchNotifier:
      return std::string("/") + '\x7F';
    case kSwitchShow:
      return "/SHOW=";
    case kSwitchStart:
      return "/E";
    // An unknown kind gives an empty key. GET_SWITCH must stop on it, since find would match an
    // empty string at offset 0.
    default:
      return {};
  }
}

bool ends_value(char c, bool at_slash) {
  return c == '\r' || c == '\n' || c == '\x1A' || (at_slash ? c == '/' : c == ' ');
}

// Where the key starts (case-blind), and the value after it: [begin, end).
struct Found {
  std::size_t key = std::string_view::npos;
  std::size_t begin = 0, end = 0;
};

// The key must be given in capitals, for it is sought in an upper-cased copy. The copy has the
// same length, so the offsets also fit the caller's own line. A missing key leaves `key` at npos
// and an empty range.
Found find_value(std::string_view line, std::string_view key, bool at_slash) {
  Found f;
  std::string up = upper(line);
  f.key = up.find(key);
  if (f.key == std::string::npos) return f;
  std::size_t i = f.key + key.size();
  while (i < line.size() && line[i] == ' ') ++i;
  f.begin = i;
  while (i < line.size() && !ends_value(line[i], at_slash)) ++i;
  f.end = i;
  return f;
}

long leading_number(std::string_view text) {
  long n = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    n = n * 10 + (c - '0');
  }
  return n;
}

bool is_path_kind(int kind) { return kind == kSwitchDataDir || kind == kSwitchProgramDir; }

}  // namespace

int GET_SWITCH(std::string_view command_line, int kind, SwitchResult& out, std::size_t longest) {
  out = SwitchResult{};
  std::string key = key_of(kind);
  if (key.empty()) return 0;
  if (is_path_kind(kind)) {
    Found f = find_value(command_line, key, false);
    if (f.key == std::string::npos) return 0;
    out.text = std::string(command_line.substr(f.begin, f.end - f.begin));
    while (!out.text.empty() && out.text.back() == ' ') out.text.pop_back();
    // One closing slash is dropped, so "/srv/mrv/" gives "/srv/mrv"; the size test keeps the root
    // "/" as it is.
    if (out.text.size() > 1 && (out.text.back() == '\\' || out.text.back() == '/')) out.text.pop_back();
    return !out.text.empty();
  }
  std::string line = upper(command_line.substr(0, std::min(command_line.size(), kSwitchLineLength)));
  bool at_slash = kind == kSwitchUser || kind == kSwitchPassword;
  Found f = find_value(line, key, at_slash);
  if (f.key == std::string::npos) return 0;
  // The cut to `longest` comes before the trim, so blanks in front of the next "/" count towards
  // the length.
  std::string value = line.substr(f.begin, std::min(f.end - f.begin, longest));
  if (at_slash) value = trim(value);
  switch (kind) {
    case kSwitchNotifier:
      out.number = leading_number(value.substr(0, std::min<std::size_t>(5, value.size())));
      // "00001H04660" gives 1 from its first five characters and 4660 from offset 6. The size test
      // matters because substr throws when the offset lies past the end.
      if (value.size() > 6) out.number2 = leading_number(value.substr(6, 5));
      break;
    case kSwitchShow:
    case kSwitchStart:
      out.number = leading_number(value.substr(0, std::min<std::size_t>(5, value.size())));
      break;
    default:
      break;
  }
  out.text = value;
  return out.number != 0 || !out.text.empty();
}

std::string blank_path_switches(std::string_view command_line) {
  std::string line(command_line);
  // /DD goes first, so a "/DS" inside its path is already blank when /DS is sought. Blanks replace
  // the characters one for one, which keeps the line's length and the other switches' positions.
  for (int kind : {kSwitchDataDir, kSwitchProgramDir}) {
    Found f = find_value(line, key_of(kind), false);
    if (f.key != std::string::npos) std::fill(line.begin() + f.key, line.begin() + f.end, ' ');
  }
  return line;
}

int GET_ENV_VALUE(std::string_view environment, int kind, std::string& value, std::size_t longest) {
  value.clear();
  if (kind != 1) return 0;
  bool found = false;
  std::size_t i = 0;
  while (i < environment.size() && environment[i] != '\0') {
    std::size_t end = environment.find('\0', i);
    // A block that stops without a zero byte still gives its last string.
    if (end == std::string_view::npos) end = environment.size();
    std::string_view entry = environment.substr(i, end - i);
    if (entry.size() >= 7 && entry.substr(0, 7) == "MRVNAME") {
      std::string_view rest = entry.size() > 8 ? entry.substr(8) : std::string_view{};
      value = upper(trim(rest.substr(0, std::min(rest.size(), longest))));
      found = true;
    }
    i = end + 1;
  }
  // A last entry with an empty value wipes an earlier name, and the result is then 0.
  return found && !value.empty();
}

}  // namespace mrv::shell
