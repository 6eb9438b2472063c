// Walking a stored remote-guest list: its blocks are read one by one from the owner's text heap, each checked
// before use (a head whose length is not 222 ends the walk, and so does an entry whose length is not 80; at
// most 27 entries of a block count whatever its head announces). A chain never holds more than 100 blocks and
// never comes back to a block it has passed, so a damaged link cannot make a walk endless.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "store/base/session.h"
#include "store/books/book_format.h"
#include "store/exchange/remote_guest_format.h"

namespace mrv {

// One block as read: where it lies, the bytes, and how many of its entries are sound.
struct StoredGuestBlock {
  std::uint32_t offset = 0;
  std::uint16_t length = 0;
  GuestBlock block{};
  int count = 0;
};

// Calls `visit` for every sound block of the chain from (offset, length) in the owner's heap, first to last,
// until it answers false. The number of blocks visited.
int walk_guest_chain(Session& session, int owner, std::uint32_t offset, std::uint16_t length,
                     const std::function<bool(StoredGuestBlock&)>& visit);

// The record that holds the item's stored list: the item itself in its owner's book, else the owner's copy
// (the item as given when the owner has none).
ItemRecord remote_list_holder(Session& session, const ItemRecord& item);

// The item's remote guests as its owner's stored list holds them, in name order, read only (no index is made):
// what the printed guest lists show.
std::vector<RemoteGuest> stored_remote_guests(Session& session, const ItemRecord& item);

// FREE_TEXT_CHAIN: frees the chain's blocks in the user's heap one by one until a zero link, at most 100
// blocks. The number freed.
int FREE_TEXT_CHAIN(Session& session, int user, std::uint32_t offset, std::uint16_t length);

}  // namespace mrv
