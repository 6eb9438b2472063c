// The named numbers a resource script shares with the program's code: a C++ header of lines
// `inline constexpr TYPE kName = NUMBER;` (decimal or 0x hexadecimal, a comment after it allowed), besides
// comments, blank lines, `#pragma once`, `#include <...>` and the namespace's braces. Any other line is an
// error, so a constant the script cannot read never goes unnoticed.
#pragma once

#include <map>
#include <string>

namespace mrv::win::rc {

// ScriptError, with "file:line: ", for a line of another form or a name given twice.
std::map<std::string, long> read_constants(const std::string& source, const std::string& file);

}  // namespace mrv::win::rc
