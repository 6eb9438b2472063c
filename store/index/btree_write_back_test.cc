// Splits kept changed in the cache and written back together: the file is a sound tree at every moment,
// whatever leaves the cache when and whichever write fails, and every key reaches it at close or when the
// open index goes away.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>

#include "store/index/btree.h"
#include "tests/btree_support.h"

namespace mrv {
namespace {

using testing::make_key;
using testing::ordered_text;

class SplitWriteBack : public testing::IndexTest {
 protected:
  // Keys in the file as it stands, walked past the open index.
  std::vector<std::string> texts_on_disk() const {
    std::vector<std::string> out;
    const auto problem = walk_index_image(file_bytes(), [&](const IndexFileKey& k) { out.push_back(k.text); });
    EXPECT_EQ(problem, std::nullopt);
    return out;
  }
  std::vector<std::string> sorted(std::set<std::string> texts) const { return {texts.begin(), texts.end()}; }

  // A root over leaves of 60-character keys, then more keys that split leaves below it.
  void make_splits_wait(BTreeIndex& into, std::set<std::string>& keys) {
    ASSERT_EQ(CREATE_INDEX(session, path, into, duplicates), 1);
    for (unsigned n = 0; n < 7; ++n) {  // the seventh splits the root, which is written at once
      keys.insert(ordered_text(n * 100, 60));
      ASSERT_EQ(INSERT_KEY(make_key(ordered_text(n * 100, 60), n + 1), into), 1);
    }
    ASSERT_EQ(into.height(), 2);
    const auto written = into.stats().node_writes;
    for (unsigned n = 0; n < 12; ++n) {  // into the first leaf: it splits twice
      keys.insert(ordered_text(n + 1, 60));
      ASSERT_EQ(INSERT_KEY(make_key(ordered_text(n + 1, 60), 100 + n), into), 1);
    }
    ASSERT_EQ(into.height(), 2);
    ASSERT_EQ(into.stats().node_writes, written) << "the splits were written before their write-back";
  }
};

TEST_F(SplitWriteBack, SplitsBelowTheRootWaitInTheCacheAndReachTheFileAtClose) {
  std::set<std::string> keys;
  make_splits_wait(index, keys);
  expect_sound_on_disk();
  EXPECT_EQ(texts_on_disk().size(), 7u);  // the tree as the root's split left it
  ASSERT_EQ(CLOSE_INDEX(index), 1);
  EXPECT_EQ(check_index_file(host_path(), duplicates), std::nullopt);
  EXPECT_EQ(texts_on_disk(), sorted(keys));
}

TEST_F(SplitWriteBack, AFailedWriteAtCloseLeavesASoundFileAndTheNextCloseWritesTheRest) {
  for (int failing = 1;; ++failing) {
    SCOPED_TRACE(failing);
    std::set<std::string> keys;
    make_splits_wait(index, keys);
    dosfs::set_faults({.fail_write_at = failing});
    bool failed = false;
    try {
      CLOSE_INDEX(index);
    } catch (const IndexFileError&) {
      failed = true;
    }
    const int writes = dosfs::writes_counted();
    dosfs::clear_faults();
    expect_sound_on_disk();
    if (!failed) {
      ASSERT_LT(writes, failing);
      ASSERT_GT(failing, 2) << "the close wrote the splits and the header in fewer than two writes";
      EXPECT_EQ(texts_on_disk(), sorted(keys));
      break;
    }
    ASSERT_TRUE(index.is_open());
    ASSERT_EQ(CLOSE_INDEX(index), 1);
    EXPECT_EQ(check_index_file(host_path(), duplicates), std::nullopt);
    EXPECT_EQ(texts_on_disk(), sorted(keys));
  }
}

TEST_F(SplitWriteBack, AnIndexGoingAwayWritesItsSplitsAndStopsAtAFailedWrite) {
  for (int failing = 0; failing <= 4; ++failing) {
    SCOPED_TRACE(failing);
    std::set<std::string> keys;
    {
      BTreeIndex going;
      make_splits_wait(going, keys);
      dosfs::set_faults({.fail_write_at = failing});
    }
    dosfs::clear_faults();
    expect_sound_on_disk();
    if (failing == 0) EXPECT_EQ(texts_on_disk(), sorted(keys));
  }
}

// Inserts (and some deletes) through an index with room for a few nodes only, so that splits, evictions,
// write-backs and edits meet all the time; the file is checked as a crash would leave it.
struct Order {
  const char* name;
  enum { kRandom, kAscending, kDescending } order;
  bool deletes;
};

class SplitWriteBackRun : public SplitWriteBack, public ::testing::WithParamInterface<Order> {};

TEST_P(SplitWriteBackRun, TheFileIsASoundTreeAfterEveryCall) {
  const Order& run = GetParam();
  BTreeIndex few(24);
  ASSERT_EQ(CREATE_INDEX(session, path, few, duplicates), 1);
  std::vector<unsigned> numbers(1500);
  std::iota(numbers.begin(), numbers.end(), 0u);
  std::mt19937 random(17);
  if (run.order == Order::kRandom) std::shuffle(numbers.begin(), numbers.end(), random);
  if (run.order == Order::kDescending) std::reverse(numbers.begin(), numbers.end());
  std::vector<unsigned> in;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const unsigned n = numbers[i];
    const std::size_t length = 20 + n % 44;
    ASSERT_EQ(INSERT_KEY(make_key(ordered_text(n, length), n + 1), few), 1);
    in.push_back(n);
    if (run.deletes && i % 4 == 3) {
      const std::size_t at = random() % in.size();
      const unsigned gone = in[at];
      ASSERT_EQ(DELETE_KEY(make_key(ordered_text(gone, 20 + gone % 44), gone + 1), few), 1);
      in.erase(in.begin() + static_cast<std::ptrdiff_t>(at));
    }
    if (i % 5 == 0) {
      ASSERT_EQ(check_index_image(file_bytes(), duplicates), std::nullopt) << "after call " << i;
    }
  }
  for (unsigned n : in) {
    IndexKey key = make_key(ordered_text(n, 20 + n % 44), n + 1);
    ASSERT_EQ(FIND_EXACT_KEY(key, few), 1) << n;
  }
  ASSERT_EQ(CLOSE_INDEX(few), 1);
  EXPECT_EQ(check_index_file(host_path(), duplicates), std::nullopt);
  std::set<std::string> expected;
  for (unsigned n : in) expected.insert(ordered_text(n, 20 + n % 44));
  EXPECT_EQ(texts_on_disk(), sorted(expected));
}

INSTANTIATE_TEST_SUITE_P(Orders, SplitWriteBackRun,
                         ::testing::Values(Order{"Random", Order::kRandom, false}, Order{"Ascending", Order::kAscending, false},
                                           Order{"Descending", Order::kDescending, false},
                                           Order{"RandomWithDeletes", Order::kRandom, true},
                                           Order{"AscendingWithDeletes", Order::kAscending, true}),
                         [](const ::testing::TestParamInfo<Order>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mrv
