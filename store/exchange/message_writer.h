// Writing item messages: the header, and one body per item (its record with the
// journey marks, the originator block, its text and its guest list: the owner,
// the local people, the resources, then the item's remote guests). A body is
// built in memory and appended by the caller, so a failed write never leaves
// half a body that the caller did not see.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "store/base/session.h"
#include "store/base/user_set.h"
#include "store/exchange/guest_answers.h"
#include "store/exchange/message_format.h"

namespace mrv {

// BUILD_MESSAGE_HEADER: the 128 bytes for an item (or none), a kind, a notice
// code and a user name.
TransferHeader BUILD_MESSAGE_HEADER(Session &session, const ItemRecord *item, std::uint16_t kind,
                                    std::uint16_t notice_code, std::string_view user_name);

// The replaced copy of a change: its description offset and length and its day
// sequence.
struct ReplacedCopy {
  std::uint32_t description_offset = 0;
  std::uint16_t description_length = 0;
  std::uint8_t day_sequence = 0;
};

struct BodyOptions {
  std::optional<std::span<const std::uint8_t>> text;  // none: the item's description from its owner's heap
  const UserSet *guests = nullptr;                    // none: the owner's entry alone
  std::uint16_t notice_code = 0;
  std::uint32_t dir_id = 0;  // the addressee's directory entry, or 0
  std::uint16_t number = 0;  // the guest's user number for a guest's message, else 0
  std::optional<ReplacedCopy> replaced;
  bool whole_blocks = false;  // the item's stored remote-guest blocks written
                              // unchanged, behind their heads
};

// WRITE_ITEM_BODY: one body of the item as `user` sends it.
std::vector<std::uint8_t> WRITE_ITEM_BODY(Session &session, int user, const ItemRecord &item,
                                          const BodyOptions &options = {});

// GUEST_STATUS_BITS and GUEST_COPY_STATUS: store/exchange/guest_answers.h.

// WRITE_RANGE_BODIES: a body for every item of the user's book of the current
// kind from `first` to `last` that is no cancellation notice; nothing when the
// range holds none.
std::vector<std::uint8_t> WRITE_RANGE_BODIES(Session &session, int user, const DosDate &first, const DosDate &last);

}  // namespace mrv
