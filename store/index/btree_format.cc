#include "store/index/btree_format.h"

#include <algorithm>
#include <cstring>

namespace mrv {

std::string_view IndexKey::key_text() const {
  const void* zero = std::memchr(text, 0, kMaxKeyText);
  std::size_t n = zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - text) : kMaxKeyText;
  return std::string_view(reinterpret_cast<const char*>(text), n);
}

void IndexKey::set_text(std::string_view t) {
  std::memset(text, 0, sizeof text);
  std::memcpy(text, t.data(), std::min(t.size(), kMaxKeyText));
}

int compare_key_texts(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (c != 0) return c < 0 ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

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
  return position >= kHeaderSize && (position - kHeaderSize) % kNodeSize == 0 && position <= file_size &&
         file_size - position >= kNodeSize;
}

std::uint32_t next_node_position(std::uint32_t file_size) {
  if (file_size <= kHeaderSize) return kHeaderSize;
  std::uint32_t nodes = (file_size - kHeaderSize + kNodeSize - 1) / kNodeSize;
  return kHeaderSize + nodes * kNodeSize;
}

namespace {

std::string at(std::uint32_t position) { return "node at " + std::to_string(position) + ": "; }

}  // namespace

ParsedNode parse_node(const BTreeNodeRecord& record, std::uint32_t position, std::uint32_t file_size) {
  const bool is_root = position == 0;
  if (!is_root && record.position != position)
    return {{}, at(position) + "its own position reads " + std::to_string(record.position.get())};
  const std::uint32_t used = record.bytes_used;
  if (used > kEntryArea) return {{}, at(position) + std::to_string(used) + " bytes used, over 502"};
  if (!is_root && used == 0) return {{}, at(position) + "no entries"};

  BTreeNode node;
  node.position = position;
  node.leftmost_child = record.leftmost_child;
  const bool leaf = node.is_leaf();
  auto bad_child = [&](std::uint32_t child) {
    return leaf ? child != kNoNode : !is_node_position(child, file_size);
  };
  if (!leaf && bad_child(node.leftmost_child))
    return {{}, at(position) + "leftmost child " + std::to_string(node.leftmost_child) + " is no node"};

  std::uint32_t offset = 0;
  while (offset < used) {
    if (used - offset < kEntryOverhead)
      return {{}, at(position) + "entry at " + std::to_string(offset) + " runs past the bytes used"};
    BTreeEntryHead head;
    std::memcpy(&head, record.entries + offset, sizeof head);
    const std::uint8_t* text = record.entries + offset + sizeof head;
    const std::size_t room = used - offset - sizeof head;
    const void* zero = std::memchr(text, 0, room);
    if (!zero) return {{}, at(position) + "text of the entry at " + std::to_string(offset) + " has no end"};
    const std::size_t length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - text);
    if (length > kMaxKeyText)
      return {{}, at(position) + "text of the entry at " + std::to_string(offset) + " is over 63 bytes"};
    BTreeEntry e;
    e.right_child = head.right_child;
    e.record = head.record;
    std::memcpy(e.key_fields, head.key_fields, sizeof e.key_fields);
    e.text.assign(reinterpret_cast<const char*>(text), length);
    if (bad_child(e.right_child))
      return {{}, at(position) + "right child " + std::to_string(e.right_child) + " of the entry at " +
                      std::to_string(offset) + (leaf ? " in a leaf" : " is no node")};
    offset += e.size();
    node.entries.push_back(std::move(e));
  }
  return {std::move(node), {}};
}

void encode_node(const BTreeNode& node, BTreeNodeRecord& record) {
  record = BTreeNodeRecord{};
  record.position = node.position;
  record.leftmost_child = node.leftmost_child;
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
