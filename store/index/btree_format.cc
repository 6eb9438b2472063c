/*
 * Turns index nodes and keys from one form into another: the file's packed bytes, the BTreeNode
 * the engine edits, and the fixed-size IndexKey callers pass. A node read from a file goes through
 * parse_node, and one going out through encode_node or encode_free_node. The position functions
 * rest on the same layout, a 518-byte header followed by 512-byte nodes.
 */
#include "store/index/btree_format.h"

#include "store/index/btree_stored_node.h"

#include <algorithm>
#include <cstring>

namespace mrv {

std::string_view IndexKey::key_text() const {
  // Only the first 63 of the 64 bytes are searched, so a text with no zero still gives a bounded
  // result.
  const void* zero = std::memchr(text, 0, kMaxKeyText);
  std::size_t n = zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - text) : kMaxKeyText;
  return std::string_view(reinterpret_cast<const char*>(text), n);
}

void IndexKey::set_text(std::string_view t) {
  // Clearing first supplies the terminator and removes the tail of a longer earlier text. For the
  // same reason t must not view this key's own text.
  std::memset(text, 0, sizeof text);
  std::memcpy(text, t.data(), std::min(t.size(), kMaxKeyText));
}

// The key's right_child is not taken over; the entry starts with kNoNode.
BTreeEntry BTreeEntry::from_key(const IndexKey& key) {
  BTreeEntry e;
  e.record = key.record;
  std::memcpy(e.key_fields, key.key_fields, sizeof e.key_fields);
  e.text = std::string(key.key_text());
  return e;
}

void BTreeEntry::to_key(IndexKey& key) const {
  key.right_child = right_child;
  key.record = record;
  std::memcpy(key.key_fields, key_fields, sizeof key_fields);
  key.set_text(text);
}

std::uint32_t BTreeNode::bytes_used() const {
  std::uint32_t used = 0;
  for (const auto& e : entries) used += e.size();
  return used;
}

bool is_node_position(std::uint32_t position, std::uint32_t file_size) {
  // The test against file_size comes before the subtraction, which would otherwise wrap. In a file
  // of 1542 bytes 1030 passes with exactly 512 bytes left, while 1542 fails with none.
  return position >= kHeaderSize && (position - kHeaderSize) % kNodeSize == 0 && position <= file_size &&
         file_size - position >= kNodeSize;
}

std::uint32_t next_node_position(std::uint32_t file_size) {
  if (file_size <= kHeaderSize) return kHeaderSize;
  // Rounds up, so a partial node at the end is stepped over: 1100 bytes give (582 + 511) / 512 = 2
  // nodes and position 1542.
  std::uint32_t nodes = (file_size - kHeaderSize + kNodeSize - 1) / kNodeSize;
  return kHeaderSize + nodes * kNodeSize;
}

ParsedNode parse_node(const BTreeNodeRecord& record, std::uint32_t position, std::uint32_t file_size) {
  StoredNode stored;
  std::string problem = stored.check(record, position, file_size);
  if (!problem.empty()) return {{}, std::move(problem)};
  return {stored.decode(), {}};
}

void encode_node(const BTreeNode& node, BTreeNodeRecord& record) {
  record = BTreeNodeRecord{};
  record.position = node.position;
  record.leftmost_child = node.leftmost_child;
  // Texts "AB" and "C" take 23 and 22 bytes, so their entries start at 0 and 23 and the offset
  // ends at 45.
  std::uint32_t offset = 0;
  for (const auto& e : node.entries) {
    BTreeEntryHead head;
    head.right_child = e.right_child;
    head.record = e.record;
    std::memcpy(head.key_fields, e.key_fields, sizeof head.key_fields);
    std::memcpy(record.entries + offset, &head, sizeof head);
    std::memcpy(record.entries + offset + sizeof head, e.text.data(), e.text.size());
    offset += e.size();  // the text's zero is already there
  }
  record.bytes_used = static_cast<std::uint16_t>(offset);
}

void encode_free_node(std::uint32_t next_free, BTreeNodeRecord& record) {
  record = BTreeNodeRecord{};
  record.position = next_free;
  record.leftmost_child = kFreeMark;
}

BTreeHeaderRecord empty_header() {
  BTreeHeaderRecord h{};
  h.root.leftmost_child = kNoNode;
  h.free_head = kNoNode;
  h.height = 1;
  return h;
}

}  // namespace mrv
