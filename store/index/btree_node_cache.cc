#include "store/index/btree_node_cache.h"

#include <stdexcept>

namespace mrv {

void NodeCache::unlink(std::uint32_t slot) {
  Link& s = links_[slot];
  (s.newer == kNone ? newest_ : links_[s.newer].older) = s.older;
  (s.older == kNone ? oldest_ : links_[s.older].newer) = s.newer;
  s.newer = s.older = kNone;
}

void NodeCache::make_newest(std::uint32_t slot) {
  Link& s = links_[slot];
  s.older = newest_;
  s.newer = kNone;
  (newest_ == kNone ? oldest_ : links_[newest_].newer) = slot;
  newest_ = slot;
}

const StoredNode* NodeCache::find(std::uint32_t position) {
  if (position < kHeaderSize || number(position) >= slot_of_.size()) return nullptr;
  const std::uint32_t kept = slot_of_[number(position)];
  if (kept == 0) return nullptr;
  const std::uint32_t slot = kept - 1;
  if (slot != newest_) {
    unlink(slot);
    make_newest(slot);
  }
  return &slots_[slot];
}

const StoredNode& NodeCache::put(const StoredNode& node) {
  const std::uint32_t position = node.position();
  if (position < kHeaderSize) throw std::logic_error("the root is kept apart from the node cache");
  if (number(position) >= slot_of_.size()) slot_of_.resize(number(position) + 1);
  std::uint32_t& kept = slot_of_[number(position)];
  std::uint32_t slot;
  if (kept != 0) {
    slot = kept - 1;
    unlink(slot);
  } else if (!unused_.empty()) {
    slot = unused_.back();
    unused_.pop_back();
  } else if (slots_.size() < capacity_) {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
    links_.emplace_back();
  } else {
    slot = oldest_;
    unlink(slot);
    slot_of_[number(slots_[slot].position())] = 0;
  }
  kept = slot + 1;
  slots_[slot] = node;
  make_newest(slot);
  return slots_[slot];
}

void NodeCache::forget(std::uint32_t position) {
  if (position < kHeaderSize || number(position) >= slot_of_.size()) return;
  std::uint32_t& kept = slot_of_[number(position)];
  if (kept == 0) return;
  unlink(kept - 1);
  unused_.push_back(kept - 1);
  kept = 0;
}

void NodeCache::clear() {
  slots_.clear();
  links_.clear();
  unused_.clear();
  slot_of_.clear();
  newest_ = oldest_ = kNone;
}

}  // namespace mrv
