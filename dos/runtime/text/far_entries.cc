/*
 * Adds blank handling around the number parsers and the long formatter, with one shared helper
 * that steps over blanks on the way in and on the way out, and ties the byte-wise exclusive-or to
 * one fixed key.
 */
#include "dos/runtime/text/far_entries.h"

#include <cstring>

#include "dos/runtime/text/number_conversions.h"
#include "dos/runtime/text/string_memory.h"
#include "platform/common/scramble_key.h"

namespace mrv::rt {
namespace {

const char* skip_blanks(const char* text) {
  while (*text == ' ') ++text;
  return text;
}

}  // namespace

const char* PARSE_INT(const char* text, std::int16_t* result) {
  text = skip_blanks(text);
  return *text == 0 ? nullptr : PARSE_INT_TEXT(text, result);
}

const char* PARSE_LONG(const char* text, std::int32_t* result) {
  text = skip_blanks(text);
  return *text == 0 ? nullptr : PARSE_LONG_TEXT(text, result);
}

const char* PARSE_HEX(const char* text, std::int32_t* result) {
  text = skip_blanks(text);
  return *text == 0 ? nullptr : PARSE_HEX_TEXT(text, result);
}

char* FORMAT_LONG_TEXT(std::int32_t value, char* buffer) {
  // The longest text, "-2147483648" with its terminator, takes 12 of these bytes.
  char work[20];
  *FORMAT_LONG_DECIMAL(value, work) = 0;
  const char* digits = skip_blanks(work);
  std::size_t n = std::strlen(digits);
  // n + 1 takes the terminator along, while the returned address stops before it.
  std::memcpy(buffer, digits, n + 1);
  return buffer + n;
}

void SCRAMBLE_BUFFER(void* buffer, std::uint16_t, std::size_t n) { XOR_MEMORY(buffer, kScrambleKey, n); }

}  // namespace mrv::rt
