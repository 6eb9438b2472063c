// Finding one item in a user's book: by its identity (owner and description offset, or owner and day
// sequence), with the answer counters of the originator's record changed on the way; its guest set; and the
// local copy of an item that came from another server, by its stored originator block.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "store/books/book_format.h"
#include "store/books/originator_block.h"
#include "store/base/session.h"
#include "store/base/user_set.h"

namespace mrv {

// The answer counters that a guest's answer asks of the originator's record.
enum AnswerRequest : std::uint16_t {
  kRequestDeclinedUp = 0x0001,
  kRequestDeclinedDown = 0x0002,
  kRequestAcceptedUp = 0x0004,
  kRequestAcceptedDown = 0x0008,
  kRequestAttention = 0x0010,  // sets the answer byte (offset 33)
  kRequestResource = 0x1000,   // the declines counted are the resources'
};

struct FindItemOptions {
  bool by_day_sequence = false;  // match the day sequence (offset 61) instead of the description offset
  std::uint16_t answer_request = 0;  // AnswerRequest bits applied to the stored match and written back
};

struct FoundItem {
  bool found = false;
  ItemRecord record{};   // the match, upgraded
  bool overlap = false;  // another live record of the day overlaps the item (never for an FYI match)
};

// FIND_ITEM_IN_BOOK: the item in the user's book of the current kind on the item's date. Users above 1200 are
// never searched; a day that claims 48 items or more is not read.
FoundItem FIND_ITEM_IN_BOOK(Session& session, int user, const ItemRecord& item, const FindItemOptions& options = {});

struct GuestReadOptions {
  std::uint32_t description_offset = 0;  // the identity to look for instead of the item's own (0: the item's)
  bool raw = false;                      // the set as stored, groups not expanded
};

// READ_ITEM_GUESTS: the guest set stored behind the item's record in its owner's book (a deleted record of the
// same identity is read while the scan goes on for a live one). Unless raw, groups 1201 to 1345 are replaced
// by their members from the owner's group records, and the directory group 1265 stays only for an item with a
// remote-guest list. Nothing when no record of the identity was found.
std::optional<UserSet> READ_ITEM_GUESTS(Session& session, const ItemRecord& item, const GuestReadOptions& options = {});

// GET_ITEM_GUESTS: the editor's guest set when the item is the one being edited, else the raw stored set.
std::optional<UserSet> GET_ITEM_GUESTS(Session& session, const ItemRecord& item);

// FILTER_GUESTS_BY_COPY: of the item's guests (groups expanded), those whose own copy is an FYI copy; the
// owner is kept, group bits are cleared.
UserSet FILTER_GUESTS_BY_COPY(Session& session, const ItemRecord& item, const UserSet& guests);

// FIND_REMOTE_ITEM_COPY: the user's live record of his own on the item's day whose stored originator copy
// names the same originator description offset and day sequence as the item and, when a prefix is given,
// begins with it. Offset and day sequence are numbers of one owner's book, so with `origin` the stored copy
// must also name its owner: his number, name, gateway name and mail address. The stored copy goes to
// `stored` when given.
std::optional<ItemRecord> FIND_REMOTE_ITEM_COPY(Session& session, int user, const ItemRecord& item,
                                                std::span<std::uint8_t> stored = {},
                                                std::span<const std::uint8_t> prefix = {},
                                                const OriginatorBlock* origin = nullptr);

}  // namespace mrv
