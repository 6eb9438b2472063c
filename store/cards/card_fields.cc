#include "store/cards/card_fields.h"

#include <algorithm>
#include <cstring>

namespace mrv {

std::string card_text(const DirEntry& entry, CardField field) {
  const auto* at = reinterpret_cast<const char*>(&entry) + field.offset;
  return std::string(at, strnlen(at, field.size - 1u));
}

void set_card_text(DirEntry& entry, CardField field, std::string_view text) {
  auto* at = reinterpret_cast<std::uint8_t*>(&entry) + field.offset;
  std::memset(at, 0, field.size);
  std::memcpy(at, text.data(), std::min<std::size_t>(text.size(), field.size - 1u));
}

}  // namespace mrv
