// A user's text heap made again from the texts his items still point to, day by day through his rebuilt books,
// in memory: the descriptions, stored originator copies and remote-guest chains (with their guests' answer
// texts) of his own items, and his notes on copies of others' items. Each text is copied once, the free list is
// gone, and the items in the rebuilt books take the new offsets. Every read is bounded by the old heap and by
// its field (a description or note 684 bytes, an answer 665, a block of a chain 5,120); a text that cannot be
// read whole is dropped (offset and length 0), and a chain ends at a block that is not a guest-list block or
// that it has passed before. What else points at a moved text (guests' copies, activity nodes) is listed for
// the caller, who writes it once the new heap is in place.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "dos/store/maintenance/book_rebuild.h"
#include "store/base/user_set.h"

namespace mrv::dos {

// A guest's copy of a moved item: found in his book of the kind on the date by owner and old description offset.
struct CopyRelink {
  int guest = 0;
  int item_kind = 0;
  DosDate date{};
  std::uint16_t owner = 0;
  std::uint32_t old_description = 0;
  std::uint32_t new_description = 0;
  std::uint16_t new_description_length = 0;
  std::uint32_t old_originator = 0;  // 0: the copy keeps its originator copy offset
  std::uint32_t new_originator = 0;
  std::uint16_t new_originator_length = 0;
};

// An item of the user's whose description moved: its guests' activity nodes are keyed anew.
struct MovedItem {
  int item_kind = 0;
  ItemRecord record{};  // as rebuilt, with the new offsets
  UserSet guests{};
  std::uint32_t old_description = 0;
};

struct CompactedHeap {
  std::vector<std::uint8_t> heap;
  std::vector<CopyRelink> copies;
  std::vector<MovedItem> moved;
};

// COMPACT_TEXT_HEAP over the old heap's bytes and the user's rebuilt books (appointments, tasks, e-notes), whose
// items are relinked in place.
CompactedHeap COMPACT_TEXT_HEAP(Session& session, int user, std::span<const std::uint8_t> old_heap,
                                std::array<RebuiltBook*, 3> books);

}  // namespace mrv::dos
