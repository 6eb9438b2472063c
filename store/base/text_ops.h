// Operations on the zero-terminated OEM texts that both clients share: upper-casing names, comparing, character
// classes, appending, padded numbers, cutting and splitting. A text is given as the span of its buffer; it ends at
// its first zero or at the end of the span, whichever comes first, and nothing is read or written outside the
// span, so a field that lost its zero stays in bounds. Writers keep a zero inside the buffer and allocate nothing.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace mrv {

// The characters of the text: those before its first zero, or the whole span when it has none.
std::size_t text_length(std::span<const char> text);
inline std::string_view text_view(std::span<const char> text) { return {text.data(), text_length(text)}; }

// Ends the text at `length` (a zero is written there, or at the buffer's last byte when it is shorter), turns
// a to z into capitals and shrinks every run of blanks to its first blank, the rest moving up.
void UPPERCASE_NAME(std::span<char> text, std::size_t length);
// The same on a copy of a text: at most `length` characters.
std::string uppercase_name(std::string_view text, std::size_t length);

// Both texts have the same length and the same bytes.
bool STRINGS_EQUAL(std::span<const char> a, std::span<const char> b);

constexpr bool IS_LETTER(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool IS_DIGIT(char c) { return c >= '0' && c <= '9'; }

// Appends the character when the buffer has room for it and the zero behind it; returns the character.
char APPEND_CHAR(std::span<char> text, char c);
// Appends the character count times (nothing for a count of 0 or below), as far as the buffer has room.
void APPEND_REPEATED_CHAR(std::span<char> text, char c, int count);

// The number without bit 0x4000 in decimal, led by zeros to four digits when the bit is set (the phone-extension
// form); empty for 0 or a negative number. The buffer takes at least 7 bytes.
void FORMAT_PADDED_NUMBER(int number, std::span<char> out);

// The "0" characters at the start of the text; 0 when there are five or more.
int COUNT_LEADING_ZEROS(std::span<const char> text);

// A carriage return or a line feed comes before the end of the text or a Ctrl-Z.
bool HAS_LINE_BREAK(std::span<const char> text);

// Takes characters out so that no run of c is longer than count - 1 (the rest moving up); the new length, 0 for
// no text (an empty span).
std::size_t LIMIT_CHAR_RUNS(std::span<char> text, char c, int count);

// Ends the text at its first line feed or blank.
void CUT_AT_BLANK(std::span<char> text);

// The text up to its first DEL (0x7F) into `first`, the rest behind it into `second` (empty without a DEL); each
// cut to its buffer. Returns 0.
int SPLIT_AT_DEL_MARK(std::span<const char> text, std::span<char> first, std::span<char> second);

// Copies count bytes (as many as both spans hold) and returns the destination behind them.
std::span<char> COPY_AND_ADVANCE(std::span<const char> source, std::span<char> destination, std::size_t count);

// The letters W, X and A found in a text (compared in capitals), or all three for a code text beginning with
// "5" or "6"; `made` records that they were set.
struct LetterSwitches {
  bool w = false;
  bool x = false;
  bool a = false;
  bool made = false;
};
LetterSwitches SET_LETTER_SWITCHES(std::span<const char> text, std::span<const char> code);

}  // namespace mrv
