// Every text in a heap is stored scrambled: each byte exclusive-or a fixed key that typed text never contains,
// so a scrambled text holds no zero byte. Texts stored plain by earlier versions are told apart by their zero
// terminator within the first 90 stored bytes.
#pragma once

#include <cstdint>
#include <span>

#include "platform/common/scramble_key.h"

namespace mrv {

inline constexpr std::uint32_t kPlainTextWindow = 90;

// Scrambles or unscrambles in place (the routine is its own inverse).
void SCRAMBLE_TEXT(std::span<std::uint8_t> text);
// The same routine under the name the stored copies and remote-guest blocks use.
inline void SCRAMBLE_BUFFER(std::span<std::uint8_t> buffer) { SCRAMBLE_TEXT(buffer); }

// Whether stored bytes are scrambled: no zero byte within the first 90 of them (or all of them, when fewer). The
// caller passes the stored bytes up to the block's stored length.
bool reads_as_scrambled(std::span<const std::uint8_t> stored);

}  // namespace mrv
