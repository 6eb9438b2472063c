// Operations on the texts of names that both clients share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mrv {

// The text cut to `length` characters, a to z in capitals, every run of blanks shrunk to its first blank.
std::string UPPERCASE_NAME(std::string_view text, std::size_t length);

}  // namespace mrv
