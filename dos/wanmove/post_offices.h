// The post offices that the mail mover serves: read from its configuration file, the program's own path with
// the extension DAT. Each line "name:path" names a post office and its data directory; blanks around both go,
// the path ends with a backslash, a line not ended by CR or Ctrl-Z is not used, and Ctrl-Z ends the file.
// A name is one directory of OUT\, so one that could leave it (a backslash, a slash, a colon, "." or "..")
// is not used either.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mrv::wanmove {

inline constexpr std::size_t kMaxPostOffices = 100;
inline constexpr std::size_t kMaxNameLength = 15;
inline constexpr std::size_t kMaxPathLength = 126;  // with the closing backslash

struct PostOffice {
  std::string name;
  std::string path;  // ends with "\"
};
using PostOfficeList = std::vector<PostOffice>;

PostOfficeList parse_post_office_list(std::string_view text);

// The configuration file of a program: its path with the last three characters replaced by "DAT".
std::string configuration_path(std::string_view program_path);

}  // namespace mrv::wanmove
