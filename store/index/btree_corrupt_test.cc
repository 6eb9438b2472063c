// Damaged index files: each gives the index error (or, where the damage is harmless to the engine, at least
// no crash and no hang), and the checker names it. Run under the sanitizers in CI.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <random>

#include "store/index/btree.h"
#include "tests/btree_support.h"

namespace mrv {
namespace {

// The system's texts as the user sees them.
const std::string kReindex = "Run MRV /X16, RELAYX /X16, and NAMBOX /X16 to reindex data.";
const std::string kReading = "ERROR WHILE READING FILE ";
const std::string kWriting = "ERROR WHILE WRITING FILE ";

using testing::ImageBuilder;
using testing::make_key;
using testing::ordered_text;
using testing::TreeShape;

// Node positions of the base tree: the root over two interior nodes, each over two leaves of two keys.
constexpr std::uint32_t kInteriorA = 518, kLeafA0 = 1030, kLeafA1 = 1542, kInteriorB = 2054, kLeafB1 = 3078;

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
std::uint16_t get16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); }

// Two free nodes appended to the file and put on the free list, the second linking back to the first.
void append_free_loop(Bytes& b) {
  const auto x = static_cast<std::uint32_t>(b.size());
  b.resize(b.size() + 2 * kNodeSize, 0);
  put32(b, x, x + kNodeSize);
  put32(b, x + 6, kFreeMark);
  put32(b, x + kNodeSize, x);
  put32(b, x + kNodeSize + 6, kFreeMark);
  put32(b, 512, x);
}

struct Damage {
  const char* name;
  std::function<void(Bytes&)> apply;
  bool engine_fails;  // false: harmless to the engine, which must only survive it
};

const Damage kDamages[] = {
    {"bytes used over 502", [](Bytes& b) { put16(b, kLeafA0 + 4, 503); }, true},
    {"bytes used ending inside an entry", [](Bytes& b) { put16(b, kLeafA0 + 4, 30); }, true},
    {"a text without its zero",
     [](Bytes& b) { b[kLeafA0 + 10 + get16(b, kLeafA0 + 4) - 1] = 'X'; }, true},
    {"a text of 64 bytes",
     [](Bytes& b) {
       for (std::size_t i = 0; i < 64; ++i) b[kLeafA0 + 30 + i] = 'A';
       b[kLeafA0 + 94] = 0;
       put16(b, kLeafA0 + 4, 85);
     },
     true},
    {"a child outside the file", [](Bytes& b) { put32(b, 6, 518 + 100 * 512); }, true},
    {"a child off a node boundary", [](Bytes& b) { put32(b, 6, 600); }, true},
    {"a child pointing at the header", [](Bytes& b) { put32(b, 6, 0); }, true},
    {"a node that is its own child", [](Bytes& b) { put32(b, kInteriorA + 6, kInteriorA); }, true},
    {"a child on the wrong level", [](Bytes& b) { put32(b, kInteriorA + 6, kInteriorB); }, true},
    {"a height above the leaves' depth", [](Bytes& b) { put16(b, 516, 4); }, true},
    {"a height of 9", [](Bytes& b) { put16(b, 516, 9); }, true},
    {"a height of 0", [](Bytes& b) { put16(b, 516, 0); }, true},
    {"a node whose own position is wrong", [](Bytes& b) { put32(b, kLeafA0, kLeafA1); }, true},
    {"a leaf entry with a right child", [](Bytes& b) { put32(b, kLeafA0 + 10, kLeafA1); }, true},
    {"a node other than the root without entries", [](Bytes& b) { put16(b, kLeafA0 + 4, 0); }, true},
    {"a free list that leads into the tree", [](Bytes& b) { put32(b, 512, kLeafA0); }, true},
    {"a free list in a loop", append_free_loop, true},
    {"a free list head off a node boundary", [](Bytes& b) { put32(b, 512, 600); }, true},
    {"a file shorter than its header", [](Bytes& b) { b.resize(300); }, true},
    {"a file cut inside its last node", [](Bytes& b) { b.resize(kLeafB1 + 100); }, true},
    {"keys out of order", [](Bytes& b) { b[kLeafA0 + 30] = '9'; }, false},
    {"a node reached twice", [](Bytes& b) { put32(b, kInteriorB + 6, kLeafA0); }, false},
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

std::string test_name(const char* text) {
  std::string name;
  for (const char* c = text; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

class DamagedIndex : public testing::IndexTest, public ::testing::WithParamInterface<Damage> {
 protected:
  Bytes base() {
    TreeShape root;
    unsigned n = 0;
    auto leaf = [&] { return TreeShape{{ordered_text(n++, 20), ordered_text(n++, 20)}, {}}; };
    auto interior = [&] {
      TreeShape s;
      s.children.push_back(leaf());
      s.texts.push_back(ordered_text(n++, 20));
      s.children.push_back(leaf());
      return s;
    };
    root.children.push_back(interior());
    root.texts.push_back(ordered_text(n++, 20));
    root.children.push_back(interior());
    keys = n;
    return ImageBuilder().build(root);
  }

  // Everything a client does to an index: open, walk both ways, find, insert until nodes split, delete.
  void exercise() {
    if (OPEN_INDEX(session, path, index, true) != 1) return;
    IndexKey key{};
    REWIND_INDEX(index);
    while (GET_NEXT_KEY(key, index) == 1) {
    }
    GET_LAST_KEY(key, index);
    while (GET_PREV_KEY(key, index) == 1) {
    }
    for (unsigned i = 0; i < keys; ++i) {
      key = make_key(ordered_text(i, 20), i + 1);
      FIND_EXACT_KEY(key, index);
      key = make_key(ordered_text(i, 20), 0);
      FIND_KEY_AT_OR_AFTER(key, index);
    }
    for (unsigned i = 0; i < 40; ++i) INSERT_KEY(make_key(ordered_text(100 + i, 63), 100 + i), index);
    for (unsigned i = 0; i < keys; ++i) DELETE_KEY(make_key(ordered_text(i, 20), i + 1), index);
    CLOSE_INDEX(index);
  }

  unsigned keys = 0;
};

TEST_P(DamagedIndex, GivesTheIndexErrorAndTheCheckerNamesIt) {
  Bytes bytes = base();
  ASSERT_EQ(check_index_image(bytes, true), std::nullopt);
  GetParam().apply(bytes);
  testing::write_host_file(host_path(), bytes);

  EXPECT_NE(check_index_image(bytes, true), std::nullopt);
  EXPECT_NE(check_index_file(host_path(), true), std::nullopt);

  bool failed = false;
  try {
    exercise();
  } catch (const IndexFileError& e) {
    failed = true;
    EXPECT_EQ(e.exit_code, 1);
    const auto* shown = ui.last("message");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->text == kReading + path ||
                shown->text == kWriting + path)
        << shown->text;
    EXPECT_EQ(shown->second_line, kReindex);
  }
  if (GetParam().engine_fails) {
    EXPECT_TRUE(failed);
  }
}

// Random bytes of a sound file changed, a few at a time: the engine and the checker survive every one.
TEST_F(DamagedIndex, RandomDamageNeverCrashesTheEngineOrTheChecker) {
  const Bytes sound = base();
  std::mt19937 random(7);
  for (int round = 0; round < 1000; ++round) {
    Bytes bytes = sound;
    for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n) {
      // Half the time in the fields that steer the engine: a node's first bytes, the header's last.
      const std::size_t node = random() % 7, start = node == 0 ? 0 : kHeaderSize + (node - 1) * kNodeSize;
      std::size_t at = random() % 2 ? start + random() % 40 : random() % bytes.size();
      if (node == 0 && random() % 4 == 0) at = 512 + random() % 6;
      bytes[at] = static_cast<std::uint8_t>(random() % 3 == 0 ? 0xFF : random());
    }
    testing::write_host_file(host_path(), bytes);
    (void)check_index_image(bytes, true);
    try {
      exercise();
    } catch (const IndexFileError&) {
      CLOSE_INDEX(index);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedIndex, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) { return test_name(info.param.name); });

}  // namespace
}  // namespace mrv
