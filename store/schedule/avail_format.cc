/*
 * Builds the texts by which the availability index is searched: a date and name prefix of fixed
 * shape, then the key word.
 */
#include "store/schedule/avail_format.h"

#include <cstdio>

namespace mrv {

std::string avail_key_prefix(const DosDate& date, std::string_view name) {
  char head[16];
  std::snprintf(head, sizeof head, "%u%02u%02u", unsigned{date.year.get()}, unsigned{date.month}, unsigned{date.day});
  std::string text = head;
  // Longer names are cut to 16 characters, so two that differ only later share a prefix.
  std::string padded(name.substr(0, 16));
  padded.resize(16, ' ');
  return text + padded;
}

std::string avail_key_text(const DosDate& date, std::string_view name, std::uint16_t key) {
  // Two bytes of at most 255 need six digits and the closing zero, so 8 characters suffice.
  char tail[8];
  std::snprintf(tail, sizeof tail, "%02u%02u", static_cast<unsigned>(key >> 8), static_cast<unsigned>(key & 0xFF));
  return avail_key_prefix(date, name) + tail;
}

}  // namespace mrv
