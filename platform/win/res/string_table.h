// The string table of Windows 3.1 (RT_STRING): strings are kept in blocks of sixteen. String n lies in block
// n / 16 + 1 (the block's resource number) at place n % 16; a block holds its sixteen strings in order, each a
// length BYTE and that many characters, no zero byte. A missing string has length 0.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/win/core/types.h"

namespace mrv::win {

inline constexpr std::size_t kMaxStringLength = 255;

// The blocks of a table by their resource numbers. BadResource for a string longer than 255 characters.
std::map<WORD, std::vector<BYTE>> encode_string_blocks(const std::map<WORD, std::string>& strings);

// The string at place (number % 16) of a block; empty for a missing one. BadResource when malformed.
std::string string_in_block(const BYTE* block, std::size_t size, WORD number);

inline WORD string_block_of(WORD number) { return static_cast<WORD>(number / 16 + 1); }

}  // namespace mrv::win
