// The guests' copies of an item: counting guests, the guests a user may reach, writing new copies, rewriting
// the copies of a changed item, cancelling removed guests, and bringing a changed guest list up to date.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "store/books/book_format.h"
#include "store/base/session.h"
#include "store/base/user_set.h"

namespace mrv {

// COUNT_GUESTS: the numbers 1 to 1200 in use in the set, the owner excepted; resources count only in the
// editor's FYI set.
int COUNT_GUESTS(Session& session, const UserSet& set, int owner);

// FILTER_USERS_BY_ACCESS: the users 1 to 1200 in use of the set to whom the user grants access bit 0x100 in
// his access table; the user himself always.
UserSet FILTER_USERS_BY_ACCESS(Session& session, int user, const UserSet& set);

// The users 1 to 1200 in use of the set with its groups expanded, in number order.
std::vector<int> local_users_of(Session& session, int owner, const UserSet& set);

// COPY_ITEM_TO_GUESTS: the owner's new record into the book of every guest (groups expanded) but the owner,
// with the guest set behind it, or, while copies become the guests' own items, as the guest's own item
// without one. Every guest whose day was full, in number order.
std::vector<int> COPY_ITEM_TO_GUESTS(Session& session, const ItemRecord& record, const UserSet& guests,
                                     const UserSet* fyi, std::span<const std::uint8_t> description,
                                     bool copies_become_own = false);
// The same into the books of the given users only, with `slot_guests` behind each copy.
std::vector<int> copy_item_to_users(Session& session, const ItemRecord& record, const std::vector<int>& users,
                                    const UserSet& slot_guests, const UserSet* fyi,
                                    std::span<const std::uint8_t> description, bool copies_become_own = false);

struct CopyUpdate {
  const UserSet* fyi = nullptr;        // decides each copy's FYI mark when given
  std::uint32_t identity_offset = 0;   // the description offset the copies are found by
  bool clear_answer = false;           // kept guests answer again
  std::span<const std::uint8_t> notice_text{};  // a deleted record turns each copy into this notice
  const UserSet* slot_guests = nullptr;  // the guest list written behind each copy; none: the set itself
};

// UPDATE_GUEST_COPIES: the owner's record first (when given and the record's owner or in the set; its FYI
// count from the FYI set when one is given), then every other guest's copy, found by the identity, keeping
// each guest's stored answer and counters. The record's answer counters come back adjusted.
void UPDATE_GUEST_COPIES(Session& session, int owner, ItemRecord& record, const UserSet& guests,
                         const CopyUpdate& update);

// NOTIFY_DESELECTED_GUESTS: every removed guest's copy becomes a notice "DESELECTED: " with the description
// (100 bytes in all), posted to him when he had accepted.
void NOTIFY_DESELECTED_GUESTS(Session& session, ItemRecord& record, const UserSet& removed,
                              std::span<const std::uint8_t> description, std::uint32_t identity_offset);

struct Distribution {
  const UserSet* fyi = nullptr;  // the FYI set, or none
  std::uint32_t identity_offset = 0;
  bool clear_answer = false;
};

// DISTRIBUTE_TO_GUESTS: added guests get a copy, kept guests have theirs rewritten, removed guests (the owner
// excepted) a cancellation. Every added guest whose day was full.
std::vector<int> DISTRIBUTE_TO_GUESTS(Session& session, int owner, ItemRecord& record, const UserSet& previous,
                                      const UserSet& guests, std::span<const std::uint8_t> description,
                                      const Distribution& distribution);

}  // namespace mrv
