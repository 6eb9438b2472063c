// The B-tree index engine that every name index of the system uses (file format in store/index/btree_format.h).
//
// An open index keeps its root and a cache of recently used nodes in their file form, checked once as they
// are read and then read in place; every other node is read and checked when it is needed, and a bad one is
// the index error (its text, then the program ends with exit code 1).
//
// A key added to or taken from a leaf that keeps its place in the tree changes only that leaf: the root is
// written into the header at once, any other leaf is kept changed in the cache and written when its slot is
// needed, at CLOSE_INDEX, or (quietly, as a last resort) when the open index goes away. The splits an insert
// causes while no freed node waits for reuse are kept changed too, the root among them (its header then
// waits as well): when one of their nodes must leave the cache, before any other change of the tree's
// shape, and at close, all nodes changed by splits are written together, leaves first, each level before
// the one above it that points to it, and the header last. Every other change is written before its call
// returns in the same order. Either way the file always holds a sound tree: a node on it never points at
// one not yet written, and a leaf not yet written back holds its former keys, which still lie between the
// same neighbours, so a crash loses changes but never leaves the tree pointing at garbage. A write-back
// that fails is the index error and leaves the node changed in the cache.
//
// Files are opened read-write and exclusive, so no other client reads a change half written; an open that
// finds the file held is retried as the raw file layer does.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/dosfs/dosfs.h"
#include "store/index/btree_format.h"
#include "store/index/btree_kinds.h"
#include "store/index/btree_node_cache.h"
#include "store/index/btree_stored_node.h"
#include "store/base/session.h"

namespace mrv {

// Node transfers since the index was opened, for benchmarks and tests.
struct BTreeStats {
  std::uint64_t node_reads = 0;
  std::uint64_t node_writes = 0;
  std::uint64_t write_calls = 0;  // neighbouring nodes go in one
};

class BTreeIndex;

// 1: creates (empties) the file, writes the empty header node and opens it. A failure is the index error.
int CREATE_INDEX(Session& session, const std::string& path, BTreeIndex& index, bool duplicates_allowed);
int CREATE_INDEX(Session& session, const std::string& path, BTreeIndex& index, IndexKind kind);
// "Create when missing": an empty index file appears under the path unless one is there, whose keys are then
// left as they are (never the create-first of CREATE_INDEX, which empties it). False when neither is so.
bool create_index_when_missing(const std::string& path);
// 1, or 0 when the file cannot be opened (text 337 with the path is shown). A bad header is the index error.
int OPEN_INDEX(Session& session, const std::string& path, BTreeIndex& index, bool duplicates_allowed);
int OPEN_INDEX(Session& session, const std::string& path, BTreeIndex& index, IndexKind kind);
// 1: writes the changed cached nodes, closes the file and forgets its cached nodes. A failed write is the
// index error, and the index stays open with the nodes not written.
int CLOSE_INDEX(BTreeIndex& index);

// 1, or 0 when the text exists and duplicates are not allowed. An equal text goes after the last equal one.
int INSERT_KEY(const IndexKey& key, BTreeIndex& index);
// 1, or 0 when no entry has the key's text and record pointer.
int DELETE_KEY(const IndexKey& key, BTreeIndex& index);
// After an insert or delete the position is before the first key.

// 1 and the entry copied into the key; or 0, positioned on the next greater key as below but copying nothing.
int FIND_KEY(IndexKey& key, BTreeIndex& index);
// As FIND_KEY, but the record pointer must match too; 0 leaves the position after the keys of that text.
int FIND_EXACT_KEY(IndexKey& key, BTreeIndex& index);
// 1 exact, 0 positioned on the next greater key (copied out), -2 at the end.
int FIND_KEY_AT_OR_AFTER(IndexKey& key, BTreeIndex& index);
void REWIND_INDEX(BTreeIndex& index);
// 1 and the next (previous) key, -2 at the end (start).
int GET_NEXT_KEY(IndexKey& key, BTreeIndex& index);
int GET_PREV_KEY(IndexKey& key, BTreeIndex& index);
// 1 and the last key, positioned on it; -2 when the index is empty.
int GET_LAST_KEY(IndexKey& key, BTreeIndex& index);

// The open-index record.
class BTreeIndex {
 public:
  BTreeIndex() = default;
  // With room for fewer nodes at hand, so that tests reach the write-backs with small trees.
  explicit BTreeIndex(std::size_t cache_nodes) : cache_(cache_nodes) {}
  ~BTreeIndex();  // writes what it can of the changed nodes and closes a file still open
  BTreeIndex(const BTreeIndex&) = delete;
  BTreeIndex& operator=(const BTreeIndex&) = delete;

  bool is_open() const { return file_ > 0; }
  const std::string& path() const { return path_; }
  bool duplicates_allowed() const { return duplicates_allowed_; }
  int height() const { return height_; }
  std::uint32_t file_size() const { return file_size_; }
  const BTreeStats& stats() const { return stats_; }

 private:
  friend int CREATE_INDEX(Session&, const std::string&, BTreeIndex&, bool);
  friend int OPEN_INDEX(Session&, const std::string&, BTreeIndex&, bool);
  friend int CLOSE_INDEX(BTreeIndex&);
  friend int INSERT_KEY(const IndexKey&, BTreeIndex&);
  friend int DELETE_KEY(const IndexKey&, BTreeIndex&);
  friend int FIND_KEY(IndexKey&, BTreeIndex&);
  friend int FIND_EXACT_KEY(IndexKey&, BTreeIndex&);
  friend int FIND_KEY_AT_OR_AFTER(IndexKey&, BTreeIndex&);
  friend void REWIND_INDEX(BTreeIndex&);
  friend int GET_NEXT_KEY(IndexKey&, BTreeIndex&);
  friend int GET_PREV_KEY(IndexKey&, BTreeIndex&);
  friend int GET_LAST_KEY(IndexKey&, BTreeIndex&);
  friend class BTreeEdit;

  // Where the index stands: the path from the root, each step a node and the child slot taken there; the
  // last step's index is the entry it stands on.
  struct Step {
    std::uint32_t position;
    int index;
  };
  enum class Place { kBeforeFirst, kOnEntry, kAfterLast };

  void load(Session& session, const std::string& path, dosfs::Handle file, bool duplicates_allowed);
  void release();
  void require_open() const;
  // The index error: a bad node or a failed seek or read; a failed write or a tree that cannot grow. The DOS
  // client's text names the record, by its position in the file, when there is one.
  [[noreturn]] void fail_reading(std::optional<std::uint32_t> position = std::nullopt) const;
  [[noreturn]] void fail_writing(std::optional<std::uint32_t> position = std::nullopt) const;

  // The node at a position and level (0 the root), read and checked on a cache miss; valid until the next call.
  const StoredNode& node_at(std::uint32_t position, int level);
  void read_record(std::uint32_t position, std::span<std::uint8_t> bytes);
  void write_record(std::uint32_t position, std::span<const std::uint8_t> bytes);
  // Nodes in position order, where they are whole neighbours in the file in one write each.
  void write_nodes(std::span<const StoredNode* const> nodes);
  void write_header(const BTreeNodeRecord& root, int height, std::uint32_t free_head);
  // Keeps a node just read or written, first writing back the changed node whose slot it takes (and with
  // a node changed by splits, every such node and a waiting header).
  const StoredNode& keep(const StoredNode& node);
  // Keeps a node a split made or changed, `rank` levels above the leaves, not yet written.
  void keep_split(const StoredNode& node, int rank);
  // A leaf changed in place by `change` (answering whether it changed anything), the only change of its
  // call: the root is written into the header at once, any other leaf is kept changed.
  template <typename Change>
  bool change_leaf(const StoredNode& leaf, Change change);
  // Every changed node (or those changed by splits alone) and a waiting header, lower ranks first; the
  // index error on a failure.
  void write_back(bool splits_only = false);
  void write_back_quietly() noexcept;  // the same, stopping at the first failure
  void forget(std::uint32_t position);   // a node just freed

  bool settle_forward();
  bool settle_backward();
  void push(std::uint32_t position, int index);
  void descend_leftmost(std::uint32_t position, int level);
  void descend_rightmost(std::uint32_t position, int level);
  void seek_first_not_below(std::string_view text);
  bool step_forward();
  bool step_backward();
  bool seek_exact(const IndexKey& key);
  // The node and entry the index stands on.
  std::pair<const StoredNode*, std::size_t> current_entry();
  int copy_current(IndexKey& key);
  void rewind() {
    place_ = Place::kBeforeFirst;
    depth_ = 0;
  }

  Session* session_ = nullptr;
  std::string path_;
  dosfs::Handle file_ = 0;
  bool duplicates_allowed_ = false;
  StoredNode root_;
  bool header_waits_ = false;  // the root changed by splits, not yet written
  std::uint32_t free_head_ = kNoNode;
  int height_ = 1;
  std::uint32_t file_size_ = 0;  // with the nodes splits added that are not yet written

  Place place_ = Place::kBeforeFirst;
  int depth_ = 0;
  std::array<Step, kMaxLevels> steps_{};

  // Recently used nodes: far more than the path from the root and a sibling at every level, so a split or a
  // merge rereads nothing and a random insert into a file of 100,000 keys finds nearly all of its path at
  // hand (8 MiB of node bytes at most; kept only as nodes are read, so a small file takes little). The root
  // is always at hand.
  static constexpr std::size_t kCacheNodes = 16384;
  NodeCache cache_{kCacheNodes};

  BTreeStats stats_;
};

}  // namespace mrv
