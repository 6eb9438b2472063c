/*
 * Keeps a B-tree node as its file bytes plus a table of where each entry starts. A node comes in
 * through check, from the file, or assign, from memory, and is then edited in place. Each edit
 * changes the bytes, the table, the count and the record's byte total together, since the
 * accessors read through the table without testing it again. The table's place count_ holds the
 * end of the last entry, which is also the bytes used.
 */
#include "store/index/btree_stored_node.h"

#include <stdexcept>

namespace mrv {

namespace {

std::string at(std::uint32_t position) { return "node at " + std::to_string(position) + ": "; }

}  // namespace

// Members change only after the last test, so a refused record leaves the node as it was. The
// root, at position 0, is excused from two tests: its position field may hold anything and it may
// be empty.
std::string StoredNode::check(const BTreeNodeRecord& record, std::uint32_t position, std::uint32_t file_size) {
  const bool is_root = position == 0;
  if (!is_root && record.position != position)
    return at(position) + "its own position reads " + std::to_string(record.position.get());
  const std::uint32_t used = record.bytes_used;
  if (used > kEntryArea) return at(position) + std::to_string(used) + " bytes used, over 502";
  if (!is_root && used == 0) return at(position) + "no entries";

  const std::uint32_t leftmost = record.leftmost_child;
  const bool leaf = leftmost == kNoNode;
  // The leftmost child decides the kind of node: in a leaf each right child must be kNoNode as
  // well, in an inner node each must be a node position within the file.
  auto bad_child = [&](std::uint32_t child) {
    return leaf ? child != kNoNode : !is_node_position(child, file_size);
  };
  if (!leaf && bad_child(leftmost)) return at(position) + "leftmost child " + std::to_string(leftmost) + " is no node";

  std::array<std::uint16_t, kMaxEntries + 1> starts{};
  std::size_t count = 0;
  std::uint32_t offset = 0;
  while (offset < used) {
    // The smallest entry is a 20-byte head and a zero. This test leaves memchr at least one byte
    // to look at and holds the count to 502 / 21 = 23, which `starts` has room for.
    if (used - offset < kEntryOverhead)
      return at(position) + "entry at " + std::to_string(offset) + " runs past the bytes used";
    const std::uint8_t* head = record.entries + offset;
    const std::uint8_t* text = head + sizeof(BTreeEntryHead);
    const std::size_t room = used - offset - sizeof(BTreeEntryHead);
    const void* zero = std::memchr(text, 0, room);
    if (!zero) return at(position) + "text of the entry at " + std::to_string(offset) + " has no end";
    const std::size_t length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - text);
    if (length > kMaxKeyText)
      return at(position) + "text of the entry at " + std::to_string(offset) + " is over 63 bytes";
    const std::uint32_t right = load32(head);
    if (bad_child(right))
      return at(position) + "right child " + std::to_string(right) + " of the entry at " + std::to_string(offset) +
             (leaf ? " in a leaf" : " is no node");
    starts[count++] = static_cast<std::uint16_t>(offset);
    offset += static_cast<std::uint32_t>(length) + kEntryOverhead;
  }
  starts[count] = static_cast<std::uint16_t>(used);

  record_ = BTreeNodeRecord{};
  record_.position = position;
  record_.bytes_used = static_cast<std::uint16_t>(used);
  record_.leftmost_child = leftmost;
  std::memcpy(record_.entries, record.entries, used);
  position_ = position;
  leftmost_ = leftmost;
  count_ = static_cast<std::uint8_t>(count);
  starts_ = starts;
  return {};
}

void StoredNode::assign(const BTreeNode& node) {
  encode_node(node, record_);
  position_ = node.position;
  leftmost_ = node.leftmost_child;
  count_ = static_cast<std::uint8_t>(node.entries.size());
  std::uint32_t offset = 0;
  for (std::size_t i = 0; i < node.entries.size(); ++i) {
    starts_[i] = static_cast<std::uint16_t>(offset);
    offset += node.entries[i].size();
  }
  starts_[count_] = static_cast<std::uint16_t>(offset);
}

// The zero is put in here because the text view does not count one: a two-letter text gives 20 + 2
// + 1 = 23 bytes.
std::size_t StoredNode::leaf_entry(const IndexKey& key, std::span<std::uint8_t, kMaxEntrySize> out) {
  const std::string_view text = key.key_text();
  BTreeEntryHead head;
  head.right_child = kNoNode;
  head.record = key.record;
  std::memcpy(head.key_fields, key.key_fields, sizeof head.key_fields);
  std::memcpy(out.data(), &head, sizeof head);
  std::memcpy(out.data() + sizeof head, text.data(), text.size());
  out[sizeof head + text.size()] = 0;
  return text.size() + kEntryOverhead;
}

bool StoredNode::insert_leaf_entry(std::size_t i, const IndexKey& key) {
  std::array<std::uint8_t, kMaxEntrySize> entry;
  return insert_entry(i, std::span(entry).first(leaf_entry(key, entry)));
}

// At i == count_ nothing moves and the entry is appended. `entry` must not lie in this node's own
// bytes, which shift before it is copied.
bool StoredNode::insert_entry(std::size_t i, std::span<const std::uint8_t> entry) {
  const auto size = static_cast<std::uint32_t>(entry.size());
  const std::uint32_t used = bytes_used();
  if (used + size > kEntryArea) return false;
  std::uint8_t* at = record_.entries + starts_[i];
  std::memmove(at + size, at, used - starts_[i]);
  std::memcpy(at, entry.data(), size);
  // Runs from the end down so that each start is read before it is overwritten: 0, 22, 44 with 23
  // bytes put in at i = 1 becomes 0, 22, 45, 67.
  for (std::size_t j = count_ + 1; j > i; --j) starts_[j] = static_cast<std::uint16_t>(starts_[j - 1] + size);
  ++count_;
  record_.bytes_used = static_cast<std::uint16_t>(used + size);
  return true;
}

// The record is cleared before the copy, so `bytes` must be another buffer. Taking starts[0] off
// makes the table count from the new first entry: 324, 405, 486, 567 becomes 0, 81, 162, 243.
void StoredNode::set_entries(std::uint32_t position, std::uint32_t leftmost, const std::uint8_t* bytes,
                             const std::uint16_t* starts, std::size_t count) {
  const std::uint32_t used = starts[count] - starts[0];
  if (used > kEntryArea) throw std::logic_error("B-tree split left a node over its bytes");
  record_ = BTreeNodeRecord{};
  record_.position = position;
  record_.leftmost_child = leftmost;
  record_.bytes_used = static_cast<std::uint16_t>(used);
  std::memcpy(record_.entries, bytes + starts[0], used);
  position_ = position;
  leftmost_ = leftmost;
  count_ = static_cast<std::uint8_t>(count);
  for (std::size_t j = 0; j <= count; ++j) starts_[j] = static_cast<std::uint16_t>(starts[j] - starts[0]);
}

// Works from a joined copy, so `entry` may lie in the buffer `up`, which is written later. When
// `entry` does overfill the node, both halves get at least one entry.
std::size_t StoredNode::split_with(std::size_t i, std::span<const std::uint8_t> entry, std::uint32_t right_position,
                                   StoredNode& right, std::span<std::uint8_t, kMaxEntrySize> up) {
  // All the entries with the new one, in one buffer.
  std::array<std::uint8_t, kEntryArea + kMaxEntrySize> all;
  std::array<std::uint16_t, kMaxEntries + 2> at;
  const std::uint32_t used = bytes_used();
  const auto size = static_cast<std::uint32_t>(entry.size());
  std::memcpy(all.data(), record_.entries, starts_[i]);
  std::memcpy(all.data() + starts_[i], entry.data(), size);
  std::memcpy(all.data() + starts_[i] + size, record_.entries + starts_[i], used - starts_[i]);
  const std::size_t count = count_ + 1u;
  for (std::size_t j = 0; j <= i; ++j) at[j] = starts_[j];
  for (std::size_t j = i + 1; j <= count; ++j) at[j] = static_cast<std::uint16_t>(starts_[j - 1] + size);

  // Six entries of 81 bytes and a seventh make 567, so the limit is 287. Starts 0, 81, 162 and 243
  // are within it and 324 is not, so m is 3: three entries stay, one moves up, three go right.
  const std::uint32_t limit = (used + size) / 2 + 4;
  std::size_t m = 0;
  while (m + 1 < count && at[m + 1] <= limit) ++m;  // at[m + 1] is the bytes of the entries before m + 1

  const std::size_t up_size = at[m + 1] - at[m];
  std::memcpy(up.data(), all.data() + at[m], up_size);
  // Read before the head is overwritten below, or the child between the moving entry and the next
  // one would be lost.
  const std::uint32_t up_right = load32(up.data());
  BTreeEntryHead head;
  std::memcpy(&head, up.data(), sizeof head);
  head.right_child = right_position;
  std::memcpy(up.data(), &head, sizeof head);

  right.set_entries(right_position, up_right, all.data(), at.data() + m + 1, count - m - 1);
  set_entries(position_, leftmost_, all.data(), at.data(), m);
  return up_size;
}

// The entry's right child goes with it. The table is walked upward, each start being read before
// it is replaced: 0, 22, 45, 67 without entry 1 becomes 0, 22, 44.
void StoredNode::erase_entry(std::size_t i) {
  const std::uint32_t size = entry_size(i);
  const std::uint32_t used = bytes_used();
  std::uint8_t* at = record_.entries + starts_[i];
  std::memmove(at, at + size, used - starts_[i + 1]);
  std::memset(record_.entries + used - size, 0, size);  // zeros after the bytes used, as written
  for (std::size_t j = i; j < count_; ++j) starts_[j] = static_cast<std::uint16_t>(starts_[j + 1] - size);
  --count_;
  record_.bytes_used = static_cast<std::uint16_t>(used - size);
}

// Depends on IndexKey beginning with the same 20 bytes in the same order as BTreeEntryHead; a
// field moved in just one of them would land in the wrong place.
void StoredNode::copy_to(std::size_t i, IndexKey& key) const {
  std::memcpy(static_cast<void*>(&key), entry(i), sizeof(BTreeEntryHead));  // right child, record, fields
  key.set_text(text(i));
}

BTreeNode StoredNode::decode() const {
  BTreeNode node;
  node.position = position_;
  node.leftmost_child = leftmost_;
  node.entries.resize(count_);
  for (std::size_t i = 0; i < count_; ++i) {
    BTreeEntry& e = node.entries[i];
    e.right_child = right_child(i);
    e.record = record_pointer(i);
    std::memcpy(e.key_fields, entry(i) + offsetof(BTreeEntryHead, key_fields), sizeof e.key_fields);
    e.text.assign(text(i));
  }
  return node;
}

}  // namespace mrv
