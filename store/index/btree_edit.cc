// Inserting and deleting keys. A key that fits its leaf (or leaves it long enough) changes that leaf in
// place. Any other change works on copies of the nodes it touches and writes them only when it is complete:
// changed nodes from the leaves up, then the header, then the nodes it freed. A change refused half way (a
// ninth level) writes nothing; a change cut short leaves no written parent pointing at a node not yet
// written, and no node freed while a parent on disk still points at it.
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "store/index/btree.h"

namespace mrv {

class BTreeEdit {
 public:
  explicit BTreeEdit(BTreeIndex& index)
      : index_(index),
        free_head_(index.free_head_),
        end_(next_node_position(index.file_size_)),
        height_(index.height_) {}

  // A step of the path: a node and the child slot taken there (at the last step, the entry).
  using Step = BTreeIndex::Step;

  // The working copy of a node, `rank` levels above the leaves. A damaged tree may show one node in two
  // places; that is a bad tree, never two copies of one node.
  BTreeNode& node(std::uint32_t position, int rank) {
    auto it = touched_.find(position);
    if (it == touched_.end()) {
      const StoredNode& stored = index_.node_at(position, height_ - 1 - rank);
      it = touched_.emplace(position, Touched{stored.decode(), rank}).first;
    } else if (it->second.rank != rank || it->second.freed) {
      index_.fail_reading(position);
    }
    return it->second.node;
  }
  bool changed(std::uint32_t position) const { return touched_.count(position) != 0; }

  // Puts every node of the path back within its bytes, from the bottom up: a node over 502 bytes is split,
  // and (when deleting) a short changed node is merged with or takes an entry from a neighbour.
  void restore(std::span<const Step> path, bool rebalance) {
    for (std::size_t level = path.size() - 1; level >= 1; --level) {
      const std::uint32_t position = path[level].position;
      if (!changed(position)) continue;
      const int rank = height_ - 1 - static_cast<int>(level);
      BTreeNode& n = node(position, rank);
      const std::uint32_t used = n.bytes_used();
      if (used > kEntryArea)
        split(n, rank, path[level - 1]);
      else if (rebalance && used < kShortNode)
        take_from_neighbour(n, rank, path[level - 1]);
    }
    restore_root();
  }

  void commit();

  // The most common changes past a leaf, done on the nodes' file form: a leaf split and the splits it
  // causes above it, up to a node below the root or the root that takes the moving entry, while the free
  // list is empty. The same bytes as an edit, but kept changed in the cache (the halves of each level and
  // the node that took the entry, or the root with its header waiting) until the index writes its splits
  // back; false, having changed nothing, in any other case.
  static bool split_up(BTreeIndex& index, std::span<const Step> path, const IndexKey& key);

 private:
  struct Touched {
    BTreeNode node;
    int rank;
    bool freed = false;
  };

  std::uint32_t allocate(int rank) {
    std::uint32_t position;
    if (free_head_ != kNoNode) {
      position = free_head_;
      BTreeNodeRecord record;
      index_.read_record(position, record_bytes(record));
      const std::uint32_t next = record.position;
      // A node taken twice would be two nodes at once: the free list runs in a loop.
      if (record.leftmost_child != kFreeMark || (next != kNoNode && !is_node_position(next, index_.file_size_)) ||
          touched_.count(position))
        index_.fail_reading(position);
      free_head_ = next;
      took_free_nodes_ = true;
    } else {
      if (end_ > 0x7FFFFFFF - kNodeSize) index_.fail_writing();
      position = end_;
      end_ += kNodeSize;
    }
    BTreeNode fresh;
    fresh.position = position;
    touched_.emplace(position, Touched{std::move(fresh), rank});
    return position;
  }

  void release(std::uint32_t position) {
    Touched& t = touched_.at(position);
    t.freed = true;
    freed_.push_back(position);
  }

  // The split point: the last entry boundary at or before half the bytes plus 4. That entry moves up; the
  // ones after it go to a new node, whose leftmost child is the moving entry's right child.
  static std::size_t split_point(const BTreeNode& n) {
    const std::uint32_t limit = n.bytes_used() / 2 + 4;
    std::uint32_t offset = 0;
    std::size_t i = 0;
    while (i + 1 < n.entries.size() && offset + n.entries[i].size() <= limit) offset += n.entries[i++].size();
    return i;
  }

  BTreeEntry split_off(BTreeNode& n, BTreeNode& right) {
    const std::size_t m = split_point(n);
    BTreeEntry up = std::move(n.entries[m]);
    right.leftmost_child = up.right_child;
    right.entries.assign(std::make_move_iterator(n.entries.begin() + static_cast<std::ptrdiff_t>(m) + 1),
                         std::make_move_iterator(n.entries.end()));
    n.entries.resize(m);
    up.right_child = right.position;
    if (n.bytes_used() > kEntryArea || right.bytes_used() > kEntryArea)
      throw std::logic_error("B-tree split left a node over its bytes");
    return up;
  }

  void split(BTreeNode& n, int rank, const Step& parent_step) {
    BTreeNode& right = node(allocate(rank), rank);
    BTreeEntry up = split_off(n, right);
    BTreeNode& parent = node(parent_step.position, rank + 1);
    parent.entries.insert(parent.entries.begin() + parent_step.index, std::move(up));
  }

  // Through their separator in the parent: merged whole when all fits into one node, else the separator
  // comes down into the short node and the neighbour's nearest entry goes up in its place. The right-hand
  // neighbour is used when there is one.
  void take_from_neighbour(BTreeNode& n, int rank, const Step& parent_step) {
    BTreeNode& parent = node(parent_step.position, rank + 1);
    if (parent.entries.empty()) return;
    const auto slot = static_cast<std::size_t>(parent_step.index);
    const bool neighbour_right = slot < parent.entries.size();
    const std::size_t separator = neighbour_right ? slot : slot - 1;
    const std::uint32_t neighbour_position = parent.child(neighbour_right ? slot + 1 : slot - 1);
    if (neighbour_position == n.position) index_.fail_reading(neighbour_position);
    BTreeNode& neighbour = node(neighbour_position, rank);
    BTreeNode& left = neighbour_right ? n : neighbour;
    BTreeNode& right = neighbour_right ? neighbour : n;
    BTreeEntry down = parent.entries[separator];

    if (left.bytes_used() + down.size() + right.bytes_used() <= kEntryArea) {
      down.right_child = right.leftmost_child;
      left.entries.push_back(std::move(down));
      std::move(right.entries.begin(), right.entries.end(), std::back_inserter(left.entries));
      release(right.position);
      parent.entries.erase(parent.entries.begin() + static_cast<std::ptrdiff_t>(separator));
      return;
    }
    down.right_child = right.leftmost_child;
    BTreeEntry up;
    if (neighbour_right) {
      left.entries.push_back(std::move(down));
      up = std::move(right.entries.front());
      right.entries.erase(right.entries.begin());
    } else {
      right.entries.insert(right.entries.begin(), std::move(down));
      up = std::move(left.entries.back());
      left.entries.pop_back();
    }
    right.leftmost_child = up.right_child;
    up.right_child = right.position;
    parent.entries[separator] = std::move(up);
  }

  // A root over its bytes moves into two new nodes under a root of one entry; the tree may not grow a
  // ninth level. An empty root with a child takes that child's place.
  void restore_root() {
    if (!changed(0)) return;
    const int rank = height_ - 1;
    BTreeNode& root = node(0, rank);
    if (root.bytes_used() > kEntryArea) {
      if (height_ >= kMaxLevels) index_.fail_writing();
      BTreeNode& left = node(allocate(rank), rank);
      BTreeNode& right = node(allocate(rank), rank);
      left.leftmost_child = root.leftmost_child;
      left.entries = std::move(root.entries);
      BTreeEntry up = split_off(left, right);
      root.entries.assign(1, std::move(up));
      root.leftmost_child = left.position;
      ++height_;
      return;
    }
    if (root.entries.empty() && !root.is_leaf()) {  // the child is not empty, so once is enough
      const std::uint32_t child = root.leftmost_child;
      BTreeNode copy = node(child, height_ - 2);
      release(child);
      root = std::move(copy);
      root.position = 0;
      --height_;
    }
  }

  BTreeIndex& index_;
  std::map<std::uint32_t, Touched> touched_;
  std::vector<std::uint32_t> freed_;
  std::uint32_t free_head_;
  std::uint32_t end_;
  int height_;
  bool took_free_nodes_ = false;
};

void BTreeEdit::commit() {
  // The splits kept changed reach the file first, so that nothing written here points at a node not yet
  // written there.
  if (index_.cache_.split_count() > 0 || index_.header_waits_) index_.write_back(true);
  // Nodes taken from the free list leave it on disk before they are overwritten.
  if (took_free_nodes_) {
    index_.write_header(index_.root_.record(), index_.height_, free_head_);
    index_.free_head_ = free_head_;
  }

  // Level by level from the leaves up; the nodes of one level in position order, so that neighbours in the
  // file (the halves of a split at the end of the file) go in one write.
  std::vector<const Touched*> live;
  for (const auto& [position, t] : touched_)
    if (position != 0 && !t.freed) live.push_back(&t);
  std::stable_sort(live.begin(), live.end(), [](const Touched* a, const Touched* b) { return a->rank < b->rank; });
  std::vector<StoredNode> level;
  std::vector<const StoredNode*> order;
  for (std::size_t first = 0; first < live.size();) {
    std::size_t end = first;
    while (end < live.size() && live[end]->rank == live[first]->rank) ++end;
    level.resize(end - first);
    order.clear();
    for (std::size_t i = first; i < end; ++i) {
      level[i - first].assign(live[i]->node);
      order.push_back(&level[i - first]);
    }
    index_.write_nodes(order);
    for (const StoredNode& node : level) index_.keep(node);
    first = end;
  }
  StoredNode stored;

  std::uint32_t head = free_head_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> links;  // freed node, the next free one
  for (std::uint32_t position : freed_) {
    links.emplace_back(position, head);
    head = position;
  }
  auto root = touched_.find(0);
  if (root != touched_.end() || head != index_.free_head_ || height_ != index_.height_) {
    if (root != touched_.end()) stored.assign(root->second.node);
    const StoredNode& new_root = root != touched_.end() ? stored : index_.root_;
    index_.write_header(new_root.record(), height_, head);
    index_.root_ = new_root;
    index_.height_ = height_;
    index_.free_head_ = head;
  }
  for (const auto& [position, next] : links) {
    BTreeNodeRecord record;
    encode_free_node(next, record);
    index_.write_record(position, record_bytes(record));
    index_.forget(position);
  }
}

bool BTreeEdit::split_up(BTreeIndex& index, std::span<const Step> path, const IndexKey& key) {
  if (path.size() < 2 || index.free_head_ != kNoNode) return false;
  // A damaged file may show one node twice on the path; an edit finds that and gives the index error.
  for (std::size_t i = 0; i < path.size(); ++i)
    for (std::size_t j = i + 1; j < path.size(); ++j)
      if (path[i].position == path[j].position) return false;
  std::uint32_t end = next_node_position(index.file_size_);
  std::array<std::uint8_t, kMaxEntrySize> entry;
  std::size_t entry_size = StoredNode::leaf_entry(key, entry);
  // Level by level from the leaf: the two halves of each node that splits, then the node that takes the
  // entry moving up. All of it is worked out before anything is written.
  // (Optional, so that no node is built for levels that do not split.)
  std::array<std::optional<StoredNode>, kMaxLevels> lefts, rights;
  std::size_t splits = 0;
  std::optional<StoredNode> taker;
  for (std::size_t level = path.size() - 1;; --level) {
    const auto at = static_cast<std::size_t>(path[level].index);
    StoredNode& node = lefts[splits].emplace(index.node_at(path[level].position, static_cast<int>(level)));
    if (node.insert_entry(at, std::span(entry).first(entry_size))) {
      taker = std::move(lefts[splits]);
      lefts[splits].reset();
      break;
    }
    if (level == 0 || end > 0x7FFFFFFF - kNodeSize) return false;  // the root splits: an edit does it
    std::array<std::uint8_t, kMaxEntrySize> up;
    entry_size = node.split_with(at, std::span(entry).first(entry_size), end, rights[splits].emplace(), up);
    entry = up;
    ++splits;
    end += kNodeSize;
  }

  // The new nodes count in the file's size from now on, though they reach it later. Each level is kept
  // before the one above it, so that a write-back on the way never writes a node before those it points at.
  index.file_size_ = std::max(index.file_size_, end);
  for (std::size_t i = 0; i < splits; ++i) {
    index.keep_split(*lefts[i], static_cast<int>(i));
    index.keep_split(*rights[i], static_cast<int>(i));
  }
  if (taker->position() == 0) {
    index.root_ = *taker;
    index.header_waits_ = true;
  } else {
    index.keep_split(*taker, static_cast<int>(splits));
  }
  return true;
}

template <typename Change>
bool BTreeIndex::change_leaf(const StoredNode& leaf, Change change) {
  if (leaf.position() == 0) {
    StoredNode changed = leaf;
    if (!change(changed)) return false;
    write_header(changed.record(), height_, free_head_);
    root_ = changed;
    return true;
  }
  // The node node_at just gave, so it is kept.
  StoredNode* kept = cache_.find_to_change(leaf.position());
  if (!change(*kept)) return false;
  cache_.mark_changed(leaf.position());
  return true;
}

int INSERT_KEY(const IndexKey& key, BTreeIndex& index) {
  index.require_open();
  index.rewind();
  const std::string_view text = key.key_text();
  std::array<BTreeIndex::Step, kMaxLevels> steps;  // node_at refuses a level past the height
  std::size_t depth = 0;
  std::uint32_t position = 0;
  const StoredNode* n = nullptr;
  for (int level = 0;; ++level) {
    n = &index.node_at(position, level);
    const std::size_t slot = n->first_after(text);  // an equal text goes after the equal ones
    if (!index.duplicates_allowed_ && slot > 0 && n->text(slot - 1) == text) return 0;
    steps[depth++] = {position, static_cast<int>(slot)};
    if (n->is_leaf()) break;
    position = n->child(slot);
  }
  const std::span<const BTreeIndex::Step> path(steps.data(), depth);
  // A leaf with room takes the key in place; nothing else changes.
  const auto at = static_cast<std::size_t>(path.back().index);
  if (index.change_leaf(*n, [&](StoredNode& leaf) { return leaf.insert_leaf_entry(at, key); })) return 1;
  if (BTreeEdit::split_up(index, path, key)) return 1;
  BTreeEntry entry = BTreeEntry::from_key(key);
  BTreeEdit edit(index);
  BTreeNode& leaf = edit.node(path.back().position, 0);
  leaf.entries.insert(leaf.entries.begin() + path.back().index, std::move(entry));
  edit.restore(path, false);
  edit.commit();
  return 1;
}

int DELETE_KEY(const IndexKey& key, BTreeIndex& index) {
  index.require_open();
  const bool found = index.seek_exact(key);
  std::vector<BTreeIndex::Step> path(index.steps_.begin(), index.steps_.begin() + index.depth_);
  index.rewind();
  if (!found) return 0;

  const std::size_t level = path.size() - 1;
  const int rank = index.height_ - 1 - static_cast<int>(level);
  const auto at = static_cast<std::size_t>(path[level].index);
  // A leaf left long enough (or the root) loses the key in place; nothing else changes.
  const StoredNode& stored = index.node_at(path[level].position, static_cast<int>(level));
  if (stored.is_leaf() && (level == 0 || stored.bytes_used() - stored.entry_size(at) >= kShortNode)) {
    index.change_leaf(stored, [&](StoredNode& leaf) {
      leaf.erase_entry(at);
      return true;
    });
    return 1;
  }
  BTreeEdit edit(index);
  BTreeNode& holder = edit.node(path[level].position, rank);
  if (holder.is_leaf()) {
    holder.entries.erase(holder.entries.begin() + static_cast<std::ptrdiff_t>(at));
  } else {
    // Replaced by its in-order successor, the first entry of the leftmost leaf of its right subtree.
    path[level].index = static_cast<int>(at) + 1;
    std::uint32_t position = holder.entries[at].right_child;
    for (int l = static_cast<int>(level) + 1;; ++l) {
      const StoredNode& n = index.node_at(position, l);
      path.push_back({position, 0});
      if (n.is_leaf()) break;
      position = n.child(0);
    }
    BTreeNode& leaf = edit.node(path.back().position, 0);
    BTreeEntry successor = std::move(leaf.entries.front());
    leaf.entries.erase(leaf.entries.begin());
    successor.right_child = holder.entries[at].right_child;
    holder.entries[at] = std::move(successor);
  }
  edit.restore(path, true);
  edit.commit();
  return 1;
}

}  // namespace mrv
