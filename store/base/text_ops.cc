/*
 * Edits and inspects texts in fixed character buffers, with the span's size as the outer limit.
 * Readers look through text_view, which stops at the first zero. UPPERCASE_NAME and
 * LIMIT_CHAR_RUNS pack a text in place, a write index trailing the read index, and close it with
 * end_text_at; results for another buffer go through copy_text. COPY_AND_ADVANCE stands apart: it
 * moves raw bytes and writes no zero.
 */
#include "store/base/text_ops.h"

#include <algorithm>
#include <cstring>

#include "store/base/number_text.h"

namespace mrv {

namespace {
constexpr char kBlank = ' ';
constexpr char kDel = 0x7F;
constexpr char kCtrlZ = 26;
constexpr int kPaddedNumberBit = 0x4000;

char capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Puts a zero at n, or at the buffer's last byte when n lies beyond it; the text's new length.
std::size_t end_text_at(std::span<char> text, std::size_t n) {
  if (text.empty()) return 0;
  n = std::min(n, text.size() - 1);
  text[n] = '\0';
  return n;
}

// The text copied into a buffer as far as it has room, with its zero.
void copy_text(std::string_view text, std::span<char> out) {
  if (out.empty()) return;
  const std::size_t n = std::min(text.size(), out.size() - 1);
  if (n > 0) std::memcpy(out.data(), text.data(), n);
  out[n] = '\0';
}
}  // namespace

std::size_t text_length(std::span<const char> text) {
  const auto zero = std::find(text.begin(), text.end(), '\0');
  return static_cast<std::size_t>(zero - text.begin());
}

void UPPERCASE_NAME(std::span<char> text, std::size_t length) {
  const std::size_t given = text_length(text);
  // The length is measured before end_text_at writes its zero, and the smaller value counts: six
  // letters filling a 6-byte buffer lose the last one, since [5] takes the zero.
  const std::size_t end = std::min(given, end_text_at(text, length));
  std::size_t out = 0;
  for (std::size_t in = 0; in < end; ++in) {
    // Looks at the last character written, not the last one read, so a run of blanks of whatever
    // length leaves one.
    if (text[in] == kBlank && out > 0 && text[out - 1] == kBlank) continue;
    text[out++] = capital(text[in]);
  }
  end_text_at(text, out);
}

std::string uppercase_name(std::string_view text, std::size_t length) {
  std::string buffer(text.substr(0, std::min(length, text.size())));
  buffer.push_back('\0');
  UPPERCASE_NAME(std::span<char>(buffer), length);
  buffer.resize(text_length(buffer));
  return buffer;
}

bool STRINGS_EQUAL(std::span<const char> a, std::span<const char> b) { return text_view(a) == text_view(b); }

char APPEND_CHAR(std::span<char> text, char c) {
  const std::size_t n = text_length(text);
  // Needs room for two bytes: in a 4-byte buffer holding "AB-" n is 3 and nothing changes. A text
  // without a zero has n equal to the size and is left alone too.
  if (n + 1 < text.size()) {
    text[n] = c;
    text[n + 1] = '\0';
  }
  return c;
}

void APPEND_REPEATED_CHAR(std::span<char> text, char c, int count) {
  for (int i = 0; i < count; ++i) APPEND_CHAR(text, c);
}

void FORMAT_PADDED_NUMBER(int number, std::span<char> out) {
  // Just the low 16 bits count: 40000 becomes -25536 and gives an empty text.
  const auto n16 = static_cast<std::int16_t>(number);
  if (n16 <= 0) {
    copy_text("", out);
    return;
  }
  char digits[8];
  FORMAT_NUMBER_FIELD(static_cast<std::int16_t>(n16 & ~kPaddedNumberBit), digits, 0);
  std::string text = digits;
  // For 0x4000 + 42 the digits are "42", so two zeros go in front. The size test keeps the
  // unsigned 4 - size from wrapping on five digits.
  if (n16 & kPaddedNumberBit) text.insert(0, text.size() < 4 ? 4 - text.size() : 0, '0');
  copy_text(text, out);
}

int COUNT_LEADING_ZEROS(std::span<const char> text) {
  const std::string_view t = text_view(text);
  // A text of zeros alone makes the search give npos, which min turns into the text's length:
  // "0000" counts 4.
  const std::size_t zeros = std::min(t.find_first_not_of('0'), t.size());
  return zeros >= 5 ? 0 : static_cast<int>(zeros);
}

bool HAS_LINE_BREAK(std::span<const char> text) {
  for (char c : text_view(text)) {
    if (c == kCtrlZ) return false;
    if (c == '\r' || c == '\n') return true;
  }
  return false;
}

std::size_t LIMIT_CHAR_RUNS(std::span<char> text, char c, int count) {
  if (text.empty()) return 0;
  const std::size_t end = text_length(text);
  // A count of 1 or below gives 0 here, which removes every c.
  const int longest = std::max(count - 1, 0);
  std::size_t out = 0;
  int run = 0;
  for (std::size_t in = 0; in < end; ++in) {
    run = text[in] == c ? run + 1 : 0;
    if (run > longest) continue;
    text[out++] = text[in];
  }
  return end_text_at(text, out);
}

void CUT_AT_BLANK(std::span<char> text) {
  const std::string_view t = text_view(text);
  const std::size_t at = t.find_first_of("\n ");
  if (at != std::string_view::npos) text[at] = '\0';
}

int SPLIT_AT_DEL_MARK(std::span<const char> text, std::span<char> first, std::span<char> second) {
  const std::string_view t = text_view(text);
  const std::size_t del = t.find(kDel);
  // Without a DEL, del is npos and substr takes the whole text. The outputs must not overlap the
  // source: copy_text uses memcpy, and first is written before the second part is read.
  copy_text(t.substr(0, del), first);
  copy_text(del == std::string_view::npos ? std::string_view{} : t.substr(del + 1), second);
  return 0;
}

std::span<char> COPY_AND_ADVANCE(std::span<const char> source, std::span<char> destination, std::size_t count) {
  count = std::min({count, source.size(), destination.size()});
  if (count > 0) std::memmove(destination.data(), source.data(), count);
  return destination.subspan(count);
}

LetterSwitches SET_LETTER_SWITCHES(std::span<const char> text, std::span<const char> code) {
  LetterSwitches s;
  for (char c : text_view(text)) {
    s.w = s.w || capital(c) == 'W';
    s.x = s.x || capital(c) == 'X';
    s.a = s.a || capital(c) == 'A';
  }
  const std::string_view k = text_view(code);
  if (!k.empty() && (k[0] == '5' || k[0] == '6')) s.w = s.x = s.a = true;
  s.made = true;
  return s;
}

}  // namespace mrv
