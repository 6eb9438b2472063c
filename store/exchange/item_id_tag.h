// The item-id tag that a text mail carries and that an answer coming back by mail is matched by: "MarovaneID:"
// and the item's description offset as eight lowercase hexadecimal digits, then "U" (the owner in the high 16
// bits, the addressee's user number in the low 16), "I" (the item's date, year in the high word) and, for an
// addressee who is no local user (number 0) and has a directory entry, "T" with its id; each field eight
// digits. The answer line that goes with it is "RSVP:" and the answer letter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/dates/dos_date.h"

namespace mrv {

inline constexpr std::string_view kItemIdKeyword = "MarovaneID:";  // text 335
inline constexpr std::string_view kRsvpKeyword = "RSVP:";          // text 1002

struct ItemIdTag {
  std::uint32_t description_offset = 0;
  std::uint16_t owner = 0;
  std::uint16_t user = 0;  // the addressee; 0 for a remote guest
  DosDate date{};
  std::uint32_t dir_id = 0;  // written only when user is 0
};

// The date as the tag's one 32-bit value.
std::uint32_t tag_date_value(const DosDate& date);

// The tag's text, without a line end.
std::string format_item_id_tag(const ItemIdTag& tag);

}  // namespace mrv
