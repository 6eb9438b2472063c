// The users a monitor watches as its user file or command line names them: lines of "NAME:/options", CR
// ignored, LF ending a line, NUL or Ctrl-Z ending the file; and the override letters of /I that turn single
// notices and alarms off. Names and passwords are cut at 64 characters; a longer name names nobody.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mrv::monitor {

inline constexpr std::size_t kMaxMonitoredUsers = 10;
inline constexpr std::size_t kMaxUserText = 64;

struct OverrideMasks {
  std::uint16_t notify = 0xEFFF;
  std::uint16_t alarm = 0xFFFF;
};

// The masks the letters leave, from 0xEFFF and 0xFFFF; the letters end at a blank, a control character, 0x7F
// or "/".
OverrideMasks apply_override_letters(std::string_view letters);

struct UserFileEntry {
  std::string name;  // upper case; empty when the name was longer than 64 characters
  bool had_colon = false;
  std::optional<OverrideMasks> override_masks;  // /I
  std::string password;  // /P
  bool mini_monitor_closed = false;  // /Q
};

// Every line with a name, in file order (the caller checks the names and the count).
std::vector<UserFileEntry> parse_user_file(std::span<const std::uint8_t> bytes);

}  // namespace mrv::monitor
