// The client's command-line switches and its environment name. A switch is sought at its first place in the
// line (keys are case-blind); blanks after the key are skipped; a value ends at a carriage return, a line feed
// or a Ctrl-Z and at its kind's own end. The data and program directories (/DD, /DS) are Linux paths: they keep
// their case, end at a blank only and are blanked out of the line before any other switch is sought, so a "/U"
// inside a path is never taken for a switch. Every other switch is sought in the first 100 characters,
// upper-cased, so its value arrives in capitals.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mrv::shell {

enum SwitchKind : int {
  kSwitchUser = 1,        // "/U": up to the next "/", blanks kept, trimmed at both ends
  kSwitchDataDir = 2,     // "/DD"
  kSwitchPassword = 3,    // "/P": as "/U"
  kSwitchProgramDir = 4,  // "/DS"
  kSwitchNotifier = 5,    // "/" and character 127: five digits of flags, a separator, five digits of window
  kSwitchShow = 6,        // "/SHOW="
  kSwitchStart = 8,       // "/E"
};

struct SwitchResult {
  std::string text;
  long number = 0;   // kinds 5 (the flags), 6 and 8
  long number2 = 0;  // kind 5: the window
};

// Nonzero when the switch gave a nonzero number or a nonempty text; the text is cut to `longest`.
int GET_SWITCH(std::string_view command_line, int kind, SwitchResult& out, std::size_t longest);

// The line with the /DD and /DS switches and their values replaced by blanks.
std::string blank_path_switches(std::string_view command_line);

// The value of the last "MRVNAME" string of a DOS environment block (strings ended by zero bytes, an empty one
// at the end): what follows the character after the name, at most `longest` characters, trimmed, upper-cased.
int GET_ENV_VALUE(std::string_view environment, int kind, std::string& value, std::size_t longest);

}  // namespace mrv::shell
