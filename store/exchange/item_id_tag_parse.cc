/*
 * Reads an item-id tag from left to right with one position that the field and letter readers
 * share and move on. The first reader to fail ends the parse, and the item record is filled only
 * from a complete tag.
 */
#include "store/exchange/item_id_tag_parse.h"

#include <cctype>

namespace mrv {
namespace {

constexpr std::size_t kFieldDigits = 8;

// One field of one to eight hexadecimal digits at `at`, which moves behind it.
std::optional<std::uint32_t> hex_field(std::string_view text, std::size_t& at) {
  std::uint32_t value = 0;
  std::size_t digits = 0;
  while (at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at]))) {
    // A ninth digit is refused, since shifting it in would push the first one out of the 32-bit
    // value.
    if (++digits > kFieldDigits) return std::nullopt;
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[at++])));
    // Digits sort before letters, so one comparison tells them apart; "1a" becomes 1, then 1 * 16
    // + 10 = 26.
    value = value << 4 | static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
  }
  if (digits == 0) return std::nullopt;
  return value;
}

// The letter of the next field, in either case.
bool letter(std::string_view text, std::size_t& at, char wanted) {
  if (at >= text.size() || std::toupper(static_cast<unsigned char>(text[at])) != wanted) return false;
  ++at;
  return true;
}

}  // namespace

std::optional<ItemIdTag> parse_item_id_tag(std::string_view value) {
  std::size_t at = 0;
  const auto offset = hex_field(value, at);
  if (!offset || !letter(value, at, 'U')) return std::nullopt;
  const auto users = hex_field(value, at);
  if (!users || !letter(value, at, 'I')) return std::nullopt;
  const auto date = hex_field(value, at);
  if (!date) return std::nullopt;
  ItemIdTag tag;
  tag.description_offset = *offset;
  // 00030007 splits into owner 3 and user 7.
  tag.owner = static_cast<std::uint16_t>(*users >> 16);
  tag.user = static_cast<std::uint16_t>(*users & 0xFFFF);
  tag.date.year = static_cast<std::uint16_t>(*date >> 16);
  tag.date.month = static_cast<std::uint8_t>(*date >> 8);
  tag.date.day = static_cast<std::uint8_t>(*date);
  if (at < value.size()) {
    if (!letter(value, at, 'T')) return std::nullopt;
    const auto id = hex_field(value, at);
    // The position must have reached the end here, which is what refuses text behind the last
    // field.
    if (!id || *id == 0 || at != value.size()) return std::nullopt;
    tag.dir_id = *id;
  }
  return tag;
}

// A directory id in the tag is not passed on: the caller gets only the user number.
std::optional<int> PARSE_ITEM_ID_TAG(ItemRecord& record, std::string_view value) {
  const auto tag = parse_item_id_tag(value);
  if (!tag) return std::nullopt;
  record.description_offset = tag->description_offset;
  record.owner = tag->owner;
  record.date = tag->date;
  return tag->user;
}

}  // namespace mrv
