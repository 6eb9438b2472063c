// Texts and paths of the later DOS programs: blanks stripped out of a text in place, one text appended to
// another, a byte run found in far memory, a file name made a full DOS path (drive, the drive's current
// directory for a relative name, "." and ".." resolved; at most 64 characters after the drive), and the
// command tail put back into the PSP from start-up's copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

inline constexpr std::size_t kFullPathLimit = 64;  // characters after "C:"

// Removes every character at or below a blank (control characters too); returns the new length.
std::size_t STRIP_BLANKS(char* text);
// Appends `tail` to `text`; returns the new terminator's address.
char* APPEND_STRING(char* text, const char* tail);
// The far address of the first occurrence of the pattern in the n bytes from `area`; {0, 0} when none (or
// when the area would run beyond the first MiB).
FarPtr SEARCH_FAR_MEMORY(Runtime& rt, FarPtr area, std::size_t n, const void* pattern, std::size_t length);
// "C:\DIR\NAME.EXT" in upper case; false (and `out` empty) for an unknown drive, a ".." above the root or a
// path beyond the limit.
bool FULL_PATH(Runtime& rt, const char* name, std::string& out);
void RESTORE_COMMAND_TAIL(Runtime& rt);

}  // namespace mrv::rt
