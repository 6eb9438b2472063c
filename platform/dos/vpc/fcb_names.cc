/*
 * Parses a drive, a name and an extension from left to right, with one position moving through the
 * text and each part written into the block as it is found. A part the text lacks is blanked, or
 * kept if its control bit is set. The wildcard result is settled last, from the finished block.
 */
#include "platform/dos/vpc/fcb_names.h"

#include <cctype>
#include <cstring>

namespace mrv::vpc {
namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }
// strchr also finds the terminating null of its list, so a null character has to be ruled out
// separately.
bool separator(char c) { return std::strchr(":.;,=+", c) != nullptr && c != 0; }
// Characters that end a name: control characters, blanks and DOS's delimiters.
bool terminator(char c) {
  // Unsigned, so that characters from 80h up do not compare as negative and end the name.
  auto u = static_cast<unsigned char>(c);
  return u < 0x21 || std::strchr(".\"/\\[]:|<>+=;,", c) != nullptr;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Parses up to `width` characters into `field`; true when any came. Characters beyond the width are skipped.
bool parse_field(std::string_view text, std::size_t& at, std::uint8_t* field, std::size_t width, bool& wild) {
  std::size_t start = at, n = 0;
  std::uint8_t out[8];
  std::memset(out, ' ', sizeof out);
  while (at < text.size() && !terminator(text[at])) {
    char c = text[at++];
    // Fills the rest of the field, so whatever follows is passed over: "a*b" gives A and seven
    // question marks.
    if (c == '*') {
      while (n < width) out[n++] = '?';
      continue;
    }
    if (n < width) out[n++] = static_cast<std::uint8_t>(upper(c));
  }
  // The field is left untouched here, and the caller decides between keeping and blanking it.
  if (at == start) return false;
  for (std::size_t i = 0; i < width; ++i) {
    if (out[i] == '?') wild = true;
  }
  std::memcpy(field, out, width);
  return true;
}

}  // namespace

ParsedFcbName parse_fcb_name(std::string_view text, std::uint8_t control, std::uint8_t* fcb,
                             std::uint32_t mapped_drives) {
  ParsedFcbName parsed;
  std::size_t at = 0;
  while (at < text.size() && blank(text[at])) ++at;
  if ((control & kSkipLeadingSeparator) && at < text.size() && separator(text[at])) {
    ++at;
    while (at < text.size() && blank(text[at])) ++at;
  }
  if (at + 1 < text.size() && text[at + 1] == ':' && std::isalpha(static_cast<unsigned char>(text[at]))) {
    int drive = upper(text[at]) - 'A' + 1;
    // An unmapped drive does not stop the parsing: with A: and C: mapped, "b:x.y" gives drive 2,
    // whose bit 1 is clear, and the name is still filled in.
    if (!(mapped_drives >> (drive - 1) & 1)) parsed.result = 0xFF;
    fcb[0] = static_cast<std::uint8_t>(drive);
    at += 2;
  } else if (!(control & kKeepDrive)) {
    fcb[0] = 0;
  }
  bool wild = false;
  if (!parse_field(text, at, fcb + 1, 8, wild) && !(control & kKeepName)) std::memset(fcb + 1, ' ', 8);
  bool extension = false;
  if (at < text.size() && text[at] == '.') {
    ++at;
    extension = parse_field(text, at, fcb + 9, 3, wild);
    if (!extension) std::memset(fcb + 9, ' ', 3);
    // A dot counts as an extension even with nothing after it, so "name." blanks the old one
    // despite kKeepExtension.
    extension = true;
  }
  if (!extension && !(control & kKeepExtension)) std::memset(fcb + 9, ' ', 3);
  // Parts kept from the old block may hold question marks that parse_field never saw.
  for (int i = 1; i < 12 && !wild; ++i) wild = fcb[i] == '?';
  if (parsed.result != 0xFF) parsed.result = wild ? 1 : 0;
  parsed.consumed = at;
  return parsed;
}

}  // namespace mrv::vpc
