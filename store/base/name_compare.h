// Alphabetical order of names "without regard to case": ASCII letters compare as upper case, every other byte
// as its unsigned value; a name sorts after its own beginning.
#pragma once

#include <string_view>

namespace mrv {

// Below 0, 0 or above 0 as a sorts before, with or after b.
int compare_ignoring_case(std::string_view a, std::string_view b);

// True for the reserved log-on name "SYSMANAGER", whatever its case and surrounding blanks.
bool is_reserved_logon_name(std::string_view name);

}  // namespace mrv
