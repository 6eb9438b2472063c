// The far-callable entries of the library. In this build every routine is one C++ function that any module
// calls, so an entry that only forwards is the routine itself (XOR_SCREEN_BLOCK's byte-wide mask included:
// the far entry's word loses its high byte at the call). These are the entries that do more, and those that
// exist only as far routines.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mrv::rt {

// Skip leading blanks; nothing left: null without writing the result; else the text parser.
const char* PARSE_INT(const char* text, std::int16_t* result);
const char* PARSE_LONG(const char* text, std::int32_t* result);
const char* PARSE_HEX(const char* text, std::int32_t* result);
// Terminated decimal text without the blank of a positive value; returns the address of the terminator.
char* FORMAT_LONG_TEXT(std::int32_t value, char* buffer);
// The program's fixed one-byte exclusive-or, the data store's key: the same call scrambles and unscrambles.
void SCRAMBLE_BUFFER(void* buffer, std::uint16_t unused, std::size_t n);

}  // namespace mrv::rt
