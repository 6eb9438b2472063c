#include "store/index/btree_node_cache.h"

#include <iterator>

namespace mrv {

const StoredNode* NodeCache::find(std::uint32_t position) {
  auto it = where_.find(position);
  if (it == where_.end()) return nullptr;
  order_.splice(order_.begin(), order_, it->second);
  return &*it->second;
}

const StoredNode& NodeCache::put(const StoredNode& node) {
  std::list<StoredNode>::iterator slot;
  if (auto it = where_.find(node.position()); it != where_.end()) {
    slot = it->second;
  } else if (order_.size() < capacity_) {
    slot = order_.emplace(order_.begin());
    where_.emplace(node.position(), slot);
  } else {
    slot = std::prev(order_.end());
    where_.erase(slot->position());
    where_.emplace(node.position(), slot);
  }
  order_.splice(order_.begin(), order_, slot);
  *slot = node;
  return *slot;
}

void NodeCache::forget(std::uint32_t position) {
  auto it = where_.find(position);
  if (it == where_.end()) return;
  order_.erase(it->second);
  where_.erase(it);
}

void NodeCache::clear() {
  order_.clear();
  where_.clear();
}

}  // namespace mrv
