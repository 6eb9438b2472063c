/*
 * Finds kept nodes by position and decides which slot a new one takes. A table by node number
 * leads to the slot, and the links chain the slots from newest to oldest and carry the change
 * marks. Before a put, the caller asks changed_victim, writes the node it names and calls
 * mark_written; put throws if that was left out.
 */
#include "store/index/btree_node_cache.h"

#include <algorithm>
#include <stdexcept>

namespace mrv {

std::uint32_t NodeCache::slot_for(std::uint32_t position) const {
  // The first test also keeps number() from wrapping for the root's position 0.
  if (position < kHeaderSize || number(position) >= slot_of_.size()) return kNone;
  const std::uint32_t kept = slot_of_[number(position)];
  return kept == 0 ? kNone : kept - 1;
}

void NodeCache::unlink(std::uint32_t slot) {
  // At either end of the chain newest_ or oldest_ takes over the neighbour. The slot must be in
  // the chain: one already taken out has no neighbours, and unlinking it again would empty both
  // ends.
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

// The old mark is uncounted before the new one is counted, so repeating a mark changes nothing.
// Going from kInPlace to kBySplit leaves changed_ as it was and raises split_ by one.
void NodeCache::set_change(std::uint32_t slot, Change change, int rank) {
  Link& s = links_[slot];
  if (s.change != Change::kNone) --changed_;
  if (s.change == Change::kBySplit) --split_;
  s.change = change;
  s.rank = static_cast<std::uint8_t>(rank);
  if (change != Change::kNone) ++changed_;
  if (change == Change::kBySplit) ++split_;
}

const StoredNode* NodeCache::find(std::uint32_t position) {
  const std::uint32_t slot = slot_for(position);
  if (slot == kNone) return nullptr;
  if (slot != newest_) {
    unlink(slot);
    make_newest(slot);
  }
  return &slots_[slot];
}

const StoredNode* NodeCache::changed_victim(std::uint32_t position) const {
  // Nothing is replaced when the position already has a slot, a forgotten slot is free, or the
  // capacity is not reached.
  if (slot_for(position) != kNone || !unused_.empty() || slots_.size() < capacity_ || oldest_ == kNone)
    return nullptr;
  return links_[oldest_].change != Change::kNone ? &slots_[oldest_] : nullptr;
}

const StoredNode& NodeCache::put(const StoredNode& node) {
  const std::uint32_t position = node.position();
  if (position < kHeaderSize) throw std::logic_error("the root is kept apart from the node cache");
  if (changed_victim(position)) throw std::logic_error("a changed node would be replaced before it is written");
  // Growing the table may move it, so this must come before the reference to its element is taken.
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
    // The replaced node's position is still needed to clear its table element, so that happens
    // before the slot is overwritten.
    slot = oldest_;
    unlink(slot);
    slot_of_[number(slots_[slot].position())] = 0;
  }
  kept = slot + 1;
  slots_[slot] = node;
  set_change(slot, Change::kNone, 0);
  make_newest(slot);
  return slots_[slot];
}

void NodeCache::mark_changed(std::uint32_t position) {
  const std::uint32_t slot = slot_for(position);
  if (slot == kNone) throw std::logic_error("a node changed in place is not kept");
  // A split mark must not be weakened, or changed_nodes would leave this node out when asked for
  // the splits alone.
  if (links_[slot].change != Change::kBySplit) set_change(slot, Change::kInPlace, 0);
}

void NodeCache::mark_split(std::uint32_t position, int rank) {
  const std::uint32_t slot = slot_for(position);
  if (slot == kNone) throw std::logic_error("a node changed by a split is not kept");
  set_change(slot, Change::kBySplit, rank);
}

void NodeCache::mark_written(std::uint32_t position) {
  if (const std::uint32_t slot = slot_for(position); slot != kNone) set_change(slot, Change::kNone, 0);
}

bool NodeCache::changed_by_split(std::uint32_t position) const {
  const std::uint32_t slot = slot_for(position);
  return slot != kNone && links_[slot].change == Change::kBySplit;
}

std::vector<const StoredNode*> NodeCache::changed_nodes(bool by_splits_only) const {
  const std::size_t wanted = by_splits_only ? split_ : changed_;
  // The sort key has the rank above bit 27 and the node number below it. Rank 1 at position 1542
  // gives 1 << 27 | 2, after every leaf. Node numbers from 32-bit positions stay below 2^23, so
  // they never reach the rank.
  std::vector<std::pair<std::uint32_t, const StoredNode*>> found;  // rank and position, the node
  found.reserve(wanted);
  for (std::size_t slot = 0; slot < slots_.size() && found.size() < wanted; ++slot) {
    const Link& l = links_[slot];
    if (l.change == Change::kBySplit || (l.change == Change::kInPlace && !by_splits_only))
      found.emplace_back(std::uint32_t{l.rank} << 27 | (slots_[slot].position() - kHeaderSize) / kNodeSize, &slots_[slot]);
  }
  std::sort(found.begin(), found.end());
  std::vector<const StoredNode*> out;
  out.reserve(found.size());
  for (const auto& f : found) out.push_back(f.second);
  return out;
}

void NodeCache::forget(std::uint32_t position) {
  const std::uint32_t slot = slot_for(position);
  if (slot == kNone) return;
  unlink(slot);
  // The slot stays in slots_, which changed_nodes scans, so a mark left here would bring the
  // forgotten node back.
  set_change(slot, Change::kNone, 0);
  unused_.push_back(slot);
  slot_of_[number(position)] = 0;
}

// Changed nodes are dropped without being written, so the caller must have saved any it still
// needs.
void NodeCache::clear() {
  slots_.clear();
  links_.clear();
  unused_.clear();
  slot_of_.clear();
  newest_ = oldest_ = kNone;
  changed_ = split_ = 0;
}

}  // namespace mrv
