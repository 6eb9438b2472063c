/*
 * Tests the index engine through its public calls, on files made by the fixture or built as ready
 * images of a chosen tree shape. Many tests act on the open index, close it, and then read the
 * file's bytes at fixed offsets or check the whole file; the close comes first because a changed
 * leaf may still be waiting in memory. They cover the file format, key order and result codes,
 * splits up to the height limit, rebalancing after deletes, and failures, where the text shown to
 * the user is compared as well.
 */
#include "store/index/btree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>

#include "store/index/btree_raw_file.h"
#include "tests/btree_support.h"

namespace mrv {
namespace {

// The system's texts as the user sees them.
const std::string kReindex = "Run MRV /X16, RELAYX /X16, and NAMBOX /X16 to reindex data.";
const std::string kOpenClose = "ERROR - CANNOT OPEN/CLOSE FILE:";
const std::string kReading = "ERROR WHILE READING FILE ";
const std::string kWriting = "ERROR WHILE WRITING FILE ";
// Fills the first line alone, with the path on the second; the open/close and write texts above
// have the path joined to them.
const std::string kCannotAccess = " ERROR: Cannot access file ";

using testing::ImageBuilder;
using testing::make_key;
using testing::ordered_text;
using testing::TreeShape;

// Only the top byte needs the cast: bytes are promoted to int, and one of 0x80 or more shifted by
// 24 would not fit its positive range.
std::uint32_t le32_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t le16_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// The positions on the free list, from its head.
std::vector<std::uint32_t> free_list(const std::vector<std::uint8_t>& b) {
  std::vector<std::uint32_t> out;
  // The list's head stands at 512, and each free node's first four bytes give the next one. The
  // size bound ends the walk when the links form a ring.
  for (std::uint32_t p = le32_at(b, 512); p != kNoNode && out.size() < b.size() / kNodeSize; p = le32_at(b, p))
    out.push_back(p);
  return out;
}

// `first` continues an earlier sequence: texts(1, 60, 6) is the one key that follows texts(6, 60).
std::vector<std::string> texts(unsigned count, std::size_t length, unsigned first = 0) {
  std::vector<std::string> out;
  for (unsigned i = 0; i < count; ++i) out.push_back(ordered_text(first + i, length));
  return out;
}

class BTreeFile : public testing::IndexTest {};

TEST_F(BTreeFile, AnEmptyIndexIsItsHeaderNode) {
  create();
  ASSERT_EQ(CLOSE_INDEX(index), 1);
  auto b = file_bytes();
  // A root node of 512 bytes, then the free list's head (4) and the height (2).
  ASSERT_EQ(b.size(), 518u);
  EXPECT_EQ(le32_at(b, 0), 0u);        // the root's position
  EXPECT_EQ(le16_at(b, 4), 0u);        // no bytes used
  EXPECT_EQ(le32_at(b, 6), kNoNode);   // no leftmost child
  EXPECT_EQ(le32_at(b, 512), kNoNode); // no free node
  EXPECT_EQ(le16_at(b, 516), 1u);      // height 1
}

TEST_F(BTreeFile, AnEntryIsItsChildPointerFieldsAndTerminatedText) {
  create();
  IndexKey key = make_key("AB", 0x11223344, 0x5A);
  ASSERT_EQ(INSERT_KEY(key, index), 1);
  ASSERT_EQ(CLOSE_INDEX(index), 1);
  auto b = file_bytes();
  // 4 for the child, 4 for the record pointer, 12 for the fields, 2 letters and the zero. Entries
  // begin at byte 10, so the text begins at 10 + 20 = 30.
  EXPECT_EQ(le16_at(b, 4), 23u);
  EXPECT_EQ(le32_at(b, 10), kNoNode);
  EXPECT_EQ(le32_at(b, 14), 0x11223344u);
  for (std::size_t i = 18; i < 30; ++i) EXPECT_EQ(b[i], 0x5A) << i;
  EXPECT_EQ(b[30], 'A');
  EXPECT_EQ(b[31], 'B');
  EXPECT_EQ(b[32], 0);
}

// The edge cases that the format's description names, one scenario a row.
TEST_F(BTreeFile, EdgeCasesOfTheFormat) {
  struct Case {
    const char* name;
    std::function<void(BTreeFile&)> run;
  };
  const Case cases[] = {
      {"an empty index gives -2 to the first step after a rewind",
       [](BTreeFile& t) {
         IndexKey key{};
         REWIND_INDEX(t.index);
         EXPECT_EQ(GET_NEXT_KEY(key, t.index), -2);
         EXPECT_EQ(GET_PREV_KEY(key, t.index), -2);
         EXPECT_EQ(GET_LAST_KEY(key, t.index), -2);
       }},
      {"equal texts with pointers 7, 3 and 9 are each found exactly and stepped over in that order",
       [](BTreeFile& t) {
         // Equal texts keep the order they were inserted in, not that of their pointers.
         for (std::uint32_t r : {7u, 3u, 9u}) ASSERT_EQ(INSERT_KEY(make_key("SMITH", r), t.index), 1);
         for (std::uint32_t r : {7u, 3u, 9u}) {
           IndexKey key = make_key("SMITH", r);
           EXPECT_EQ(FIND_EXACT_KEY(key, t.index), 1) << r;
           EXPECT_EQ(key.record.get(), r);
         }
         // Pointer 0 belongs to none of the three: FIND_KEY goes by the text and stops at the
         // first of the equal ones, while FIND_EXACT_KEY above needs the pointer too.
         IndexKey key = make_key("SMITH", 0);
         ASSERT_EQ(FIND_KEY(key, t.index), 1);
         EXPECT_EQ(key.record.get(), 7u);
         ASSERT_EQ(GET_NEXT_KEY(key, t.index), 1);
         EXPECT_EQ(key.record.get(), 3u);
         ASSERT_EQ(GET_NEXT_KEY(key, t.index), 1);
         EXPECT_EQ(key.record.get(), 9u);
         EXPECT_EQ(GET_NEXT_KEY(key, t.index), -2);
       }},
      {"six 60-character keys fit in the root, the seventh splits it",
       [](BTreeFile& t) {
         // A 60-character key takes 81 bytes, so six make 486 of the 502 and a seventh would make
         // 567.
         t.insert_all(texts(6, 60));
         EXPECT_EQ(t.index.height(), 1);
         EXPECT_EQ(t.index.file_size(), 518u);
         t.insert_all(texts(1, 60, 6), 7);
         EXPECT_EQ(t.index.height(), 2);
         // The root keeps its place at position 0, so splitting it takes two new nodes, one for
         // each half.
         EXPECT_EQ(t.index.file_size(), 518u + 2 * 512);
       }},
      {"deleting every key of a three-level tree leaves an empty root, height 1, every node freed",
       [](BTreeFile& t) {
         auto all = texts(60, 60);
         t.insert_all(all);
         ASSERT_EQ(t.index.height(), 3);
         // insert_all gives record pointers counting from 1, and a delete has to name the same
         // one.
         std::uint32_t record = 1;
         for (const auto& text : all) ASSERT_EQ(DELETE_KEY(make_key(text, record++), t.index), 1) << text;
         ASSERT_EQ(CLOSE_INDEX(t.index), 1);
         auto b = t.file_bytes();
         EXPECT_EQ(le16_at(b, 4), 0u);
         EXPECT_EQ(le32_at(b, 6), kNoNode);
         EXPECT_EQ(le16_at(b, 516), 1u);
         // As many free nodes as the file has nodes after its 518-byte header, so none is lost by
         // the merges.
         EXPECT_EQ(free_list(b).size(), (b.size() - 518) / 512);
         for (std::uint32_t p : free_list(b)) EXPECT_EQ(le32_at(b, p + 6), kFreeMark) << p;
         EXPECT_EQ(check_index_image(b, true), std::nullopt);
         // Opened again because the loop below checks and closes the index after each row.
         ASSERT_EQ(OPEN_INDEX(t.session, t.path, t.index, true), 1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts on a newly created index and must leave it open.
    create();
    c.run(*this);
    expect_sound();
    ASSERT_EQ(CLOSE_INDEX(index), 1);
  }
}

TEST_F(BTreeFile, FreedNodesAreReusedLastFirstBeforeTheFileGrows) {
  create();
  insert_all(texts(7, 60));  // a root over two leaves
  // The fourth key stands in the root with three in each leaf. Taking one away leaves 2 + 1 + 3 =
  // 6 keys, 486 bytes, which fit in a single node.
  ASSERT_EQ(index.file_size(), 518u + 2 * 512);
  // The leaves merge into the first, and the root, left without entries, takes its place.
  ASSERT_EQ(DELETE_KEY(make_key(ordered_text(0, 60), 1), index), 1);
  EXPECT_EQ(index.height(), 1);
  ASSERT_EQ(CLOSE_INDEX(index), 1);
  auto b = file_bytes();
  // Freed nodes are put at the head, so the one freed last, 518, comes first and points to 1030.
  ASSERT_EQ(free_list(b), (std::vector<std::uint32_t>{518, 1030}));
  EXPECT_EQ(le32_at(b, 518), 1030u);
  EXPECT_EQ(le32_at(b, 1030), kNoNode);
  EXPECT_EQ(le32_at(b, 518 + 6), kFreeMark);
  EXPECT_EQ(le32_at(b, 1030 + 6), kFreeMark);

  ASSERT_EQ(OPEN_INDEX(session, path, index, duplicates), 1);
  // The six keys left in the root use 486 bytes, so the seventh overfills it again.
  insert_all({ordered_text(0, 60)}, 1);  // the root splits again, into the freed nodes
  EXPECT_EQ(index.height(), 2);
  ASSERT_EQ(CLOSE_INDEX(index), 1);
  b = file_bytes();
  EXPECT_EQ(b.size(), 518u + 2 * 512);
  EXPECT_TRUE(free_list(b).empty());
  EXPECT_EQ(le32_at(b, 6), 518u);  // the left half went to the node freed last
}

TEST_F(BTreeFile, WithoutDuplicatesAnExistingTextIsRefusedAndNothingWritten) {
  // Must be set before create(), which opens the index with this rule.
  duplicates = false;
  create();
  insert_all({"JONES", "SMITH"});
  auto writes = index.stats().node_writes;
  // The pointer differs from that of the stored key, which shows that the text alone decides.
  EXPECT_EQ(INSERT_KEY(make_key("SMITH", 99), index), 0);
  EXPECT_EQ(index.stats().node_writes, writes);
  EXPECT_EQ(texts_forward(), (std::vector<std::string>{"JONES", "SMITH"}));
}

TEST_F(BTreeFile, DeleteNeedsTextAndRecordPointer) {
  create();
  insert_all({"SMITH"}, 5);
  // Right text with a wrong pointer, then a wrong text with the right pointer: 0 means that
  // nothing matched and nothing was removed.
  EXPECT_EQ(DELETE_KEY(make_key("SMITH", 6), index), 0);
  EXPECT_EQ(DELETE_KEY(make_key("SMYTH", 5), index), 0);
  EXPECT_EQ(DELETE_KEY(make_key("SMITH", 5), index), 1);
  EXPECT_TRUE(texts_forward().empty());
}

TEST_F(BTreeFile, FindAtOrAfterGivesTheNextGreaterKeyAndMinusTwoAtTheEnd) {
  create();
  insert_all({"B", "D"});
  IndexKey key = make_key("C", 0);
  // 1 stands for the text itself, 0 for a greater key given in its place, and -2 for no key at or
  // after it.
  EXPECT_EQ(FIND_KEY_AT_OR_AFTER(key, index), 0);
  EXPECT_EQ(key.key_text(), "D");
  key = make_key("D", 0);
  EXPECT_EQ(FIND_KEY_AT_OR_AFTER(key, index), 1);
  key = make_key("E", 0);
  EXPECT_EQ(FIND_KEY_AT_OR_AFTER(key, index), -2);
  // A search that ran off the end leaves the place after the last key, so one step back gives D.
  ASSERT_EQ(GET_PREV_KEY(key, index), 1);
  EXPECT_EQ(key.key_text(), "D");
  key = make_key("", 0);
  EXPECT_EQ(FIND_KEY_AT_OR_AFTER(key, index), 0);
  EXPECT_EQ(key.key_text(), "B");
}

TEST_F(BTreeFile, TextsCompareAsUnsignedBytesAndAPrefixComesFirst) {
  create();
  // The literal is in two parts because A is a hex digit and would be read into the escape.
  // Compared as a signed byte, 0x82 would be negative and sort before the letters.
  insert_all({"\x82" "A", "AB", "A", ""});
  EXPECT_EQ(texts_forward(), (std::vector<std::string>{"", "A", "AB", "\x82" "A"}));
}

TEST_F(BTreeFile, AKeyTextWithoutItsZeroCountsAs63Bytes) {
  create();
  IndexKey key = make_key("", 1);
  // Fills the whole field, so no zero marks the end and the length limit has to stop the reading.
  std::memset(key.text, 'A', sizeof key.text);
  ASSERT_EQ(INSERT_KEY(key, index), 1);
  EXPECT_EQ(texts_forward(), std::vector<std::string>{std::string(63, 'A')});
}

TEST_F(BTreeFile, EveryKindOfIndexOpensWithItsDuplicatesRule) {
  create();
  ASSERT_EQ(CLOSE_INDEX(index), 1);
  // The same file is opened as each kind in turn, so the duplicates rule comes from the kind asked
  // for and not from the file.
  for (const auto& kind : kIndexKinds) {
    ASSERT_EQ(OPEN_INDEX(session, path, index, kind.kind), 1);
    EXPECT_EQ(index.duplicates_allowed(), kind.duplicates_allowed);
    ASSERT_EQ(CLOSE_INDEX(index), 1);
  }
}

TEST_F(BTreeFile, TheWalkerGivesEveryKeyInOrderWithItsPointerAndFields) {
  create();
  // Inserted against the key order, so the order seen below comes from the tree.
  ASSERT_EQ(INSERT_KEY(make_key("JONES", 2, 0x11), index), 1);
  ASSERT_EQ(INSERT_KEY(make_key("ADAMS", 1, 0x22), index), 1);
  ASSERT_EQ(CLOSE_INDEX(index), 1);
  std::vector<IndexFileKey> keys;
  EXPECT_EQ(walk_index_file(path, [&](const IndexFileKey& k) { keys.push_back(k); }), std::nullopt);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].text, "ADAMS");
  EXPECT_EQ(keys[0].record, 1u);
  // The last of the twelve field bytes, so a copy that stopped short would show.
  EXPECT_EQ(keys[0].key_fields[11], 0x22);
  EXPECT_EQ(keys[1].text, "JONES");
  // A file that cannot be opened is reported in the returned text, with DOS error 2, file not
  // found.
  EXPECT_EQ(walk_index_file(dir.path() + "\\NONE.IDX", [](const IndexFileKey&) {}),
            "cannot open " + dir.path() + "\\NONE.IDX: DOS error 2");
}

// A tree of 63-character keys of height 8 whose rightmost path is full, so that one more key at the end
// splits every level.
class NinthLevel : public testing::IndexTest {
 protected:
  // Builds child, separator, child in key order while next_ counts up, so once the tree is built
  // ordered_text(next_, 63) lies after each key in it. A 63-character entry takes 84 bytes: five
  // make 420 and a sixth would make 504, over the 502, so five is full. Only the last child of a
  // full node is full; the others get one entry each, which keeps the tree small.
  TreeShape shape(int height, bool full) {
    TreeShape s;
    const int entries = full ? 5 : 1;
    for (int i = 0; i <= entries; ++i) {
      if (height > 1) s.children.push_back(shape(height - 1, full && i == entries));
      if (i < entries) s.texts.push_back(ordered_text(next_++, 63));
    }
    return s;
  }
  unsigned next_ = 0;
};

TEST_F(NinthLevel, AnInsertThatWouldNeedANinthLevelIsRefusedAndWritesNothing) {
  install(ImageBuilder().build(shape(8, true)));
  ASSERT_EQ(index.height(), 8);
  const auto before = file_bytes();
  // Caught by hand rather than with EXPECT_THROW, to look at the exit code.
  try {
    INSERT_KEY(make_key(ordered_text(next_, 63), 1), index);
    FAIL() << "the insert was not refused";
  } catch (const IndexFileError& e) {
    EXPECT_EQ(e.exit_code, 1);
  }
  const auto* shown = ui.last("message");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->text, kWriting + path);
  EXPECT_EQ(shown->second_line, kReindex);
  // The index stays open after the refusal, and closing it must not bring out any half-made
  // change: the file has to equal the bytes taken before the insert.
  ASSERT_EQ(CLOSE_INDEX(index), 1);
  EXPECT_EQ(file_bytes(), before);
  EXPECT_EQ(check_index_file(host_path(), true), std::nullopt);
}

TEST_F(NinthLevel, AnInsertBelowAFullRootStillSplitsUpToIt) {
  // One level lower than above: all seven levels split and the new root makes the eighth, the
  // greatest height accepted.
  install(ImageBuilder().build(shape(7, true)));
  ASSERT_EQ(INSERT_KEY(make_key(ordered_text(next_, 63), 1), index), 1);
  EXPECT_EQ(index.height(), 8);
  expect_sound();
}

// Deletes in a two-level tree: short separators in the root, 63-character keys in the leaves.
class DeleteRebalance : public testing::IndexTest {
 protected:
  // Leaf i holds leaf_sizes[i] keys; the keys in order are kept in `keys` (record pointer = place + 1).
  void install_tree(const std::vector<int>& leaf_sizes) {
    // Lays the keys down in order, leaf, separator, leaf, so a key's place in `keys` also gives
    // its record pointer.
    TreeShape root;
    for (std::size_t i = 0; i < leaf_sizes.size(); ++i) {
      TreeShape leaf;
      for (int k = 0; k < leaf_sizes[i]; ++k) leaf.texts.push_back(next(63));
      root.children.push_back(leaf);
      if (i + 1 < leaf_sizes.size()) root.texts.push_back(next(6));
    }
    install(ImageBuilder().build(root));
  }
  std::string next(std::size_t length) {
    keys.push_back(ordered_text(static_cast<unsigned>(keys.size()), length));
    return keys.back();
  }
  // Deletes the key at that place in order and expects a sound tree of the others.
  void delete_place(std::size_t place) {
    // The pointer is worked out from the place as installed. The erase below shifts the later
    // places, so a second call on the same tree would ask for wrong pointers after the first
    // deleted place.
    ASSERT_EQ(DELETE_KEY(make_key(keys[place], static_cast<std::uint32_t>(place + 1)), index), 1);
    keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(place));
    expect_sound();
    EXPECT_EQ(texts_forward(), keys);
  }
  std::vector<std::string> keys;
};

TEST_F(DeleteRebalance, ASuccessorTooLongForTheParentSplitsIt) {
  // Taking out one separator and putting the successor in its place gives 486 - 27 + 84 = 543
  // bytes, over the 502, so the root has to split.
  install_tree(std::vector<int>(19, 2));  // 18 separators of 27 bytes: 486 bytes in the root
  delete_place(2);  // the first separator; its successor has 84 bytes
  EXPECT_EQ(index.height(), 3);
}

TEST_F(DeleteRebalance, AnEntryMovedUpFromTheNeighbourSplitsAParentItOverfills) {
  std::vector<int> sizes(19, 2);
  // With one key left in the first leaf, a merge would need 84 + 27 + 5 * 84 = 531 bytes. Four
  // keys in the neighbour would make 447 and the leaves would merge instead.
  sizes[1] = 5;  // too full to merge with a short first leaf
  install_tree(sizes);
  delete_place(0);  // the first leaf is short and takes the neighbour's first key
  EXPECT_EQ(index.height(), 3);
}

TEST_F(DeleteRebalance, TheLastChildTakesTheLeftNeighboursLastEntry) {
  // Places 0 and 1 are the first leaf, 2 a separator, 3 to 7 the middle leaf, 8 a separator, 9 and
  // 10 the last leaf. So keys[7] is the key expected to move up.
  install_tree({2, 5, 2});
  const std::string neighbours_last = keys[7];
  delete_place(keys.size() - 1);
  EXPECT_EQ(index.height(), 2);
  ASSERT_EQ(CLOSE_INDEX(index), 1);
  auto b = file_bytes();
  const std::size_t root_end = 10 + le16_at(b, 4);
  // The root's last entry ends at root_end, and its 63 characters and zero are the last 64 bytes;
  // the string is read up to that zero.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[root_end - 64])), neighbours_last);
}

class BTreeErrors : public testing::IndexTest {};

TEST_F(BTreeErrors, OpeningAMissingFileShowsCannotAccessAndReturnsZero) {
  // Nothing was created, so the path is missing. Unlike a failed create, this answers 0 and does
  // not throw.
  EXPECT_EQ(OPEN_INDEX(session, path, index, true), 0);
  const auto* shown = ui.last("message");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->text, kCannotAccess);
  EXPECT_EQ(shown->second_line, path);
  EXPECT_FALSE(index.is_open());
}

TEST_F(BTreeErrors, CreatingInAMissingDirectoryIsTheIndexError) {
  const std::string bad = dir.path() + "\\NONE\\TEST.IDX";
  try {
    CREATE_INDEX(session, bad, index, true);
    FAIL() << "created";
  } catch (const IndexFileError& e) {
    EXPECT_EQ(e.exit_code, 1);
  }
  EXPECT_EQ(ui.last("message")->text, kOpenClose + bad);
}

TEST_F(BTreeErrors, AFailedWriteIsTheIndexErrorWithTheReindexAdvice) {
  create();
  // Makes the first write fail. The only node is the root, which is written during the insert, so
  // the error comes from INSERT_KEY and not from the close.
  dosfs::set_faults({.fail_write_at = 1});
  EXPECT_THROW(INSERT_KEY(make_key("SMITH", 1), index), IndexFileError);
  dosfs::clear_faults();
  EXPECT_EQ(ui.last("message")->text, kWriting + path);
  EXPECT_EQ(ui.last("message")->second_line, kReindex);
}

// A key that fits a leaf below the root changes only that leaf, which reaches the file later.
class LeafWriteBack : public testing::IndexTest {
 protected:
  LeafWriteBack() = default;
  explicit LeafWriteBack(std::size_t cache_nodes) : IndexTest(cache_nodes) {}
  // Each test here starts with the index open and one changed leaf not yet in the file. The short
  // key adds 20 + 7 + 1 = 28 bytes to a leaf of three 81-byte entries, far from a split.
  void SetUp() override {
    create();
    insert_all(texts(7, 60));  // a root over two leaves with room for a short key
    ASSERT_EQ(index.height(), 2);
    ASSERT_EQ(INSERT_KEY(make_key("000001+", 99), index), 1);
  }
  // Needs the index closed on entry and leaves it closed. Opening it afresh makes the key come
  // from the file and not from nodes kept in memory.
  void expect_key_in_file() {
    ASSERT_EQ(OPEN_INDEX(session, path, index, duplicates), 1);
    IndexKey key = make_key("000001+", 99);
    EXPECT_EQ(FIND_EXACT_KEY(key, index), 1);
    ASSERT_EQ(CLOSE_INDEX(index), 1);
    EXPECT_EQ(check_index_file(host_path(), duplicates), std::nullopt);
  }
};

TEST_F(LeafWriteBack, AFailedWriteAtCloseIsTheIndexErrorAndKeepsTheLeafForTheNextClose) {
  expect_sound_on_disk();
  dosfs::set_faults({.fail_write_at = 1});
  EXPECT_THROW(CLOSE_INDEX(index), IndexFileError);
  dosfs::clear_faults();
  EXPECT_EQ(ui.last("message")->text, kWriting + path);
  // The failed close must not drop the index, or the changed leaf would be lost with it; the
  // second close writes that leaf.
  ASSERT_TRUE(index.is_open());
  ASSERT_EQ(CLOSE_INDEX(index), 1);
  expect_key_in_file();
}

TEST_F(LeafWriteBack, AnOpenIndexGoingAwayWritesItsChangedLeaves) {
  ASSERT_EQ(CLOSE_INDEX(index), 1);
  {
    // The inner scope ends the index's life without a CLOSE_INDEX. The count of 0 writes shows
    // that the new key was still in memory at that point.
    BTreeIndex other;
    ASSERT_EQ(OPEN_INDEX(session, path, other, duplicates), 1);
    ASSERT_EQ(INSERT_KEY(make_key("000004+", 98), other), 1);
    ASSERT_EQ(other.stats().node_writes, 0u);
  }
  expect_key_in_file();
  ASSERT_EQ(OPEN_INDEX(session, path, index, duplicates), 1);
  IndexKey key = make_key("000004+", 98);
  EXPECT_EQ(FIND_EXACT_KEY(key, index), 1);
}

class LeafWriteBackSmallCache : public LeafWriteBack {
 protected:
  LeafWriteBackSmallCache() : LeafWriteBack(4096) {}
};

TEST_F(LeafWriteBackSmallCache, ATreeLargerThanTheCacheWritesChangedLeavesBeforeTheirSlotsAreReused) {
  // Numbers from 10 up keep clear of the 0 to 6 used in SetUp. The fixed seed makes the order
  // repeatable.
  std::vector<unsigned> order(16000);
  std::iota(order.begin(), order.end(), 10u);
  std::shuffle(order.begin(), order.end(), std::mt19937(11));
  for (unsigned n : order) ASSERT_EQ(INSERT_KEY(make_key(ordered_text(n, 63), n), index), 1);
  // Guards the test itself: with fewer nodes than slots, none would be reused and the rest would
  // prove nothing.
  ASSERT_GT(index.file_size(), 518u + 4096 * 512);  // more nodes than the cache keeps
  expect_sound_on_disk();
  for (unsigned n : order) {
    IndexKey key = make_key(ordered_text(n, 63), n);
    ASSERT_EQ(FIND_EXACT_KEY(key, index), 1) << n;
  }
  expect_sound();
  // The 8 are the seven keys and the short one from SetUp.
  EXPECT_EQ(texts_forward().size(), order.size() + 8);
}

TEST_F(BTreeErrors, CreateWhenMissingLeavesAnotherClientsKeysAndMakesAMissingIndexEmpty) {
  create();
  ASSERT_EQ(INSERT_KEY(make_key("SMITH", 1), index), 1);
  ASSERT_EQ(CLOSE_INDEX(index), 1);
  // Answers true for an index that is already there, and the find below shows that it was not
  // emptied.
  EXPECT_TRUE(create_index_when_missing(path));
  ASSERT_EQ(OPEN_INDEX(session, path, index, true), 1);
  IndexKey key = make_key("SMITH", 1);
  EXPECT_EQ(FIND_KEY(key, index), 1);
  ASSERT_EQ(CLOSE_INDEX(index), 1);

  const std::string fresh = dir.path() + "\\FRESH.IDX";
  EXPECT_TRUE(create_index_when_missing(fresh));
  ASSERT_EQ(OPEN_INDEX(session, fresh, index, true), 1);
  IndexKey last{};
  // -2 from the last-key call means that the new index holds no key.
  EXPECT_EQ(GET_LAST_KEY(last, index), -2);
  ASSERT_EQ(CLOSE_INDEX(index), 1);
}

TEST_F(BTreeErrors, TheDosClientsTextNamesTheRecordByItsPositionInTheFile) {
  create();
  // Set after create(), so it changes the error text only. The number added is the node's byte
  // position, 0 for the root.
  session.flavour = ClientFlavour::kDos;
  dosfs::set_faults({.fail_write_at = 1});
  EXPECT_THROW(INSERT_KEY(make_key("SMITH", 1), index), IndexFileError);
  dosfs::clear_faults();
  EXPECT_EQ(ui.last("message")->text, kWriting + path + " record 0");  // the header node
  EXPECT_EQ(ui.last("message")->second_line, kReindex);
}

TEST_F(BTreeErrors, AHeldFileIsTriedTwoHundredTimesMoreThenNotOpened) {
  create();
  // The index from create() is still open and holds the file, so each try is refused: one and 200
  // more.
  RawCall held = OPEN_FILE_RETRY(session, path, dosfs::kReadWrite | dosfs::kDenyAll);
  ASSERT_FALSE(held.ok());
  EXPECT_EQ(held.error, dosfs::kAccessDenied);
  EXPECT_EQ(held.attempts, 201);
  ASSERT_EQ(CLOSE_INDEX(index), 1);

  RawCall missing = OPEN_FILE_RETRY(session, dir.path() + "\\NONE.IDX", dosfs::kReadWrite);
  EXPECT_EQ(missing.error, dosfs::kFileNotFound);
  // Only access denied is worth waiting for, so a missing file fails on the first try.
  EXPECT_EQ(missing.attempts, 1);
}

}  // namespace
}  // namespace mrv
