// Numbers to and from decimal and hexadecimal text. Formatting routines write digits without a terminator
// and return the address after the last character written. Parsing routines write the result only on
// success and return the address of the first character not used, or null on overflow; a text without digits
// parses as 0 and returns the address of the first non-digit (after a lone sign).
#pragma once

#include <cstdint>

namespace mrv::rt {

// Two digits with a leading zero below 100, three from 100 on.
char* FORMAT_BYTE_DECIMAL(std::uint8_t value, char* buffer);
char* FORMAT_WORD_DECIMAL(std::uint16_t value, char* buffer);  // no leading zeros, "0" for 0
// A sign character (blank or "-"), then the digits.
char* FORMAT_INT_DECIMAL(std::int16_t value, char* buffer);
char* FORMAT_LONG_DECIMAL(std::int32_t value, char* buffer);
// Pad flag 0: as FORMAT_WORD_DECIMAL; else exactly five characters, leading zeros (at most four) as blanks.
char* FORMAT_WORD_FIELD(std::uint16_t value, char* buffer, int pad);
// Exactly 2, 4 and 8 upper-case hexadecimal digits.
char* FORMAT_BYTE_HEX(std::uint8_t value, char* buffer);
char* FORMAT_WORD_HEX(std::uint16_t value, char* buffer);
char* FORMAT_LONG_HEX(std::uint32_t value, char* buffer);
// The decimal formatters' steps: digits without leading zeros; exactly four digits of a number below
// 10000, each ORed with the base character ('0' for text).
char* FORMAT_ULONG_DIGITS(std::uint32_t value, char* buffer);
char* PUT_FOUR_DIGITS(std::uint16_t value, char base, char* buffer);

// Optional "+" or "-", decimal digits; a magnitude above 32767 overflows.
const char* PARSE_INT_TEXT(const char* text, std::int16_t* result);
// Optional sign, decimal digits; more than 32 bits overflow, magnitudes from 2^31 on give their 32-bit pattern.
const char* PARSE_LONG_TEXT(const char* text, std::int32_t* result);
// Optional sign, hexadecimal digits in either case; more than 32 bits overflow.
const char* PARSE_HEX_TEXT(const char* text, std::int32_t* result);
// The parsers' step: the unsigned 16-bit value of the digits; null on overflow.
const char* READ_DECIMAL_WORD(const char* text, std::uint16_t* value);

}  // namespace mrv::rt
