/*
 * Tests the node kept in file form against the decoded form, and the cache that holds such nodes.
 * The node tests make the same edit twice, once in place and once on a decoded node that is then
 * encoded, and compare whole records, so stray bytes after the entries count as a difference too.
 * The cache tests use small caches and nodes whose text is their own number, which shows which
 * node a slot really holds.
 */
#include "store/index/btree_stored_node.h"

#include <gtest/gtest.h>

#include "store/index/btree_node_cache.h"
#include "tests/btree_support.h"

namespace mrv {
namespace {

using testing::make_key;

// The second node after the header, at 518 + 512 = 1030, in a file with room for four. Being other
// than 0, the position makes the rules for non-root nodes apply.
constexpr std::uint32_t kPosition = kHeaderSize + kNodeSize;
constexpr std::uint32_t kFileSize = kHeaderSize + 4 * kNodeSize;

BTreeNode leaf_of(const std::vector<std::string>& texts) {
  BTreeNode node;
  node.position = texts.empty() ? 0 : kPosition;  // only the root may be empty
  for (std::size_t i = 0; i < texts.size(); ++i)
    node.entries.push_back(BTreeEntry::from_key(make_key(texts[i], 10 + static_cast<std::uint32_t>(i), 7)));
  return node;
}

// Goes through check rather than assign, so the tests start from a node as it comes from the file.
StoredNode stored_of(const BTreeNode& node) {
  BTreeNodeRecord record;
  encode_node(node, record);
  StoredNode stored;
  EXPECT_EQ(stored.check(record, node.position, kFileSize), "");
  return stored;
}

std::vector<std::uint8_t> bytes_of(const BTreeNodeRecord& record) {
  auto b = record_bytes(record);
  return {b.begin(), b.end()};
}
std::vector<std::uint8_t> encoded(const BTreeNode& node) {
  BTreeNodeRecord record;
  encode_node(node, record);
  return bytes_of(record);
}

// Leaves of no entry, of empty and of longest texts, and one a single short entry from full.
const std::vector<std::vector<std::string>> kLeaves = {
    {}, {""}, {"B", "D", "F"}, {std::string(63, 'M'), std::string(63, 'N')},
    {std::string(63, 'A'), std::string(63, 'B'), std::string(63, 'C'), std::string(63, 'D'), std::string(63, 'E'),
     std::string(50, 'F')},
};

TEST(StoredNode, EditsInPlaceWriteWhatDecodingEditingAndEncodingWould) {
  for (const auto& texts : kLeaves) {
    const BTreeNode node = leaf_of(texts);
    const StoredNode stored = stored_of(node);
    ASSERT_EQ(stored.size(), texts.size());
    // Runs one past the last entry, so that appending is tried as well.
    for (std::size_t i = 0; i <= texts.size(); ++i) {
      for (const std::string& text : {std::string(), std::string("C"), std::string(63, 'Z')}) {
        const IndexKey key = make_key(text, 99, 3);
        BTreeNode expected = node;
        expected.entries.insert(expected.entries.begin() + static_cast<std::ptrdiff_t>(i), BTreeEntry::from_key(key));
        StoredNode edited = stored;
        // False just for the last leaf: it uses 5 * 84 + 71 = 491 bytes, and even an empty text,
        // at 21, would make 512.
        const bool fits = expected.bytes_used() <= kEntryArea;
        ASSERT_EQ(edited.insert_leaf_entry(i, key), fits) << texts.size() << " " << i;
        // A refused insert must leave the bytes as they were, not half moved.
        EXPECT_EQ(bytes_of(edited.record()), fits ? encoded(expected) : bytes_of(stored.record()));
        if (fits) {
          EXPECT_EQ(edited.text(i), text);
        }
      }
      if (i == texts.size()) break;
      BTreeNode expected = node;
      expected.entries.erase(expected.entries.begin() + static_cast<std::ptrdiff_t>(i));
      StoredNode edited = stored;
      edited.erase_entry(i);
      EXPECT_EQ(bytes_of(edited.record()), encoded(expected));
      EXPECT_EQ(edited.bytes_used(), expected.bytes_used());
    }
  }
}

TEST(StoredNode, KeepsARecordAsItWouldBeWrittenBack) {
  // A root may hold anything in its position field and after its bytes used; rewriting it clears both.
  BTreeNodeRecord record;
  encode_node(leaf_of({"AB", "CD"}), record);
  // Accepted only because the record is checked as the root; at another position this mismatch
  // would be refused.
  record.position = 0x12345678;
  record.entries[kEntryArea - 1] = 0xEE;
  StoredNode stored;
  ASSERT_EQ(stored.check(record, 0, kFileSize), "");
  ParsedNode parsed = parse_node(record, 0, kFileSize);
  ASSERT_TRUE(parsed.node);
  EXPECT_EQ(bytes_of(stored.record()), encoded(*parsed.node));
  EXPECT_EQ(stored.text(1), "CD");
  // leaf_of numbers its record pointers from 10, so the second entry has 11.
  EXPECT_EQ(stored.record_pointer(1), 11u);
}

// Uses assign, so no file size limits the number. Node 0 here is the first node after the header,
// at 518, not the root.
StoredNode node_at(std::uint32_t number) {
  BTreeNode node = leaf_of({std::to_string(number)});
  node.position = kHeaderSize + number * kNodeSize;
  StoredNode stored;
  stored.assign(node);
  return stored;
}

// Three slots: a find counts as a use, so after looking up 0 the next new node pushes out 1. A
// forgotten node leaves a free slot, which is filled before another node is pushed out.
TEST(NodeCache, ReplacesTheLeastRecentlyUsedAndForgetsAFreedNode) {
  NodeCache cache(3);
  for (std::uint32_t n : {0u, 1u, 2u}) cache.put(node_at(n));
  ASSERT_NE(cache.find(node_at(0).position()), nullptr);  // 1 is now the least recent
  cache.put(node_at(3));
  EXPECT_EQ(cache.find(node_at(1).position()), nullptr);
  for (std::uint32_t n : {0u, 2u, 3u}) {
    const StoredNode* kept = cache.find(node_at(n).position());
    ASSERT_NE(kept, nullptr) << n;
    EXPECT_EQ(kept->text(0), std::to_string(n));
  }
  cache.forget(node_at(2).position());
  EXPECT_EQ(cache.find(node_at(2).position()), nullptr);
  cache.put(node_at(5));  // takes the forgotten one's place, so nothing else goes
  EXPECT_NE(cache.find(node_at(0).position()), nullptr);
  EXPECT_NE(cache.find(node_at(3).position()), nullptr);
  EXPECT_EQ(cache.find(kHeaderSize + 100 * kNodeSize), nullptr);  // past every node kept
}

// Follows the order a caller has to keep: ask for the changed victim, write it, mark it written,
// then put the new node. Putting without that throws and leaves the old node in place.
TEST(NodeCache, NamesAChangedNodeBeforeItsSlotIsReusedAndForgetsItWhenFreed) {
  NodeCache cache(2);
  cache.put(node_at(0));
  cache.put(node_at(1));
  cache.mark_changed(node_at(0).position());  // the least recent, and changed
  EXPECT_EQ(cache.changed_victim(node_at(1).position()), nullptr);  // kept already: no slot is taken
  const StoredNode* victim = cache.changed_victim(node_at(2).position());
  ASSERT_NE(victim, nullptr);
  EXPECT_EQ(victim->position(), node_at(0).position());
  EXPECT_THROW(cache.put(node_at(2)), std::logic_error);  // never replaced unwritten
  EXPECT_NE(cache.find(node_at(0).position()), nullptr);
  ASSERT_EQ(cache.changed_nodes().size(), 1u);

  cache.mark_written(node_at(0).position());
  EXPECT_TRUE(cache.changed_nodes().empty());
  cache.mark_changed(node_at(1).position());
  // Forgetting drops the changed mark with the node, so a freed node is not written later.
  cache.forget(node_at(1).position());
  EXPECT_EQ(cache.changed_count(), 0u);
}

}  // namespace
}  // namespace mrv
