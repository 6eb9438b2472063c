// A B-tree node kept in its file form, checked once as it comes from the file: the 512 bytes themselves and
// where each entry starts. Finds and walks compare key texts straight from those bytes, and nothing reads an
// entry the check has not bounded. The bytes are held as they would be written back: the node's own
// position in its field and zeros after the bytes used, so a node written unchanged gives the same bytes as
// one decoded and encoded again.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "store/index/btree_format.h"

namespace mrv {

inline constexpr std::size_t kMaxEntries = kEntryArea / kEntryOverhead;  // of empty texts
inline constexpr std::size_t kMaxEntrySize = kEntryOverhead + kMaxKeyText;

class StoredNode {
 public:
  std::uint32_t position() const { return position_; }
  std::uint32_t leftmost_child() const { return leftmost_; }
  bool is_leaf() const { return leftmost_ == kNoNode; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  std::uint32_t bytes_used() const { return starts_[count_]; }
  const BTreeNodeRecord& record() const { return record_; }

  std::string_view text(std::size_t i) const {
    return std::string_view(reinterpret_cast<const char*>(entry(i) + sizeof(BTreeEntryHead)),
                            starts_[i + 1] - starts_[i] - kEntryOverhead);
  }
  std::uint32_t record_pointer(std::size_t i) const { return load32(entry(i) + 4); }
  std::uint32_t right_child(std::size_t i) const { return load32(entry(i)); }
  // The child left of entry `slot` (slot 0 the leftmost child, slot i the right child of entry i - 1).
  std::uint32_t child(std::size_t slot) const { return slot == 0 ? leftmost_ : right_child(slot - 1); }

  // Searches of the entries, in key order: the first whose text is not below `text`, the first after it.
  std::size_t first_not_below(std::string_view text) const { return search(text, 0); }
  std::size_t first_after(std::string_view text) const { return search(text, 1); }

  void copy_to(std::size_t i, IndexKey& key) const;
  BTreeNode decode() const;

  // Checks the record as parse_node does and keeps it; the reason when it is bad, nothing otherwise.
  std::string check(const BTreeNodeRecord& record, std::uint32_t position, std::uint32_t file_size);
  // A node the engine built; the caller has made sure the entries fit.
  void assign(const BTreeNode& node);
  // Edits of a leaf in place. Inserting puts the key's record pointer, fields and text before entry `i`, or
  // answers false, changing nothing, when it does not fit.
  bool insert_leaf_entry(std::size_t i, const IndexKey& key);
  // The same for an entry in its file form (head, text, zero), into any node.
  bool insert_entry(std::size_t i, std::span<const std::uint8_t> entry);
  void erase_entry(std::size_t i);
  // Splits the node as if `entry` stood before entry i, as an overfull node is split: the entry at the last
  // boundary at or before half the bytes plus 4 moves up, copied into `up` with the new node `right` (at
  // `right_position`) as its right child; the entries after it go to `right`, whose leftmost child is the
  // moving entry's former right child, and this node keeps those before it. Answers the size of `up`.
  std::size_t split_with(std::size_t i, std::span<const std::uint8_t> entry, std::uint32_t right_position,
                         StoredNode& right, std::span<std::uint8_t, kMaxEntrySize> up);
  // A leaf entry in its file form: the key's record pointer, fields and text; answers its size.
  static std::size_t leaf_entry(const IndexKey& key, std::span<std::uint8_t, kMaxEntrySize> out);
  std::uint32_t entry_size(std::size_t i) const { return starts_[i + 1] - starts_[i]; }

 private:
  const std::uint8_t* entry(std::size_t i) const { return record_.entries + starts_[i]; }
  // Takes the entries bytes[starts[0], starts[count]) of another buffer, starts[] giving where each begins.
  void set_entries(std::uint32_t position, std::uint32_t leftmost, const std::uint8_t* bytes,
                   const std::uint16_t* starts, std::size_t count);
  static std::uint32_t load32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
  }
  // The first entry whose text compares at least `order` above `text` (0: not below it, 1: after it).
  std::size_t search(std::string_view text, int order) const {
    std::size_t low = 0, high = count_;
    while (low < high) {
      const std::size_t middle = (low + high) / 2;
      if (compare_key_texts(this->text(middle), text) < order)
        low = middle + 1;
      else
        high = middle;
    }
    return low;
  }

  BTreeNodeRecord record_{};
  std::uint32_t position_ = 0;
  std::uint32_t leftmost_ = kNoNode;
  std::uint8_t count_ = 0;
  std::array<std::uint16_t, kMaxEntries + 1> starts_{};
};

}  // namespace mrv
