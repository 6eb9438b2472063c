// The bytes of a B-tree index file, shared by every client: a 518-byte header node at 0 (the root, the head
// of the free-node list, the height), then 512-byte nodes at 518 + 512 i, each holding packed entries
// (right child, record pointer, 12 bytes of key fields, zero-terminated text) in key order.
// Parsing checks every node as it comes from a file, so nothing later trusts a byte it has not checked.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/le.h"

namespace mrv {

inline constexpr std::uint32_t kNoNode = 0xFFFFFFFF;    // no child; the end of the free list
inline constexpr std::uint32_t kFreeMark = 0xFFFFFFFE;  // at offset 6 of a freed node
inline constexpr std::uint32_t kNodeSize = 512;
inline constexpr std::uint32_t kHeaderSize = 518;
inline constexpr std::uint32_t kEntryArea = 502;     // bytes of entries a node can hold
inline constexpr std::uint32_t kEntryOverhead = 21;  // an entry is its text length + 21
inline constexpr std::uint32_t kShortNode = 251;     // a node below this many bytes used is short
inline constexpr std::size_t kMaxKeyText = 63;
inline constexpr int kMaxLevels = 8;  // other clients hold a path of 8 levels, so no file may grow a ninth

struct BTreeNodeRecord {
  le32 position;  // the node's own position; in a free node the next free node
  le16 bytes_used;
  le32 leftmost_child;  // kNoNode in a leaf, kFreeMark in a free node
  std::uint8_t entries[kEntryArea];
};
static_assert(sizeof(BTreeNodeRecord) == kNodeSize);
static_assert(offsetof(BTreeNodeRecord, bytes_used) == 4);
static_assert(offsetof(BTreeNodeRecord, leftmost_child) == 6);
static_assert(offsetof(BTreeNodeRecord, entries) == 10);

struct BTreeHeaderRecord {
  BTreeNodeRecord root;  // position 0
  le32 free_head;
  le16 height;  // levels; 1 for a tree that is only its root
};
static_assert(sizeof(BTreeHeaderRecord) == kHeaderSize);
static_assert(offsetof(BTreeHeaderRecord, free_head) == 512);
static_assert(offsetof(BTreeHeaderRecord, height) == 516);

// The fixed part of an entry; the zero-terminated text follows it.
struct BTreeEntryHead {
  le32 right_child;  // the subtree of keys after this one; kNoNode in a leaf
  le32 record;       // the caller's record pointer
  std::uint8_t key_fields[12];
};
static_assert(sizeof(BTreeEntryHead) == 20);
static_assert(offsetof(BTreeEntryHead, record) == 4);
static_assert(offsetof(BTreeEntryHead, key_fields) == 8);

// A key as every operation takes and returns it: the 20 entry bytes and a 64-byte text.
struct IndexKey {
  le32 right_child;
  le32 record;
  std::uint8_t key_fields[12];
  std::uint8_t text[kMaxKeyText + 1];

  std::string_view key_text() const;  // up to the first zero, at most 63 bytes
  void set_text(std::string_view t);  // cut to 63 bytes
};
static_assert(sizeof(IndexKey) == 84);
static_assert(offsetof(IndexKey, key_fields) == 8);
static_assert(offsetof(IndexKey, text) == 20);

// Texts in key order: bytes compared as unsigned values, a text before every longer one it begins. Every
// search compares many texts that share a long beginning, so eight bytes are compared at a time.
inline int compare_key_texts(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) {
      if constexpr (std::endian::native == std::endian::little) {
        x = __builtin_bswap64(x);
        y = __builtin_bswap64(y);
      }
      return x < y ? -1 : 1;
    }
  }
  for (; i < n; ++i) {
    const auto p = static_cast<unsigned char>(a[i]), q = static_cast<unsigned char>(b[i]);
    if (p != q) return p < q ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// A node as the engine works on it.
struct BTreeEntry {
  std::uint32_t right_child = kNoNode;
  std::uint32_t record = 0;
  std::uint8_t key_fields[12] = {};
  std::string text;

  std::uint32_t size() const { return static_cast<std::uint32_t>(text.size()) + kEntryOverhead; }
  static BTreeEntry from_key(const IndexKey& key);
  void to_key(IndexKey& key) const;
};

struct BTreeNode {
  std::uint32_t position = 0;  // 0 for the root
  std::uint32_t leftmost_child = kNoNode;
  std::vector<BTreeEntry> entries;

  bool is_leaf() const { return leftmost_child == kNoNode; }
  std::uint32_t bytes_used() const;
  // The child left of entry `slot` (slot 0 the leftmost child, slot i the right child of entry i - 1).
  std::uint32_t child(std::size_t slot) const {
    return slot == 0 ? leftmost_child : entries[slot - 1].right_child;
  }
};

// Whether a position names a whole node of a file of that size.
bool is_node_position(std::uint32_t position, std::uint32_t file_size);
// The position at which the next node is added to a file of that size.
std::uint32_t next_node_position(std::uint32_t file_size);

// Parses and checks one node: its own position (not for the root), bytes used at most 502, entries that fill
// them exactly with terminated texts of at most 63 bytes, a non-root node not empty, children all absent (a
// leaf) or all whole nodes of the file. The reason when it is bad.
struct ParsedNode {
  std::optional<BTreeNode> node;
  std::string problem;
};
ParsedNode parse_node(const BTreeNodeRecord& record, std::uint32_t position, std::uint32_t file_size);

// The node's bytes; the caller has made sure the entries fit.
void encode_node(const BTreeNode& node, BTreeNodeRecord& record);
void encode_free_node(std::uint32_t next_free, BTreeNodeRecord& record);

// An empty tree: no entries, no child, no free node, height 1.
BTreeHeaderRecord empty_header();

}  // namespace mrv
