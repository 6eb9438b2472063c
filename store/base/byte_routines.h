// The store's byte-buffer routines, with the exact semantics the name, password and text code relies on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace mrv {

// 2 when n = 0; 1 when the n bytes agree, and also when the first difference follows a byte that is 0 in both
// (two zero-terminated texts that ended together inside a wider field); otherwise 0.
int COMPARE_BYTES(const void* a, const void* b, std::size_t n);

// Copies n bytes forward, one at a time from the first. A move towards lower addresses within one buffer works;
// one towards higher addresses repeats the first source bytes, as the system's callers expect.
void MOVE_BYTES(const void* source, void* destination, std::size_t n);

// The first place where the whole pattern lies inside the buffer, or null. An empty pattern stands at the start.
const std::uint8_t* FIND_BYTES(std::span<const std::uint8_t> pattern, std::span<const std::uint8_t> buffer);

// How many leading bytes of a and b agree, at most length.
std::size_t COMMON_PREFIX_LENGTH(const void* a, const void* b, std::size_t length);

// Stores value into count words; returns count.
std::size_t FILL_WORDS(std::uint16_t* words, std::uint16_t value, std::size_t count);

// Exchanges count bytes between two buffers that do not overlap.
void SWAP_BYTES(void* a, void* b, std::size_t count);

// Removes the first character of a zero-terminated text (the rest and its zero move one place left); an empty
// text stays as it is.
void DELETE_FIRST_CHAR(char* text);

}  // namespace mrv
