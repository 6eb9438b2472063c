/*
 * Reads the command line once from left to right and fills a MonitorSwitches. At each switch the
 * key is matched and the value lambda cuts out the text and moves the position past it, so every
 * branch has to call it, even those that drop the text. A switch given twice keeps the last value.
 * The "given" flags tell an empty value from a switch that was not there.
 */
#include "monitor/program/switches.h"

#include <cctype>
#include <cstdlib>

namespace mrv::monitor {
namespace {

constexpr std::size_t kMaxPassOn = 255;

// `at` must lie inside the line. The test for 0 comes first, so the character before the line is
// never read.
bool starts_switch(std::string_view line, std::size_t at) {
  return line[at] == '/' && (at == 0 || line[at - 1] == ' ');
}

std::string trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

MonitorSwitches parse_monitor_switches(std::string_view line) {
  MonitorSwitches s;
  std::size_t at = 0;
  while (at < line.size()) {
    if (!starts_switch(line, at)) {
      ++at;
      continue;
    }
    std::string_view rest = line.substr(at + 1);
    // Matches a beginning only, so "/QUIET" counts as /Q. Keys must be passed in capitals, since
    // only the line's letter is raised; the cast keeps toupper defined for bytes above 127.
    auto key_is = [&](std::string_view key) {
      if (rest.size() < key.size()) return false;
      for (std::size_t i = 0; i < key.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(rest[i])) != key[i]) return false;
      return true;
    };
    // The value after a key of n letters: to the next blank, or (running) to the next switch.
    auto value = [&](std::size_t n, bool running) {
      std::size_t begin = at + 1 + n;
      std::size_t end = begin;
      if (running) {
        while (end < line.size() && !starts_switch(line, end)) ++end;
        // Leaves the position on the next switch's slash, so the main loop sees it at once. In
        // "/UAnna Berg /Pfoo" the run ends before "/P" and trimming drops the blank.
        at = end;
        return trimmed(line.substr(begin, end - begin));
      }
      while (end < line.size() && line[end] != ' ') ++end;
      at = end;
      return std::string(line.substr(begin, end - begin));
    };
    // No one-letter key begins with D or N, so the order of these tests is free; such a key would
    // have to come after the two-letter ones.
    if (key_is("DD")) {
      s.data_directory = value(2, false);
    } else if (key_is("DE")) {
      s.program_directory = value(2, false);
    } else if (key_is("DS")) {
      s.local_directory = value(2, false);
    } else if (key_is("NS")) {
      s.no_sounds = true;
      value(2, false);
    } else if (key_is("N0")) {
      s.no_popups = true;
      value(2, false);
    } else if (key_is("M")) {
      s.user_file = value(1, false);
    } else if (key_is("U")) {
      s.user = value(1, true);
    } else if (key_is("P")) {
      s.password = value(1, false);
      // A bare "/P" gives an empty password that still counts as given.
      s.password_given = true;
    } else if (key_is("Z")) {
      s.pass_on = value(1, true).substr(0, kMaxPassOn);
    } else if (key_is("I")) {
      s.override_letters = value(1, false);
      s.override_given = true;
    } else if (key_is("Q")) {
      s.mini_monitors_closed = true;
      value(1, false);
    } else {
      value(0, false);  // not ours: skipped to its end
    }
  }
  return s;
}

std::string expand_environment_name(const std::string& name) {
  // The length test keeps a single "%" from serving as both the opening and the closing sign.
  if (name.size() < 2 || name.front() != '%' || name.back() != '%') return name;
  const char* value = std::getenv(name.substr(1, name.size() - 2).c_str());
  return value ? value : "";
}

}  // namespace mrv::monitor
