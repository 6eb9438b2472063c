/*
 * Four tables of 256 entries are filled through iconv on first use, and every later conversion is
 * a plain lookup. Each byte is decoded to its Unicode character, and that character is encoded in
 * the other code page, falling back to plain_form. The glyph functions read the Unicode tables
 * directly, except that oem_glyph answers control codes and 127 from its own constants.
 */
#include "platform/win/core/codepage.h"

#include <iconv.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

namespace mrv::win {
namespace {

// What the DOS screen shows for the control codes 1 to 31 and for 127.
constexpr char32_t kOemControlGlyphs[32] = {
    0,      0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr char32_t kOemHouse = 0x2302;

// Owns one iconv descriptor; a copy would close it twice, so copying is off.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    // Throwing here also keeps the destructor from running on the invalid descriptor.
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // The converted bytes, empty when the input cannot be converted.
  std::string run(const void* in, std::size_t length) {
    // Returns the descriptor to its initial state, so that a failed conversion leaves nothing
    // behind for the next one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // Ample for the single characters passed here, which take at most 4 bytes.
    char out[16];
    char* src = const_cast<char*>(static_cast<const char*>(in));
    char* dst = out;
    std::size_t in_left = length, out_left = sizeof out;
    if (iconv(cd_, &src, &in_left, &dst, &out_left) == static_cast<std::size_t>(-1) || in_left != 0) return {};
    return std::string(out, dst);
  }

 private:
  iconv_t cd_;
};

// Naming the byte order in "UTF-32LE" keeps iconv from adding a byte order mark, so one character
// is exactly 4 bytes. The bytes are copied as they lie, which presumes a little-endian machine. An
// undefined byte gives 0.
char32_t decode(Converter& c, BYTE b) {
  std::string u = c.run(&b, 1);
  if (u.size() != 4) return 0;
  char32_t v;
  std::memcpy(&v, u.data(), 4);
  return v;
}

// The plain form of a character for a code page that lacks it: the letter without its accent, a straight quote
// or dash, a box line as "-", "|" or "+"; 0 for none.
char plain_form(char32_t u) {
  // One letter for each character from 0xC0 to 0xFF: 0xE9 is at index 41, an "e".
  static constexpr char kLatin1Letters[] = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
  if (u >= 0xC0 && u <= 0xFF) return kLatin1Letters[u - 0xC0];
  switch (u) {
    case 0x2018:
    case 0x2019: return '\'';
    case 0x201C:
    case 0x201D: return '"';
    case 0x2013:
    case 0x2014:
    case 0x2500:
    case 0x2501:
    case 0x2550: return '-';
    case 0x2502:
    case 0x2503:
    case 0x2551: return '|';
  }
  // What is left of the box-drawing range, mostly corners and crossings, becomes "+".
  return u >= 0x2500 && u <= 0x257F ? '+' : 0;
}

// The byte of the other code page: the same character, else its plain form, else "?".
BYTE encode(Converter& to, char32_t u) {
  // An undefined source byte must not reach iconv as character 0: it would become a zero byte and
  // cut the string short.
  if (u == 0) return '?';
  std::string b = to.run(&u, 4);
  if (b.size() == 1) return static_cast<BYTE>(b[0]);
  char plain = plain_form(u);
  return plain ? static_cast<BYTE>(plain) : '?';
}

struct Tables {
  std::array<char32_t, 256> oem_unicode{};
  std::array<char32_t, 256> ansi_unicode{};
  std::array<BYTE, 256> ansi_to_oem{};
  std::array<BYTE, 256> oem_to_ansi{};

  Tables() {
    Converter from_oem("UTF-32LE", "CP437"), from_ansi("UTF-32LE", "CP1252");
    Converter to_oem("CP437", "UTF-32LE"), to_ansi("CP1252", "UTF-32LE");
    for (int b = 0; b < 256; ++b) {
      oem_unicode[b] = decode(from_oem, static_cast<BYTE>(b));
      ansi_unicode[b] = decode(from_ansi, static_cast<BYTE>(b));
    }
    for (int b = 0; b < 256; ++b) {
      // Copying these also keeps 0 as 0, which encode would turn into "?".
      bool plain = b < 0x80;
      ansi_to_oem[b] = plain ? static_cast<BYTE>(b) : encode(to_oem, ansi_unicode[b]);
      oem_to_ansi[b] = plain ? static_cast<BYTE>(b) : encode(to_ansi, oem_unicode[b]);
    }
  }
};

// Built on the first call, once even with several threads; if the constructor throws, the next
// call tries again.
const Tables& tables() {
  static const Tables t;
  return t;
}

}  // namespace

BYTE ansi_to_oem(BYTE c) { return tables().ansi_to_oem[c]; }
BYTE oem_to_ansi(BYTE c) { return tables().oem_to_ansi[c]; }

char32_t oem_glyph(BYTE c) {
  // Tested before the table, where iconv leaves the control codes as themselves instead of as
  // screen glyphs.
  if (c < 32) return kOemControlGlyphs[c];
  if (c == 0x7F) return kOemHouse;
  return tables().oem_unicode[c];
}

char32_t ansi_glyph(BYTE c) { return tables().ansi_unicode[c]; }

// Goes by length alone, so zero bytes inside the buffer do not stop it.
void AnsiToOemBuff(LPCSTR ansi, LPSTR oem, UINT length) {
  for (UINT i = 0; i < length; ++i) oem[i] = static_cast<char>(ansi_to_oem(static_cast<BYTE>(ansi[i])));
}

void OemToAnsiBuff(LPCSTR oem, LPSTR ansi, UINT length) {
  for (UINT i = 0; i < length; ++i) ansi[i] = static_cast<char>(oem_to_ansi(static_cast<BYTE>(oem[i])));
}

// One byte gives one byte, and each is read before its place is written, so converting in place
// works. The output needs room for the terminator too.
BOOL AnsiToOem(LPCSTR ansi, LPSTR oem) {
  std::size_t i = 0;
  for (; ansi[i]; ++i) oem[i] = static_cast<char>(ansi_to_oem(static_cast<BYTE>(ansi[i])));
  oem[i] = 0;
  return TRUE;
}

BOOL OemToAnsi(LPCSTR oem, LPSTR ansi) {
  std::size_t i = 0;
  for (; oem[i]; ++i) ansi[i] = static_cast<char>(oem_to_ansi(static_cast<BYTE>(oem[i])));
  ansi[i] = 0;
  return TRUE;
}

}  // namespace mrv::win
