// The post offices that the mail mover serves: read from its configuration file, the program's own path with
// the extension DAT. Each line "name:path" names a post office and its data directory; blanks around both go,
// the path ends with a backslash, a line not ended by CR or Ctrl-Z is not used, and Ctrl-Z ends the file.
// A name is one directory of OUT\: the clients make it of the name's first 8 characters, upper case, and
// of the letters, digits, "_", "$" and "-" of a gateway name alone, so a name whose first 8 are not of that
// form, or are another line's already (the two would take each other's mail), is refused.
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
  std::string box;   // its directory in the others' OUT\: the first 8 characters, upper case
};
using PostOfficeList = std::vector<PostOffice>;

// `refused` gets the names refused for their directory.
PostOfficeList parse_post_office_list(std::string_view text, std::vector<std::string>* refused = nullptr);

// The configuration file of a program: its path with the last three characters replaced by "DAT".
std::string configuration_path(std::string_view program_path);

}  // namespace mrv::wanmove
