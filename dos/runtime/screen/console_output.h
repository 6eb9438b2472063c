// Formatted output for the later programs (the notifier and the mail mover): a printf-style engine with the
// 16-bit sizes of their compiler (int is 16 bits, `l` 32, `h` 16), a teletype writer at the library's output
// position (CR, LF scrolling the screen up at its bottom, TAB to the next multiple of 8, BS back to column 0
// at most, BEL a tone), and console printf to the screen or into a buffer. In a session without a terminal the
// console text also goes to the session's transcript and to standard output, where a script reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <type_traits>

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

// One argument of a format: a number, a text or the place that %n fills.
struct PrintArg {
  enum class Kind { kNumber, kText, kCount };
  Kind kind = Kind::kNumber;
  std::int64_t number = 0;
  const char* text = nullptr;
  int* count = nullptr;

  template <typename T, typename = std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>>>
  PrintArg(T value) : number(static_cast<std::int64_t>(value)) {}
  PrintArg(const char* t) : kind(Kind::kText), text(t) {}
  PrintArg(int* c) : kind(Kind::kCount), count(c) {}
};

// The engine: the text the format gives with its arguments. Missing arguments read as 0 and empty texts;
// an unknown conversion is written as it stands.
std::string format_output(const char* format, std::span<const PrintArg> args);

// The teletype writer: one character, or a text, at the output position in the current attribute.
void teletype_write(Runtime& rt, std::uint8_t ch);
void teletype_write(Runtime& rt, std::string_view text);

// The output position at the hardware cursor, where the program that started this one left it.
void start_console_at_cursor(Runtime& rt);
// Console printf: the formatted text through the teletype writer, each "\n" as CR LF, the hardware
// cursor following; the length of the text.
int console_printf(Runtime& rt, const char* format, std::initializer_list<PrintArg> args = {});
// Into a buffer of `size` bytes, always terminated and cut to fit; the length of the whole text.
int buffer_printf(char* buffer, std::size_t size, const char* format, std::initializer_list<PrintArg> args = {});

}  // namespace mrv::rt
