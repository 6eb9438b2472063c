// Names cross between the command line and JSON (UTF-8) and the shared files (code page 437).
#pragma once

#include <string>
#include <string_view>

namespace mrv::tool {

std::string oem_to_utf8(std::string_view oem);
// Throws UsageError for a text that code page 437 cannot hold.
std::string utf8_to_oem(std::string_view utf8);

}  // namespace mrv::tool
