// The engine against a model: a sorted list in which an equal text goes after the equal ones. Seeded random
// inserts, deletes, finds and steps; the index is closed, checked and reopened between phases.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "store/index/btree.h"
#include "tests/btree_support.h"

namespace mrv {
namespace {

using testing::make_key;

struct ModelEntry {
  std::string text;
  std::uint32_t record;
  // Expected back in the last byte of key_fields, which shows that an entry's fields stay with its
  // text; it also tells apart entries equal in text and record.
  std::uint8_t field;
};

// Lengths are drawn from min_length to max_length, both included. The small alphabets make texts
// share beginnings or coincide often.
struct Config {
  const char* name;
  bool duplicates;
  std::size_t min_length, max_length;
  std::string alphabet;
  unsigned seed;
};

void PrintTo(const Config& c, std::ostream* os) { *os << c.name; }

// Holds the expected answers. The fixture moves place by hand beside each engine call, to where
// the index's own place should then be.
class Model {
 public:
  std::vector<ModelEntry> entries;
  int place = -1;  // -1 before the first, entries.size() after the last

  // The first entry not before t, or the size when there is none. The order is that of
  // compare_key_texts, so \x80 comes after the letters.
  std::size_t lower(const std::string& t) const {
    return static_cast<std::size_t>(
        std::lower_bound(entries.begin(), entries.end(), t,
                         [](const ModelEntry& e, const std::string& x) { return compare_key_texts(e.text, x) < 0; }) -
        entries.begin());
  }
  // The first entry after t. For A, A, B and the text A, lower gives 0 and upper 2, so their
  // difference counts the equal entries and is 0 for an absent text.
  std::size_t upper(const std::string& t) const {
    return static_cast<std::size_t>(
        std::upper_bound(entries.begin(), entries.end(), t,
                         [](const std::string& x, const ModelEntry& e) { return compare_key_texts(x, e.text) < 0; }) -
        entries.begin());
  }
  // The place of the first entry of that text and record pointer, or -1.
  int exact(const std::string& t, std::uint32_t record) const {
    // Equal texts stand in order of insertion, not of record, so the whole run may have to be
    // looked through.
    for (std::size_t i = lower(t); i < entries.size() && entries[i].text == t; ++i)
      if (entries[i].record == record) return static_cast<int>(i);
    return -1;
  }
  int size() const { return static_cast<int>(entries.size()); }
};

// Applies each random operation to the index and the model and compares the results at once, so a
// difference shows up at the operation that caused it.
class BTreeModel : public testing::IndexTest, public ::testing::WithParamInterface<Config> {
 protected:
  void SetUp() override {
    duplicates = GetParam().duplicates;
    // A fixed seed repeats the same operations on each run with the same standard library, so a
    // failure can be reproduced.
    random.seed(GetParam().seed);
    create();
  }

  // A text of the model one time in `existing_one_in`, else a new random one.
  std::string random_text(std::size_t existing_one_in = 2) {
    const Config& c = GetParam();
    if (!model.entries.empty() && pick(existing_one_in) == 0) return model.entries[pick(model.entries.size())].text;
    // For lengths 48 to 63 pick(16) gives 0 to 15, so both ends can occur; a minimum of 0 lets
    // empty texts in.
    std::string t(c.min_length + pick(c.max_length - c.min_length + 1), ' ');
    for (char& ch : t) ch = c.alphabet[pick(c.alphabet.size())];
    return t;
  }
  // Gives 0 to n - 1. n must not be 0, as n - 1 would wrap, so callers check for an empty model
  // before picking an entry from it.
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }

  // The key the engine gave against the model's entry at its place.
  void expect_at(const IndexKey& key, int place) {
    // The range is asserted before the model is indexed. A failed ASSERT leaves only this
    // function, so the main loop looks at HasFatalFailure itself.
    ASSERT_GE(place, 0);
    ASSERT_LT(place, model.size());
    const ModelEntry& e = model.entries[static_cast<std::size_t>(place)];
    EXPECT_EQ(key.key_text(), e.text);
    EXPECT_EQ(key.record.get(), e.record);
    EXPECT_EQ(key.key_fields[11], e.field);
  }

  void insert() {
    // A unique index refuses a text it already has, so existing ones are offered only one time in
    // ten and most inserts can still grow the tree.
    std::string text = random_text(duplicates ? 2 : 10);
    auto record = static_cast<std::uint32_t>(1 + pick(40));
    auto field = static_cast<std::uint8_t>(pick(256));
    bool exists = model.lower(text) != model.upper(text);
    int result = INSERT_KEY(make_key(text, record, field), index);
    // Even a refused insert is expected to leave the place before the first key.
    model.place = -1;
    if (!duplicates && exists) {
      EXPECT_EQ(result, 0) << text;
      return;
    }
    EXPECT_EQ(result, 1) << text;
    // Inserting at upper puts the new entry behind its equals, the order in which the engine must
    // return them.
    model.entries.insert(model.entries.begin() + static_cast<std::ptrdiff_t>(model.upper(text)),
                         {text, record, field});
  }

  void erase() {
    std::string text;
    std::uint32_t record;
    // Three times in four an existing entry is chosen, so deletes mostly succeed; the rest try a
    // pair that may be absent, which must return 0.
    if (!model.entries.empty() && pick(4) != 0) {
      const ModelEntry& e = model.entries[pick(model.entries.size())];
      text = e.text;
      record = e.record;
    } else {
      text = random_text();
      record = static_cast<std::uint32_t>(1 + pick(40));
    }
    // Several entries may share both text and record; the first is the one that must go, and a
    // differing field byte would reveal that another went.
    int at = model.exact(text, record);
    EXPECT_EQ(DELETE_KEY(make_key(text, record), index), at >= 0 ? 1 : 0) << text;
    if (at >= 0) model.entries.erase(model.entries.begin() + at);
    model.place = -1;
  }

  void find() {
    std::string text = random_text();
    IndexKey key = make_key(text, 0);
    switch (pick(3)) {
      case 0: {
        const int first = static_cast<int>(model.lower(text));
        const bool found = first < model.size() && model.entries[static_cast<std::size_t>(first)].text == text;
        ASSERT_EQ(FIND_KEY(key, index), found ? 1 : 0) << text;
        if (found) expect_at(key, first);
        // A miss leaves the place on the first larger entry itself. With A and C, a search for B
        // gives place 1; the next key is then the end, and the previous one A.
        model.place = first;
        break;
      }
      case 1: {
        const std::size_t first = model.lower(text), equal = model.upper(text) - first;
        if (equal > 0 && pick(2))
          key.record = model.entries[first + pick(equal)].record;
        else
          key.record = static_cast<std::uint32_t>(1 + pick(40));
        const int at = model.exact(text, key.record);
        ASSERT_EQ(FIND_EXACT_KEY(key, index), at >= 0 ? 1 : 0) << text;
        if (at >= 0) expect_at(key, at);
        // A miss here stops after the whole run of equal texts, unlike FIND_KEY. With A, A, C and
        // an unknown record for A the place is 2, so a step back gives the second A.
        model.place = at >= 0 ? at : static_cast<int>(model.upper(text));
        break;
      }
      default: {
        const int first = static_cast<int>(model.lower(text));
        // Three results are possible: 1 for an equal text, 0 when the next larger key is given
        // instead, and -2 when no key follows.
        int expected = -2;
        if (first < model.size()) expected = model.entries[static_cast<std::size_t>(first)].text == text ? 1 : 0;
        ASSERT_EQ(FIND_KEY_AT_OR_AFTER(key, index), expected) << text;
        if (expected != -2) expect_at(key, first);
        model.place = first;
        break;
      }
    }
  }

  void step() {
    const bool forward = pick(2);
    for (std::size_t n = 1 + pick(5); n > 0; --n) {
      IndexKey key{};
      if (forward) {
        // The place stops at the size however often the end is passed, so a single step back from
        // there gives the last entry. The other direction stops at -1 likewise.
        if (model.place < model.size()) ++model.place;
        const bool end = model.place == model.size();
        ASSERT_EQ(GET_NEXT_KEY(key, index), end ? -2 : 1);
        if (!end) expect_at(key, model.place);
      } else {
        if (model.place >= 0) --model.place;
        const bool start = model.place < 0;
        ASSERT_EQ(GET_PREV_KEY(key, index), start ? -2 : 1);
        if (!start) expect_at(key, model.place);
      }
    }
  }

  void walk_both_ways() {
    IndexKey key{};
    REWIND_INDEX(index);
    for (int i = 0; i < model.size(); ++i) {
      ASSERT_EQ(GET_NEXT_KEY(key, index), 1) << i;
      expect_at(key, i);
    }
    ASSERT_EQ(GET_NEXT_KEY(key, index), -2);
    // The place needs no reset here: in an empty model a step either way gives -2 from both -1 and
    // 0.
    if (model.entries.empty()) {
      EXPECT_EQ(GET_LAST_KEY(key, index), -2);
      return;
    }
    ASSERT_EQ(GET_LAST_KEY(key, index), 1);
    expect_at(key, model.size() - 1);
    for (int i = model.size() - 2; i >= 0; --i) {
      ASSERT_EQ(GET_PREV_KEY(key, index), 1) << i;
      expect_at(key, i);
    }
    ASSERT_EQ(GET_PREV_KEY(key, index), -2);
    model.place = -1;
  }

  std::mt19937 random;
  Model model;
};

TEST_P(BTreeModel, AgreesWithASortedListThroughGrowthAndShrinking) {
  constexpr int kPhases = 8;
  constexpr int kOperationsPerPhase = 450;
  for (int phase = 0; phase < kPhases; ++phase) {
    // Mostly inserts at first, mostly deletes at the end, so the tree grows several levels and shrinks again.
    const std::size_t insert_weight = phase < kPhases / 2 ? 6 : 1;
    for (int op = 0; op < kOperationsPerPhase && !HasFatalFailure(); ++op) {
      // With weight 6, twelve rolls split into 6 inserts, 3 deletes, 2 finds and 1 step; with
      // weight 1, seven rolls hold 1 insert to the same 3 deletes.
      const std::size_t roll = pick(insert_weight + 6);
      if (roll < insert_weight)
        insert();
      else if (roll < insert_weight + 3)
        erase();
      else if (roll < insert_weight + 5)
        find();
      else
        step();
      if (op % 5 == 0) expect_sound_on_disk();
    }
    // After a fatal failure index and model may have parted, so the walk would only add misleading
    // failures.
    ASSERT_FALSE(HasFatalFailure()) << "phase " << phase;
    walk_both_ways();
    expect_sound();
  }
}

// Texts of 48 to 63 bytes make entries of 69 to 84 bytes, so a node holds at most 7 and splits
// come early. ManyEqualTexts has just 1 + 2 + 4 = 7 different texts, so runs of equal ones can
// spread over several nodes.
INSTANTIATE_TEST_SUITE_P(
    Configurations, BTreeModel,
    ::testing::Values(Config{"DuplicatesAnyLength", true, 0, 63, "ABC\x80", 1},
                      Config{"UniqueAnyLength", false, 0, 63, "ABC\x80", 2},
                      Config{"DuplicatesLongTexts", true, 48, 63, "AB", 3},
                      Config{"UniqueShortTexts", false, 0, 6, "ABCDEFGH", 4},
                      Config{"ManyEqualTexts", true, 0, 2, "AB", 5}),
    [](const ::testing::TestParamInfo<Config>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mrv
