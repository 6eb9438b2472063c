// Numbers to and from the texts of records, dialogs and reports. Each writer puts a zero after the digits and
// returns the address of that zero; the text must have room for the longest result given with the routine.
#pragma once

#include <cstdint>

namespace mrv {

// n in decimal: at most 6 characters ("-32768").
char* PUT_DECIMAL(std::int16_t n, char* text);
// The same, for the print code.
inline char* PUT_DECIMAL_AT(std::int16_t n, char* text) { return PUT_DECIMAL(n, text); }

// n in decimal; in mode 1 preceded by as many blanks as make it five characters wide. At most 6 characters.
char* FORMAT_NUMBER_FIELD(std::int16_t n, char* text, int mode);

// The low byte of n in decimal, with a leading zero below 10: 2 or 3 characters.
char* FORMAT_TWO_DIGITS(int n, char* text);

// n in decimal: at most 11 characters.
char* PUT_LONG_DECIMAL(std::int32_t n, char* text);

// Eight lower-case hex digits; returns text + 8.
char* PUT_HEX8(std::uint32_t value, char* text);

// Skips leading blanks; a text with nothing after them gives 0 and leaves out unchanged. Otherwise the number
// as the run time's atol reads it (blanks, a sign, digits up to the first other character), cut to 16 bits, goes
// to out and is returned.
std::int16_t PARSE_NUMBER(const char* text, std::int16_t& out);

}  // namespace mrv
