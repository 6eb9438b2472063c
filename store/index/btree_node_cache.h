// The nodes an open index keeps at hand, in their file form: the least recently used one is replaced. An
// index file is held exclusively while open, so no other client can change a node kept here; the engine
// puts a node back after every write of it and forgets one it frees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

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
  std::size_t capacity_;
  std::list<StoredNode> order_;  // the most recent first
  std::unordered_map<std::uint32_t, std::list<StoredNode>::iterator> where_;
};

}  // namespace mrv
