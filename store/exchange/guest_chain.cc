/*
 * Reads, collects and frees the linked blocks of a stored guest list. The walk copies each block
 * out of the text heap, counts its usable entries and hands it to a callback. The collector first
 * settles which record carries the list, then gathers the entries through that walk and sorts
 * them. Freeing runs its own loop and does not use the walk.
 */
#include "store/exchange/guest_chain.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "store/books/item_lookup.h"
#include "store/books/text_heap.h"

namespace mrv {

int walk_guest_chain(Session& session, int owner, std::uint32_t offset, std::uint16_t length,
                     const std::function<bool(StoredGuestBlock&)>& visit) {
  std::set<std::uint32_t> passed;
  std::vector<std::uint8_t> buffer(kGuestBlockReadLimit);
  int visited = 0;
  // A zero offset, the block limit or an offset met before ends the walk; insert answers false for
  // the last.
  while (offset != 0 && visited < kMaxChainBlocks && passed.insert(offset).second) {
    const std::size_t want = std::min<std::size_t>(length, kGuestBlockReadLimit);
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    if (want < kGuestListHeadSize || !READ_TEXT_KEEP_OPEN(session, owner, offset, std::span(buffer).first(want)))
      break;
    StoredGuestBlock stored;
    stored.offset = offset;
    stored.length = length;
    std::memcpy(&stored.block, buffer.data(), std::min<std::size_t>(want, sizeof stored.block));
    const GuestListHead& head = stored.block.head;
    if (head.length != kGuestListHeadSize) break;
    const int announced = std::min<int>(head.entries, kGuestsPerBlock);
    // Only whole entries within the bytes read count: a 400-byte block has (400 - 222) / 80 = 2,
    // even if its head announces 5.
    const int fit = static_cast<int>((want - kGuestListHeadSize) / kRemoteGuestSize);
    bool sound = true;
    while (stored.count < std::min(announced, fit)) {
      if (stored.block.guests[stored.count].length != kRemoteGuestSize) {
        sound = false;
        break;
      }
      ++stored.count;
    }
    // The link is copied before the visit, since the callback gets the block by mutable reference
    // and head points into it.
    const std::uint32_t next = head.next_offset;
    const std::uint16_t next_length = head.next_length;
    ++visited;
    // A block with a bad entry is still visited, with the entries before it, but its link is not
    // followed.
    if (!visit(stored) || !sound) break;
    offset = next;
    length = next_length;
  }
  return visited;
}

ItemRecord remote_list_holder(Session& session, const ItemRecord& item) {
  if (item.owner == session.client.current_user) return item;
  const FoundItem found = FIND_ITEM_IN_BOOK(session, item.owner, item);
  return found.found ? found.record : item;
}

std::vector<RemoteGuest> stored_remote_guests(Session& session, const ItemRecord& item) {
  std::vector<RemoteGuest> guests;
  const ItemRecord holder = remote_list_holder(session, item);
  if (holder.remote_list_offset == 0) return guests;
  walk_guest_chain(session, holder.owner, holder.remote_list_offset, holder.remote_list_length,
                   [&](StoredGuestBlock& stored) {
                     guests.insert(guests.end(), stored.block.guests, stored.block.guests + stored.count);
                     return true;
                   });
  // Names compare as raw bytes over the whole field, so case counts; equal names keep their chain
  // order.
  std::stable_sort(guests.begin(), guests.end(), [](const RemoteGuest& a, const RemoteGuest& b) {
    return std::memcmp(a.name, b.name, sizeof a.name) < 0;
  });
  return guests;
}

int FREE_TEXT_CHAIN(Session& session, int user, std::uint32_t offset, std::uint16_t length) {
  std::vector<std::uint8_t> buffer(kGuestBlockReadLimit);
  int freed = 0;
  while (freed < kMaxChainBlocks && TAKE_CHAIN_BLOCK(session, user, offset, length, buffer)) ++freed;
  return freed;
}

}  // namespace mrv
