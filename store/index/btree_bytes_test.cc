// The bytes an index file holds after a long run of inserts (with deletes among them, or without), pinned by
// their digest: the engine may change how it works on nodes, never what it writes.
#include <gtest/gtest.h>

#include <random>

#include "tests/btree_support.h"

namespace mrv {
namespace {

using testing::make_key;

// Each byte is xored in before the multiplication, which wraps modulo 2^64, so the result depends
// on the order of the bytes too.
std::uint64_t digest(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

struct BytesRun {
  const char* name;
  bool duplicates;
  // Both ends are inclusive and shortest must not exceed longest: 20 and 63 give 20 + random() %
  // 44, so 20 to 63.
  std::size_t shortest, longest;
  unsigned seed;
  std::uint64_t expected;
  bool deletes = true;
};

class IndexBytes : public testing::IndexTest, public ::testing::WithParamInterface<BytesRun> {};

TEST_P(IndexBytes, StayAsTheyWereWrittenBefore) {
  const BytesRun& run = GetParam();
  duplicates = run.duplicates;
  create();
  // The standard fixes this generator's sequence, and draws are reduced with % rather than a
  // library distribution, so a seed gives the same keys everywhere. Adding, dropping or reordering
  // a draw changes the file and its digest.
  std::mt19937 random(run.seed);
  std::vector<IndexKey> in;
  auto text = [&] {
    std::string t(run.shortest + random() % (run.longest - run.shortest + 1), 'A');
    for (char& c : t) c = static_cast<char>('A' + random() % 4);
    return t;
  };
  for (std::uint32_t record = 1; record <= 3000; ++record) {
    if (run.deletes && !in.empty() && random() % 3 == 0) {
      const std::size_t at = random() % in.size();
      ASSERT_EQ(DELETE_KEY(in[at], index), 1);
      in.erase(in.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
      IndexKey key = make_key(text(), record, static_cast<std::uint8_t>(record));
      // A key refused as a duplicate is not remembered, so each key in the list is in the index
      // and its delete must return 1.
      if (INSERT_KEY(key, index) == 1) in.push_back(key);
    }
  }
  // Changed nodes may still wait in the cache, so the file is digested only after the close.
  ASSERT_EQ(CLOSE_INDEX(index), 1);
  EXPECT_EQ(digest(file_bytes()), run.expected);
}

INSTANTIATE_TEST_SUITE_P(Runs, IndexBytes,
                         ::testing::Values(BytesRun{"DuplicatesAnyLength", true, 0, 63, 1, 14331300851994562924ull},
                                           BytesRun{"UniqueLong", false, 20, 63, 2, 11786960042001078087ull},
                                           BytesRun{"ShortTexts", true, 0, 5, 3, 6825588654768090780ull},
                                           BytesRun{"InsertsOnlyUniqueLong", false, 20, 63, 4, 2274687719298469695ull, false},
                                           BytesRun{"InsertsOnlyDuplicatesShort", true, 0, 8, 5, 4156501188059588418ull, false}),
                         [](const ::testing::TestParamInfo<BytesRun>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mrv
