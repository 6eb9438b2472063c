/*
 * Turns numbers into digit characters and digit characters back into numbers. The signed
 * formatters write a sign character and pass an unsigned magnitude on to one digit writer, while
 * the hexadecimal ones share a writer of fixed width. The signed parsers share one reader for sign
 * and digits, which checks a limit given by the caller. Results are stored only after that reader
 * has succeeded, so a failed parse leaves the caller's variable as it was.
 */
#include "dos/runtime/text/number_conversions.h"

#include <cstdint>

namespace mrv::rt {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Fills from the last place to the first, four bits at a time, so unused high places become '0':
// 0x1F in 8 digits gives "0000001F".
char* put_hex(std::uint32_t value, int digits, char* buffer) {
  for (int i = digits - 1; i >= 0; --i) {
    buffer[i] = kHexDigits[value & 15];
    value >>= 4;
  }
  return buffer + digits;
}

// 99 lies above both bases in use, so other characters end as -1; so does 'A' in base 10, where 10
// is not below 10.
int digit_value(char c, int base) {
  int v = c >= '0' && c <= '9'   ? c - '0'
          : c >= 'A' && c <= 'F' ? c - 'A' + 10
          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                 : 99;
  return v < base ? v : -1;
}

// Sign and digits into a magnitude of at most `limit`; null on overflow.
const char* read_magnitude(const char* text, int base, std::uint64_t limit, bool& negative, std::uint64_t& magnitude) {
  negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  magnitude = 0;
  for (int d; (d = digit_value(*text, base)) >= 0; ++text) {
    magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    // Testing after each digit keeps the 64-bit sum from wrapping, however long the text: at most
    // 0xFFFFFFFF enters the next multiplication.
    if (magnitude > limit) return nullptr;
  }
  return text;
}

const char* parse_32_bits(const char* text, int base, std::int32_t* result) {
  bool negative;
  std::uint64_t magnitude;
  const char* end = read_magnitude(text, base, 0xFFFFFFFF, negative, magnitude);
  auto pattern = static_cast<std::uint32_t>(magnitude);
  // Negation is done unsigned, where it wraps by definition: "-4294967295" gives 1.
  if (end) *result = static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
  return end;
}

}  // namespace

char* FORMAT_BYTE_DECIMAL(std::uint8_t value, char* buffer) {
  if (value >= 100) *buffer++ = static_cast<char>('0' + value / 100);
  *buffer++ = static_cast<char>('0' + value / 10 % 10);
  *buffer++ = static_cast<char>('0' + value % 10);
  return buffer;
}

char* FORMAT_WORD_DECIMAL(std::uint16_t value, char* buffer) { return FORMAT_ULONG_DIGITS(value, buffer); }

char* FORMAT_INT_DECIMAL(std::int16_t value, char* buffer) { return FORMAT_LONG_DECIMAL(value, buffer); }

char* FORMAT_LONG_DECIMAL(std::int32_t value, char* buffer) {
  *buffer++ = value < 0 ? '-' : ' ';
  // Negating INT32_MIN as a signed value would overflow; unsigned, it gives 2147483648.
  std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  return FORMAT_ULONG_DIGITS(magnitude, buffer);
}

char* FORMAT_WORD_FIELD(std::uint16_t value, char* buffer, int pad) {
  if (pad == 0) return FORMAT_WORD_DECIMAL(value, buffer);
  char* end = PUT_FOUR_DIGITS(static_cast<std::uint16_t>(value % 10000), '0', buffer + 1);
  buffer[0] = static_cast<char>('0' + value / 10000);
  // Stops before the last place, so 0 keeps one digit: four blanks and "0".
  for (int i = 0; i < 4 && buffer[i] == '0'; ++i) buffer[i] = ' ';
  return end;
}

char* FORMAT_BYTE_HEX(std::uint8_t value, char* buffer) { return put_hex(value, 2, buffer); }
char* FORMAT_WORD_HEX(std::uint16_t value, char* buffer) { return put_hex(value, 4, buffer); }
char* FORMAT_LONG_HEX(std::uint32_t value, char* buffer) { return put_hex(value, 8, buffer); }

char* FORMAT_ULONG_DIGITS(std::uint32_t value, char* buffer) {
  // Ten places hold the largest value, 4294967295; the digits arrive lowest first and are copied
  // out in reverse.
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) *buffer++ = digits[--n];
  return buffer;
}

char* PUT_FOUR_DIGITS(std::uint16_t value, char base, char* buffer) {
  for (int i = 3; i >= 0; --i) {
    // '0' is 0x30 with its low four bits clear, so the OR equals an addition for digits 0 to 9.
    buffer[i] = static_cast<char>((value % 10) | base);
    value = static_cast<std::uint16_t>(value / 10);
  }
  return buffer + 4;
}

const char* PARSE_INT_TEXT(const char* text, std::int16_t* result) {
  bool negative;
  std::uint64_t magnitude;
  // The limit applies before the sign, so "-32768" overflows just as "32768" does.
  const char* end = read_magnitude(text, 10, 32767, negative, magnitude);
  if (end) *result = static_cast<std::int16_t>(negative ? -static_cast<int>(magnitude) : static_cast<int>(magnitude));
  return end;
}

const char* PARSE_LONG_TEXT(const char* text, std::int32_t* result) { return parse_32_bits(text, 10, result); }

const char* PARSE_HEX_TEXT(const char* text, std::int32_t* result) { return parse_32_bits(text, 16, result); }

const char* READ_DECIMAL_WORD(const char* text, std::uint16_t* value) {
  std::uint32_t v = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    v = v * 10 + static_cast<std::uint32_t>(*text - '0');
    // Tested per digit, v never exceeds 655359 and cannot wrap.
    if (v > 0xFFFF) return nullptr;
  }
  *value = static_cast<std::uint16_t>(v);
  return text;
}

}  // namespace mrv::rt
