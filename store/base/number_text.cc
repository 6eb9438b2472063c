/*
 * Turns numbers into zero-terminated text and back. The writers share one path that makes the
 * digits in a local buffer, so their length is known before the padding goes out.
 */
#include "store/base/number_text.h"

#include <cctype>
#include <charconv>
#include <cstring>

namespace mrv {

namespace {
// Writes the characters [first, last) and a zero; returns the address of the zero.
char* put_text(const char* first, const char* last, char* text) {
  const auto n = static_cast<std::size_t>(last - first);
  std::memcpy(text, first, n);
  text[n] = '\0';
  return text + n;
}

template <typename Int>
char* put_number(Int n, char* text, int width, char pad, int base = 10) {
  char digits[16];
  char* end = std::to_chars(digits, digits + sizeof digits, n, base).ptr;
  for (auto length = end - digits; length < width; ++length) *text++ = pad;
  return put_text(digits, end, text);
}
}  // namespace

char* PUT_DECIMAL(std::int16_t n, char* text) { return put_number(n, text, 0, ' '); }

char* FORMAT_NUMBER_FIELD(std::int16_t n, char* text, int mode) {
  return put_number(n, text, mode == 1 ? 5 : 0, ' ');
}

// The width is a minimum: 261 keeps 5 in its low byte and gives "05", while 255 keeps its three
// digits.
char* FORMAT_TWO_DIGITS(int n, char* text) { return put_number(n & 0xFF, text, 2, '0'); }

char* PUT_LONG_DECIMAL(std::int32_t n, char* text) { return put_number(n, text, 0, ' '); }

char* PUT_HEX8(std::uint32_t value, char* text) { return put_number(value, text, 8, '0', 16); }

std::int16_t PARSE_NUMBER(const char* text, std::int16_t& out) {
  while (*text == ' ') ++text;
  // Tested before the wider white space is skipped: blanks alone leave out as it was, but blanks
  // and a tab go on and store 0.
  if (*text == '\0') return 0;
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  std::uint32_t value = 0;  // atol's 32-bit accumulator, wrapping as it does
  for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + static_cast<std::uint32_t>(*text - '0');
  if (negative) value = 0u - value;
  // 40000 becomes 40000 - 65536 = -25536.
  out = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
  return out;
}

}  // namespace mrv
