// Names cross between the command line and JSON (UTF-8) and the shared files (code page 437). Every text that
// comes from a file goes through oem_to_utf8 before the JSON writer, which throws on bytes that are not UTF-8;
// print_json then replaces anything that still is not, so a report is never lost to one odd byte.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace mrv::tool {

// Code page 437 to UTF-8; a byte that has no counterpart is written as "\xNN".
std::string oem_to_utf8(std::string_view oem);
// Throws UsageError for a text that code page 437 cannot hold.
std::string utf8_to_oem(std::string_view utf8);
// A report line that mixes our own UTF-8 (paths) with texts read from files: kept when it is UTF-8 already,
// else read as code page 437.
std::string report_text(std::string_view text);

// The JSON on standard output, one line (or indented), with a newline.
void print_json(const nlohmann::ordered_json& json, int indent = -1);

}  // namespace mrv::tool
