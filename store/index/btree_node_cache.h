// The nodes an open index keeps at hand, in their file form: the least recently used one is replaced. An
// index file is held exclusively while open, so no other client can change a node kept here. A node read
// or just written is kept clean. A leaf changed in place is kept changed (not yet written); a node made or
// changed by a split is kept changed as part of the splits, with its rank (0 for a leaf, one more a level
// up), since it may reach the file only together with the splits' other nodes, lower ranks first. The
// engine writes a changed node back before its slot is given to another node, and at close. A node the
// engine frees is forgotten, changed or not.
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
  // The same, for a change in place; the caller marks it changed once it has changed it.
  StoredNode* find_to_change(std::uint32_t position) { return const_cast<StoredNode*>(find(position)); }
  // Keeps the node, clean (replacing what is kept for its position, else the least recent one) as the most
  // recent. The node it replaces must not be a changed one (see changed_victim).
  const StoredNode& put(const StoredNode& node);
  void forget(std::uint32_t position);
  void clear();

  // A leaf changed in place; one already changed by a split stays so.
  void mark_changed(std::uint32_t position);
  void mark_split(std::uint32_t position, int rank);
  void mark_written(std::uint32_t position);
  // The changed node that a put for this position would replace, so it can be written first; else nothing.
  const StoredNode* changed_victim(std::uint32_t position) const;
  bool changed_by_split(std::uint32_t position) const;
  // The changed nodes (or those changed by splits alone), by rank and then by position.
  std::vector<const StoredNode*> changed_nodes(bool by_splits_only = false) const;
  std::size_t changed_count() const { return changed_; }
  std::size_t split_count() const { return split_; }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  enum class Change : std::uint8_t { kNone, kInPlace, kBySplit };
  struct Link {  // kept apart from the nodes, so keeping the order touches little memory
    std::uint32_t newer = kNone;
    std::uint32_t older = kNone;
    Change change = Change::kNone;
    std::uint8_t rank = 0;
  };
  // Positions are whole nodes of the file, so a node's number finds its slot without a search.
  static std::size_t number(std::uint32_t position) { return (position - kHeaderSize) / kNodeSize; }
  // The slot kept for a position, or kNone.
  std::uint32_t slot_for(std::uint32_t position) const;
  void unlink(std::uint32_t slot);
  void make_newest(std::uint32_t slot);
  void set_change(std::uint32_t slot, Change change, int rank);

  std::size_t capacity_;
  std::deque<StoredNode> slots_;        // never moved, so a node found stays where it is
  std::vector<Link> links_;             // by slot
  std::vector<std::uint32_t> unused_;   // slots of forgotten nodes
  std::vector<std::uint32_t> slot_of_;  // by node number: its slot + 1, 0 when not kept
  std::uint32_t newest_ = kNone;
  std::uint32_t oldest_ = kNone;
  std::size_t changed_ = 0;
  std::size_t split_ = 0;  // of them changed by splits
};

}  // namespace mrv
