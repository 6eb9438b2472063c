/*
 * Formats an item-id tag as text, first packing owner with user, and the date, into one 32-bit
 * number each.
 */
#include "store/exchange/item_id_tag.h"

#include <cstdio>

namespace mrv {

std::uint32_t tag_date_value(const DosDate& date) {
  // 7 March 2025 gives 0x07E90307, so later dates give larger values.
  return static_cast<std::uint32_t>(date.year.get()) << 16 | static_cast<std::uint32_t>(date.month) << 8 | date.day;
}

std::string format_item_id_tag(const ItemIdTag& tag) {
  char text[64];
  int n = std::snprintf(text, sizeof text, "%s%08lxU%08lxI%08lx", std::string(kItemIdKeyword).c_str(),
                        static_cast<unsigned long>(tag.description_offset),
                        static_cast<unsigned long>(static_cast<std::uint32_t>(tag.owner) << 16 | tag.user),
                        static_cast<unsigned long>(tag_date_value(tag.date)));
  // The longest tag is 46 characters, so the second print, starting at n, still fits the 64-byte
  // buffer.
  if (tag.user == 0 && tag.dir_id != 0) std::snprintf(text + n, sizeof text - n, "T%08lx", static_cast<unsigned long>(tag.dir_id));
  return text;
}

}  // namespace mrv
