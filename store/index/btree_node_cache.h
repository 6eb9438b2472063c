// The nodes an open index keeps at hand, in their file form: the least recently used one is replaced. An
// index file is held exclusively while open, so no other client can change a node kept here; the engine
// puts a node back after every write of it and forgets one it frees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "store/index/btree_stored_node.h"

namespace mrv {

class NodeCache {
 public:
  explicit NodeCache(std::size_t capacity) : capacity_(capacity) {}

  // The node kept for a position, now the most recent; nothing when none is. Valid until the next put.
  const StoredNode* find(std::uint32_t position);
  // Keeps the node (replacing what is kept for its position, else the least recent one) as the most recent.
  const StoredNode& put(const StoredNode& node);
  void forget(std::uint32_t position);
  void clear();

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  struct Link {  // kept apart from the nodes, so keeping the order touches little memory
    std::uint32_t newer = kNone;
    std::uint32_t older = kNone;
  };
  // Positions are whole nodes of the file, so a node's number finds its slot without a search.
  static std::size_t number(std::uint32_t position) { return (position - kHeaderSize) / kNodeSize; }
  void unlink(std::uint32_t slot);
  void make_newest(std::uint32_t slot);

  std::size_t capacity_;
  std::deque<StoredNode> slots_;        // never moved, so a node found stays where it is
  std::vector<Link> links_;             // by slot
  std::vector<std::uint32_t> unused_;   // slots of forgotten nodes
  std::vector<std::uint32_t> slot_of_;  // by node number: its slot + 1, 0 when not kept
  std::uint32_t newest_ = kNone;
  std::uint32_t oldest_ = kNone;
};

}  // namespace mrv
