/*
 * Reads and writes zero-terminated texts at byte offsets inside a directory entry, and holds the
 * ASCII-only upper-casing and blank trimming that keys and criteria share.
 */
#include "store/cards/card_fields.h"

#include <algorithm>
#include <cstring>

namespace mrv {

std::string card_upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

std::string card_trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string card_text(const DirEntry& entry, CardField field) {
  const auto* at = reinterpret_cast<const char*>(&entry) + field.offset;
  // The scan is bounded, so a field without a zero still ends after size - 1 bytes.
  return std::string(at, strnlen(at, field.size - 1u));
}

void set_card_text(DirEntry& entry, CardField field, std::string_view text) {
  auto* at = reinterpret_cast<std::uint8_t*>(&entry) + field.offset;
  std::memset(at, 0, field.size);
  // The last byte stays zero from the memset: a 20-byte field takes 19 bytes of text.
  std::memcpy(at, text.data(), std::min<std::size_t>(text.size(), field.size - 1u));
}

}  // namespace mrv
