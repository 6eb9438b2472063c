// The originator block of an item message: who made the item on which server, under which description offset
// and day sequence. An item that came from another server keeps a copy of it in its owner's text heap
// (ItemRecord offsets 48 and 52), by which the item's local copies are found again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/common/le.h"

namespace mrv {

struct OriginatorBlock {
  le16 length;  // 344
  std::uint8_t zero2[8];
  le16 owner;  // the item's owner on the originating server
  std::uint8_t owner_name[18];
  le32 description_offset;  // in the owner's d.eee
  le16 description_length;
  le32 previous_description_offset;  // the same, or for a change the replaced description's
  le16 previous_description_length;
  std::uint8_t gateway_name[34];
  le16 notice_code;
  std::uint8_t zero78[2];
  le32 addressee_dir_id;
  le16 sender_number;
  std::uint8_t sender_name[18];
  std::uint8_t zero104[12];  // bytes 104 to 115 (the length word follows at 116)
  le16 address_length;  // 82
  std::uint8_t owner_address[82];
  std::uint8_t sender_address[82];
  le16 body_notice_code;
  std::uint8_t day_sequence;
  std::uint8_t previous_day_sequence;
  std::uint8_t zero286[58];
};
static_assert(sizeof(OriginatorBlock) == 344);
static_assert(offsetof(OriginatorBlock, owner) == 10 && offsetof(OriginatorBlock, description_offset) == 30);
static_assert(offsetof(OriginatorBlock, gateway_name) == 42 && offsetof(OriginatorBlock, notice_code) == 76);
static_assert(offsetof(OriginatorBlock, sender_name) == 86 && offsetof(OriginatorBlock, owner_address) == 118);
static_assert(offsetof(OriginatorBlock, sender_address) == 200 && offsetof(OriginatorBlock, day_sequence) == 284);

}  // namespace mrv
