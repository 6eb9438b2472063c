// Zero-terminated strings and memory areas of the DOS programs: lengths and copies, the in-place shifts of
// the line editor, searches, fills and compares, copies between far addresses of the machine, and the
// one-byte exclusive-or of stored texts. Text is the DOS code page; a blank is 0x20.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

std::size_t STRING_LENGTH(const char* text);
// Copies the string with its terminator; returns its length.
std::size_t COPY_STRING(const char* source, char* destination);
void UPPERCASE_STRING(char* text);  // a-z only
// The index of the first non-blank character; 0 when the text is empty or all blanks.
std::size_t COUNT_LEADING_BLANKS(const char* text);
// The length of a fixed-width field without its trailing blanks.
std::size_t MEASURE_TRIMMED_FIELD(const char* field, std::size_t width);
// Removes the first character and appends `fill` (the length stays); returns the removed character, 0 for an
// empty text (which stays empty).
char SHIFT_STRING_LEFT(char* text, char fill);
// Inserts `ch` at the front and drops the last character (the length stays); returns the dropped one (`ch`
// itself for an empty text).
char SHIFT_STRING_RIGHT(char ch, char* text);

// n bytes forwards; the areas must not overlap.
void COPY_MEMORY(const void* source, void* destination, std::size_t n);
// n bytes, right for overlapping areas as well.
void MOVE_MEMORY(const void* source, void* destination, std::size_t n);
// n bytes from the last to the first, whatever the areas.
void MOVE_MEMORY_BACKWARD(const void* source, void* destination, std::size_t n);
// Return the end of the filled area.
std::uint8_t* FILL_MEMORY(void* destination, std::uint8_t byte, std::size_t n);
std::uint16_t* FILL_MEMORY_WORDS(std::uint16_t* destination, std::uint16_t word, std::size_t n);
// The index of the first differing byte; n when the areas are equal.
std::size_t COMPARE_MEMORY(const void* a, const void* b, std::size_t n);
// The first occurrence of the pattern in the text, or null (also for a pattern longer than the text); an
// empty pattern stands at the text's start.
const std::uint8_t* SEARCH_MEMORY(std::size_t pattern_length, const void* pattern, std::size_t text_length,
                                  const void* text);
// Scans at most n bytes from `position` backwards for the byte: found, (match - 1) - position (so -1 for a
// match at the position itself); not found or n = 0, 0.
std::ptrdiff_t SEARCH_MEMORY_BACK(std::uint8_t byte, const std::uint8_t* position, std::size_t n);
// Between far addresses of the machine's first MiB; bytes that would lie beyond it are left out.
void COPY_FAR_MEMORY(Runtime& rt, FarPtr source, FarPtr destination, std::size_t n);
void SWAP_FAR_MEMORY(Runtime& rt, FarPtr a, FarPtr b, std::size_t n);
void XOR_MEMORY(void* buffer, std::uint8_t key, std::size_t n);

}  // namespace mrv::rt
