/*
 * Compares, moves, searches, fills and swaps raw memory for callers that pass the lengths
 * themselves; only the deletion of a first character relies on a terminating zero.
 */
#include "store/base/byte_routines.h"

#include <algorithm>
#include <cstring>

namespace mrv {

int COMPARE_BYTES(const void* a, const void* b, std::size_t n) {
  if (n == 0) return 2;
  const auto* x = static_cast<const std::uint8_t*>(a);
  const auto* y = static_cast<const std::uint8_t*>(b);
  for (std::size_t i = 0; i < n; ++i) {
    // The bytes before i agreed, so a zero at x[i - 1] is a zero in both. "AB\0x" and "AB\0y"
    // differ at index 3 after such a zero and give 1; a difference at index 0 has no byte before
    // it and gives 0.
    if (x[i] != y[i]) return i > 0 && x[i - 1] == 0 ? 1 : 0;
  }
  return 1;
}

void MOVE_BYTES(const void* source, void* destination, std::size_t n) {
  // One byte at a time through pointers that may alias: an upward overlap then repeats the first bytes.
  const auto* from = static_cast<const std::uint8_t*>(source);
  auto* to = static_cast<std::uint8_t*>(destination);
  for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
}

const std::uint8_t* FIND_BYTES(std::span<const std::uint8_t> pattern, std::span<const std::uint8_t> buffer) {
  auto hit = std::search(buffer.begin(), buffer.end(), pattern.begin(), pattern.end());
  // An empty pattern is found at the start, which in an empty buffer is also its end, so that case
  // must not count as a miss.
  if (hit == buffer.end() && !pattern.empty()) return nullptr;
  return buffer.data() + (hit - buffer.begin());
}

std::size_t COMMON_PREFIX_LENGTH(const void* a, const void* b, std::size_t length) {
  const auto* x = static_cast<const std::uint8_t*>(a);
  const auto* y = static_cast<const std::uint8_t*>(b);
  std::size_t n = 0;
  while (n < length && x[n] == y[n]) ++n;
  return n;
}

std::size_t FILL_WORDS(std::uint16_t* words, std::uint16_t value, std::size_t count) {
  std::fill_n(words, count, value);
  return count;
}

void SWAP_BYTES(void* a, void* b, std::size_t count) {
  std::swap_ranges(static_cast<std::uint8_t*>(a), static_cast<std::uint8_t*>(a) + count, static_cast<std::uint8_t*>(b));
}

void DELETE_FIRST_CHAR(char* text) {
  if (*text == '\0') return;
  // The length counts the remaining characters plus the zero: for "XABC" four bytes move. The
  // ranges overlap, hence memmove.
  std::memmove(text, text + 1, std::strlen(text));
}

}  // namespace mrv
