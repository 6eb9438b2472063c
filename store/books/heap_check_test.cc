/*
 * Runs check_text_heap on a small heap of four blocks, two of them free: first sound, then with a
 * link that the checker tolerates, then with one damage at a time made in the file itself. Each
 * case in the table names its damage and a piece of the message that the first fault must contain.
 */
#include "store/books/heap_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "store/books/text_heap.h"
#include "tests/book_builder.h"
#include "tests/heap_bytes.h"
#include "tests/temp_dir.h"

namespace mrv {
namespace {

class HeapCheck : public ::testing::Test {
 public:
  void SetUp() override {
    session.retry.pause = {};
    testing::write_empty_heap(session, kUser);
    a = store(100);
    b = store(200);
    c = store(300);
    d = store(50);
    FREE_TEXT_AT(session, kUser, c);
    FREE_TEXT_AT(session, kUser, a);  // the list: c (300), a (100)
  }
  std::uint32_t store(std::uint32_t block_size) {
    // A block is a 16-byte header, the text and one byte more, so store(100) writes 83 bytes of
    // text: 16 + 83 + 1 = 100.
    const std::vector<std::uint8_t> text(block_size - 17, 't');
    return STORE_TEXT(session, kUser, text).value();
  }
  testing::HeapBytes heap() {
    return testing::HeapBytes(dosfs::host_path(BUILD_DATA_PATH(session, kTextHeap, kUser)).value);
  }
  void change(std::uint32_t offset, const std::function<void(TextBlockHeader&)>& edit) {
    TextBlockHeader h = heap().header_at(offset);
    edit(h);
    heap().set_header(offset, h);
  }

  static constexpr int kUser = 12;
  testing::TempDir dir;
  ScriptedUi ui;
  FixedClock clock{{}};
  // Made from the three members before it, so it must stay declared after them.
  Session session = make_session({dir.path(), ui, clock});
  std::uint32_t a = 0, b = 0, c = 0, d = 0;
};

TEST_F(HeapCheck, ASoundHeapHasNoFaults) { EXPECT_EQ(check_text_heap(session, kUser), std::vector<std::string>{}); }

TEST_F(HeapCheck, ABlockThatAStoppedFreeLinkedIntoTheListIsNoFault) {
  change(b, [&](TextBlockHeader& h) { h.next = a; });  // b's free stopped before the list led to it
  EXPECT_EQ(check_text_heap(session, kUser), std::vector<std::string>{});
}

// Some numbers sit just past a limit: b has 200 - 16 = 184 data bytes, so a stored length of 185
// is one too many, and b + 3 lies inside a block, not at its header.
TEST_F(HeapCheck, FindsEachHandMadeDamage) {
  const struct {
    const char* damage;
    std::function<void(HeapCheck&)> make;
    const char* fault;
  } cases[] = {
      {"tag", [](HeapCheck& t) { t.change(t.b, [](TextBlockHeader& h) { h.tag1 = 0; }); }, "tags missing"},
      {"size past the end", [](HeapCheck& t) { t.change(t.b, [](TextBlockHeader& h) { h.size = 100000; }); },
       "runs past the end of the file"},
      {"size below the header", [](HeapCheck& t) { t.change(t.b, [](TextBlockHeader& h) { h.size = 8; }); },
       "smaller than its header"},
      {"stored length", [](HeapCheck& t) { t.change(t.b, [](TextBlockHeader& h) { h.stored_length = 185; }); },
       "larger than its data area"},
      {"partial block", [](HeapCheck& t) { t.heap().append(std::vector<std::uint8_t>(5, 0)); },
       "header cut off by the end of the file"},
      {"order",
       [](HeapCheck& t) {
         // Turns the list into a (100), c (300), end, so that the sizes rise; c's old link to a is
         // cleared, or the list would also be a loop.
         t.heap().set_free_head(t.a);
         t.change(t.a, [&](TextBlockHeader& h) { h.next = t.c; });
         t.change(t.c, [](TextBlockHeader& h) { h.next = 0; });
       },
       "larger than the block before it"},
      {"loop", [](HeapCheck& t) { t.change(t.a, [&](TextBlockHeader& h) { h.next = t.c; }); }, "comes round again"},
      {"no block", [](HeapCheck& t) { t.heap().set_free_head(t.b + 3); }, "is no block"},
      {"linked in use", [](HeapCheck& t) { t.change(t.b, [&](TextBlockHeader& h) { h.next = t.d; }); },
       "in use but linked"},
      {"cut short", [](HeapCheck& t) { std::filesystem::resize_file(t.heap().path(), 2); },
       "shorter than its free-list head"},
      {"missing", [](HeapCheck& t) { std::filesystem::remove(t.heap().path()); }, "cannot be opened (DOS error 2)"},
  };
  for (const auto& c : cases) {
    // The case before left its damage in the file, so a new heap is written and the offsets are
    // taken again.
    SetUp();
    c.make(*this);
    auto faults = check_text_heap(session, kUser);
    // The first fault is the one compared, as one damage can bring others: a bad size in b ends
    // the walk there, and the free block c then counts as no block.
    ASSERT_FALSE(faults.empty()) << c.damage;
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << c.damage << ": " << faults[0];
  }
}

}  // namespace
}  // namespace mrv
