/*
 * Works on terminated strings, plain memory areas and far addresses of the emulated machine,
 * mostly by handing the work to the standard library and adapting its results. The string shifts
 * change the text in place and keep its length. The far routines first cut the byte count to what
 * fits below the end of the address space at both addresses, and only then touch the machine's
 * memory.
 */
#include "dos/runtime/text/string_memory.h"

#include <algorithm>
#include <cstring>

namespace mrv::rt {
namespace {

// The part of n that fits between p and the end of the address space. The comparison comes first
// because the unsigned subtraction would wrap for a start beyond the end; FFFF:0000 leaves 16
// bytes.
std::size_t far_room(FarPtr p, std::size_t n) {
  std::uint32_t start = vpc::linear_address(p.segment, p.offset);
  return start < vpc::kAddressSpaceBytes ? std::min<std::size_t>(n, vpc::kAddressSpaceBytes - start) : 0;
}

}  // namespace

std::size_t STRING_LENGTH(const char* text) { return std::strlen(text); }

std::size_t COPY_STRING(const char* source, char* destination) {
  std::size_t n = std::strlen(source);
  // memmove allows the two strings to overlap, and n + 1 includes the terminator.
  std::memmove(destination, source, n + 1);
  return n;
}

void UPPERCASE_STRING(char* text) {
  for (; *text; ++text) {
    // Code page bytes from 0x80 on fall outside the range whether char is signed or not, so they
    // stay unchanged.
    if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
  }
}

std::size_t COUNT_LEADING_BLANKS(const char* text) {
  std::size_t i = 0;
  while (text[i] == ' ') ++i;
  return text[i] == 0 ? 0 : i;
}

std::size_t MEASURE_TRIMMED_FIELD(const char* field, std::size_t width) {
  while (width > 0 && field[width - 1] == ' ') --width;
  return width;
}

char SHIFT_STRING_LEFT(char* text, char fill) {
  std::size_t n = std::strlen(text);
  if (n == 0) return 0;
  char removed = text[0];
  // Moves n - 1 characters and leaves the terminator in place: "abcd" with '_' becomes "bcd_".
  std::memmove(text, text + 1, n - 1);
  text[n - 1] = fill;
  return removed;
}

char SHIFT_STRING_RIGHT(char ch, char* text) {
  std::size_t n = std::strlen(text);
  if (n == 0) return ch;
  // Must be read before the move, which overwrites the last place.
  char dropped = text[n - 1];
  std::memmove(text + 1, text, n - 1);
  text[0] = ch;
  return dropped;
}

void COPY_MEMORY(const void* source, void* destination, std::size_t n) {
  // memcpy requires valid pointers even for a length of 0, so the test lets an empty copy pass
  // null.
  if (n) std::memcpy(destination, source, n);
}

void MOVE_MEMORY(const void* source, void* destination, std::size_t n) {
  if (n) std::memmove(destination, source, n);
}

void MOVE_MEMORY_BACKWARD(const void* source, void* destination, std::size_t n) {
  auto* from = static_cast<const std::uint8_t*>(source);
  auto* to = static_cast<std::uint8_t*>(destination);
  while (n-- > 0) to[n] = from[n];
}

std::uint8_t* FILL_MEMORY(void* destination, std::uint8_t byte, std::size_t n) {
  auto* d = static_cast<std::uint8_t*>(destination);
  std::memset(d, byte, n);
  return d + n;
}

std::uint16_t* FILL_MEMORY_WORDS(std::uint16_t* destination, std::uint16_t word, std::size_t n) {
  return std::fill_n(destination, n, word);
}

std::size_t COMPARE_MEMORY(const void* a, const void* b, std::size_t n) {
  auto* x = static_cast<const std::uint8_t*>(a);
  auto* y = static_cast<const std::uint8_t*>(b);
  return static_cast<std::size_t>(std::mismatch(x, x + n, y).first - x);
}

const std::uint8_t* SEARCH_MEMORY(std::size_t pattern_length, const void* pattern, std::size_t text_length,
                                  const void* text) {
  auto* t = static_cast<const std::uint8_t*>(text);
  auto* p = static_cast<const std::uint8_t*>(pattern);
  if (pattern_length > text_length) return nullptr;
  const std::uint8_t* found = std::search(t, t + text_length, p, p + pattern_length);
  // std::search reports a miss as the end of the text. An empty pattern in an empty text also
  // gives that address but counts as found, hence the length test.
  return found == t + text_length && pattern_length != 0 ? nullptr : found;
}

std::ptrdiff_t SEARCH_MEMORY_BACK(std::uint8_t byte, const std::uint8_t* position, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // The extra -1 keeps a match at the starting position apart from 0, which means not found.
    if (position[-static_cast<std::ptrdiff_t>(i)] == byte) return -static_cast<std::ptrdiff_t>(i) - 1;
  }
  return 0;
}

void COPY_FAR_MEMORY(Runtime& rt, FarPtr source, FarPtr destination, std::size_t n) {
  n = std::min(far_room(source, n), far_room(destination, n));
  if (n)
    std::memmove(rt.machine.at(destination.segment, destination.offset), rt.machine.at(source.segment, source.offset),
                 n);
}

void SWAP_FAR_MEMORY(Runtime& rt, FarPtr a, FarPtr b, std::size_t n) {
  n = std::min(far_room(a, n), far_room(b, n));
  // std::swap_ranges requires that the two areas do not overlap.
  std::swap_ranges(rt.machine.at(a.segment, a.offset), rt.machine.at(a.segment, a.offset) + n,
                   rt.machine.at(b.segment, b.offset));
}

void XOR_MEMORY(void* buffer, std::uint8_t key, std::size_t n) {
  auto* b = static_cast<std::uint8_t*>(buffer);
  for (std::size_t i = 0; i < n; ++i) b[i] ^= key;
}

}  // namespace mrv::rt
