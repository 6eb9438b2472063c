/*
 * Runs the heap routines on a real file in a temporary directory and compares both their results
 * and the raw bytes they leave. The fixture writes an empty heap before each test and runs the
 * heap checker after it, so a test that damages the file must mend it or name the expected faults.
 * Offsets and sizes follow from the layout: the first block starts at 4, and a text takes its
 * length plus 17 bytes. The last test lets two processes work on one heap at the same time.
 */
#include "store/books/text_heap.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "store/files/data_file_type.h"
#include "store/base/errors.h"
#include "store/books/heap_check.h"
#include "store/books/heap_format.h"
#include "store/files/opener.h"
#include "store/books/text_scramble.h"
#include "tests/book_builder.h"
#include "tests/heap_bytes.h"
#include "tests/temp_dir.h"
#include "tests/share_mounts.h"

namespace mrv {
namespace {

// A view without a copy: a temporary string passed through here lasts until the end of the full
// call expression, which is long enough for a store.
std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

class TextHeap : public ::testing::Test {
 protected:
  void SetUp() override {
    // With no pause between attempts, a test in which the lock is refused gets through all its
    // tries quickly.
    session.retry.pause = {};
    testing::write_empty_heap(session, kUser);
  }
  void TearDown() override {
    // Faults go first, or the checker would run into them instead of seeing the real file.
    dosfs::clear_faults();
    EXPECT_EQ(check_text_heap(session, kUser), expected_faults);
  }

  std::string host_file() { return dosfs::host_path(BUILD_DATA_PATH(session, kTextHeap, kUser)).value; }
  // Built anew for each call, so a test looks at the file and not at what a routine reported.
  testing::HeapBytes heap() { return testing::HeapBytes(host_file()); }
  std::vector<std::uint8_t> file_bytes() { return heap().bytes(); }
  void append(std::span<const std::uint8_t> bytes) { heap().append(bytes); }
  TextBlockHeader header_at(std::uint32_t offset) { return heap().header_at(offset); }
  void set_header(std::uint32_t offset, const TextBlockHeader& h) { heap().set_header(offset, h); }
  std::uint32_t free_head() { return heap().free_head(); }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> free_list() { return heap().free_list(); }
  // ASSERT macros cannot be used in a function that returns a value, so a failed store is recorded
  // and yields 0, which reads as no text.
  std::uint32_t store(const std::string& text) {
    auto offset = STORE_TEXT(session, kUser, bytes_of(text));
    EXPECT_TRUE(offset.has_value());
    return offset.value_or(0);
  }
  // The buffer starts as 0xEE so that bytes the reader neither fills nor clears show up. The
  // string keeps all n bytes, zeros included.
  std::string read(std::uint32_t offset, std::size_t n, int kind = kAppointments) {
    std::vector<std::uint8_t> buffer(n, 0xEE);
    READ_ITEM_TEXT(session, kUser, offset, buffer, kind);
    return std::string(buffer.begin(), buffer.end());
  }
  // A text whose block is `size` bytes.
  static std::string text_for_block(std::uint32_t size) { return std::string(size - 17, 'x'); }

  static constexpr int kUser = 1;
  std::vector<std::string> expected_faults;  // what the checker is to find after the test
  testing::TempDir dir;
  ScriptedUi ui;
  FixedClock clock{{}};
  // Declared last because it is built from dir, ui and clock, and members are initialised in the
  // order of declaration.
  Session session = make_session({dir.path(), ui, clock});
};

TEST_F(TextHeap, AStoredTextLiesScrambledBehindItsTaggedHeader) {
  EXPECT_EQ(store("Lunch"), 4u);
  const std::vector<std::uint8_t> expected = {
      0x00, 0x00, 0x00, 0x00,                          // free list empty
      0x00, 0x00, 0x00, 0x00, 0x16, 0x00, 0x00, 0x00,  // next 0, size 22
      0x06, 0x00, 0x00, 0x00, 0x44, 0x33, 0x22, 0x11,  // stored length 6, the tags
      'L' ^ 0x1F, 'u' ^ 0x1F, 'n' ^ 0x1F, 'c' ^ 0x1F, 'h' ^ 0x1F, 0x1F,  // the text and its zero, scrambled
  };
  EXPECT_EQ(file_bytes(), expected);
  // None of the six stored bytes is zero, so the text is recognised as scrambled; the last one
  // turns back into the terminating zero.
  EXPECT_EQ(read(4, 6), std::string("Lunch\0", 6));
  // The second block follows the first directly: 4 + 22 = 26.
  EXPECT_EQ(store("Dinner"), 26u);
}

TEST_F(TextHeap, FreedBlocksAreListedLargestFirstAndTheSmallestFittingIsReused) {
  // The helper takes off 17 for header and zero, so this text has 83 characters in a block of 100.
  const std::uint32_t a = store(text_for_block(100));
  const std::uint32_t b = store(text_for_block(300));
  const std::uint32_t c = store(text_for_block(200));
  store("behind them");
  // The three frees take different paths: a goes into an empty list, b becomes the new head, and c
  // is linked between the two.
  EXPECT_TRUE(FREE_TEXT_AT(session, kUser, a));
  EXPECT_TRUE(FREE_TEXT_AT(session, kUser, b));
  EXPECT_TRUE(FREE_TEXT_AT(session, kUser, c));
  using List = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
  EXPECT_EQ(free_list(), (List{{b, 300}, {c, 200}, {a, 100}}));

  const std::string text(133, 'n');  // needs 150
  // 133 + 17 = 150: the blocks of 300 and 200 fit, the one of 100 ends the walk, and the 200 is
  // unlinked from behind the 300.
  EXPECT_EQ(store(text), c);
  EXPECT_EQ(header_at(c).size, 200u);  // never split
  EXPECT_EQ(header_at(c).stored_length, 134u);
  EXPECT_EQ(read(c, 133), text);
  EXPECT_EQ(free_list(), (List{{b, 300}, {a, 100}}));
}

TEST_F(TextHeap, OfEqualSizesTheBlockFreedLastComesFirst) {
  const std::uint32_t a = store(text_for_block(50));
  const std::uint32_t b = store(text_for_block(50));
  FREE_TEXT_AT(session, kUser, a);
  // Equal size counts as "not larger", so b is placed before a.
  FREE_TEXT_AT(session, kUser, b);
  using List = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
  EXPECT_EQ(free_list(), (List{{b, 50}, {a, 50}}));
  EXPECT_EQ(store("short"), a);  // the last of the fitting blocks
  EXPECT_EQ(free_list(), (List{{b, 50}}));
}

TEST_F(TextHeap, ABlockLinkedToItselfIsCutThere) {
  const std::uint32_t a = store(text_for_block(60));
  store("behind");
  FREE_TEXT_AT(session, kUser, a);
  TextBlockHeader h = header_at(a);
  h.next = a;
  set_header(a, h);
  // The link is cut before the size is compared, so even a store that cannot use the block repairs
  // it on disk.
  const std::uint32_t big = store(text_for_block(400));  // does not fit: walks past the block
  EXPECT_GT(big, a);
  EXPECT_EQ(header_at(a).next, 0u);
  EXPECT_EQ(free_list().size(), 1u);
  EXPECT_EQ(store("fits"), a);
}

TEST_F(TextHeap, ADamagedFreeListIsDroppedAndTheTextGoesAtTheEnd) {
  const std::uint32_t a = store("one");
  const std::uint32_t b = store("two");
  FREE_TEXT_AT(session, kUser, a);
  TextBlockHeader h = header_at(a);
  // Blocks a and b lie at 4 and 24 with 20 bytes each, so this points to 27. The 17 bytes left
  // there are enough to read a header, but its size field comes out as 1024, which reaches past
  // the file.
  h.next = b + 3;  // into the middle of a text
  set_header(a, h);
  const std::uint32_t end = static_cast<std::uint32_t>(file_bytes().size());
  // The new text needs 18 bytes and a has 20, so a is chosen first; being larger than needed, it
  // does not end the walk, which goes on to the bad link and gives a up as well.
  EXPECT_EQ(store(text_for_block(18)), end);  // the walk from the fitting head reaches the damage
  EXPECT_EQ(free_head(), 0u);
  // The dropped block stays idle, never freed again while its stale link stands.
  EXPECT_FALSE(FREE_TEXT_AT(session, kUser, a));
  auto faults = check_text_heap(session, kUser);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("in use but linked"), std::string::npos) << faults[0];
  // With the link cleared the block looks like one in use again, and the checker in TearDown has
  // nothing to report.
  h.next = 0;
  set_header(a, h);
}

TEST_F(TextHeap, ALegacyPlainTextOf89CharactersReadsAsStored) {
  std::string legacy;
  // 89 letters and the zero make 90 bytes, so the zero is the very last byte the window can see.
  // One letter more and it would lie outside.
  for (int i = 0; i < 89; ++i) legacy += static_cast<char>('A' + i % 26);
  TextBlockHeader h{};  // earlier versions wrote no tags
  h.size = 16 + 90;
  h.stored_length = 90;
  append(record_bytes(h));
  append(bytes_of(legacy + '\0'));
  EXPECT_EQ(read(4, 89), legacy);
  EXPECT_EQ(read(4, 10), legacy.substr(0, 10));  // the window is the stored length, not the caller's
  // No letter equals the scramble key, so the stored form has no zero and is unscrambled, although
  // the plain text is the same.
  const std::uint32_t scrambled = store(legacy);
  EXPECT_EQ(read(scrambled, 89), legacy);
  EXPECT_EQ(read(scrambled, 10), legacy.substr(0, 10));
  expected_faults = {BUILD_DATA_PATH(session, kTextHeap, kUser) + ": block at 4: tags missing"};
}

TEST_F(TextHeap, ENotesAndBinaryBlocksAreAlwaysUnscrambled) {
  // The third stored byte is zero, so an ordinary read takes the block for plain text and returns
  // it still scrambled.
  const std::string form = std::string("ab") + static_cast<char>(kScrambleKey) + "cd";  // scrambles to a zero
  const std::uint32_t at = store(form);
  EXPECT_NE(read(at, 5), form);
  EXPECT_EQ(read(at, 5, kENotes | kNewItemsBit), form);
  std::vector<std::uint8_t> buffer(5);
  EXPECT_TRUE(READ_ITEM_TEXT_SCRAMBLED(session, kUser, at, buffer));
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), form);
}

TEST_F(TextHeap, NoTextReadsEmpty) {
  const std::uint32_t at = store("something");
  // Two values that mean no text, an offset inside the block's own header, where the bytes give a
  // size far beyond the file, and one past the end.
  for (std::uint32_t offset : {0u, 0xFFFFFFFFu, at + 5, 100000u}) {
    std::vector<std::uint8_t> buffer(8, 0xEE);
    EXPECT_FALSE(READ_ITEM_TEXT(session, kUser, offset, buffer, kAppointments)) << offset;
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(8, 0)) << offset;
  }
}

TEST_F(TextHeap, AReadNeverPassesItsBlock) {
  const std::uint32_t a = store("abc");
  store("neighbour");
  // The block holds 4 bytes of data, "abc" and its zero; the other 8 come from the cleared buffer.
  // The neighbour's header begins right behind them and would show up in an overrun.
  EXPECT_EQ(read(a, 12), std::string("abc\0\0\0\0\0\0\0\0\0", 12));
}

TEST_F(TextHeap, AFailedLockStoresAndFreesNothing) {
  const std::uint32_t a = store("kept");
  const auto before = file_bytes();
  dosfs::set_faults({.refuse_locks = true});
  EXPECT_EQ(STORE_TEXT(session, kUser, bytes_of(std::string("lost"))), std::nullopt);
  EXPECT_FALSE(FREE_TEXT_AT(session, kUser, a));
  dosfs::clear_faults();
  EXPECT_EQ(file_bytes(), before);
}

TEST_F(TextHeap, AnotherHandleHoldingTheLockMakesTheStoreFail) {
  // Locks conflict between two handles even within one process, so this handle can play the other
  // client.
  auto other = dosfs::open(BUILD_DATA_PATH(session, kTextHeap, kUser), 0x42);
  ASSERT_TRUE(other.ok());
  ASSERT_TRUE(dosfs::lock(other.value, 0, 1).ok());
  EXPECT_EQ(STORE_TEXT(session, kUser, bytes_of(std::string("lost"))), std::nullopt);
  dosfs::unlock(other.value, 0, 1);
  dosfs::close(other.value);
  // Offset 4 again: the refused store had added nothing to the file.
  EXPECT_EQ(store("now"), 4u);
}

TEST_F(TextHeap, OnlyATaggedBlockInUseIsFreed) {
  const std::uint32_t a = store("first text");
  const std::uint32_t b = store("second text");
  const auto before = file_bytes();
  EXPECT_FALSE(FREE_TEXT_AT(session, kUser, 0));
  // a is 4 and its data starts at 20, so 24 is the fifth character of the text. The 2 further down
  // lies inside the heap header.
  EXPECT_FALSE(FREE_TEXT_AT(session, kUser, a + 20));  // a stale offset inside a text
  EXPECT_FALSE(FREE_TEXT_AT(session, kUser, 100000));
  EXPECT_FALSE(FREE_TEXT_AT(session, kUser, 2));
  EXPECT_EQ(file_bytes(), before);

  EXPECT_TRUE(FREE_TEXT_AT(session, kUser, a));
  const auto freed = file_bytes();
  // As the only free block it has link 0 and both tags, so its header alone does not give it away;
  // the walk finds it on the list.
  EXPECT_FALSE(FREE_TEXT_AT(session, kUser, a));  // already free, at the end of the list
  EXPECT_EQ(file_bytes(), freed);

  TextBlockHeader h = header_at(b);
  h.tag2 = 0;  // sound without tags by its size, but not plainly a block
  set_header(b, h);
  EXPECT_FALSE(FREE_TEXT_AT(session, kUser, b));
  // Put back so that the check in TearDown finds a sound heap.
  h.tag2 = kBlockTag2;
  set_header(b, h);
}

TEST_F(TextHeap, FreeingARecordsTextTakesTheDescriptionOrThePersonalNote) {
  ItemRecord r{};
  r.description_offset = store("description");
  r.answers_or_note_offset = store("note");
  EXPECT_TRUE(FREE_TEXT(session, kUser, r, RecordText::kPersonalNote));
  EXPECT_EQ(free_list().front().first, r.answers_or_note_offset.get());
  EXPECT_TRUE(FREE_TEXT(session, kUser, r));
  EXPECT_EQ(free_list().size(), 2u);
}

TEST_F(TextHeap, AHeapCutBeforeItsHeaderNeverGivesOffsetZero) {
  // The store has to write the heap header first and then append behind it, at 4.
  std::filesystem::resize_file(host_file(), 0);
  EXPECT_EQ(store("first"), 4u);
  EXPECT_EQ(free_head(), 0u);
}

TEST_F(TextHeap, RewritingInPlaceKeepsTheBlock) {
  const std::uint32_t a = store("0123456789");
  const std::string shorter("abcde");
  // The block has 11 bytes for data, 10 characters and the zero. Five fit and leave the rest of
  // the old text behind them; the 12 tried further down do not.
  EXPECT_TRUE(WRITE_ITEM_TEXT(session, kUser, a, bytes_of(shorter)));
  EXPECT_EQ(read(a, 5), shorter);
  std::vector<std::uint8_t> buffer = {'v', 'w', 'x', 'y', 'z'};
  EXPECT_TRUE(WRITE_TEXT_SCRAMBLED(session, kUser, a, buffer));
  EXPECT_EQ(buffer[0], 'v' ^ kScrambleKey);  // left scrambled for the caller
  EXPECT_EQ(read(a, 5), "vwxyz");
  EXPECT_FALSE(WRITE_ITEM_TEXT(session, kUser, a, bytes_of(std::string(12, 'L'))));  // larger than the block
  EXPECT_FALSE(WRITE_ITEM_TEXT(session, kUser, a + 1, bytes_of(shorter)));
}

TEST_F(TextHeap, ADirectoryCopyStoresTheLengthItsFirstWordGives) {
  std::vector<std::uint8_t> copy(64, 'c');
  copy[0] = 40;
  copy[1] = 0;
  auto at = STORE_DIR_COPY(session, kUser, copy);
  ASSERT_TRUE(at);
  // 40 bytes as the first word says, not the 64 of the buffer, and one for the zero.
  EXPECT_EQ(header_at(*at).stored_length, 41u);
  copy[0] = 65;
  EXPECT_EQ(STORE_DIR_COPY(session, kUser, copy), std::nullopt);
}

class CountingBookWriter : public ItemHeaderWriter {
 public:
  // Keeps a copy of the record as it was at the call, so the test can see that it already pointed
  // at the new block when it was rewritten.
  void REWRITE_ITEM_HEADER(Session&, const ItemRecord& record) override { written.push_back(record); }
  std::vector<ItemRecord> written;
};

TEST_F(TextHeap, RemoteGuestBlocksFormAChainThatIsTakenBlockByBlock) {
  CountingBookWriter writer;
  session.item_headers = &writer;
  ItemRecord r{};
  r.owner = kUser;
  std::vector<std::uint8_t> first(222, 1), second(302, 2);
  auto a = ADD_REMOTE_GUEST_BLOCK(session, r, first);
  auto b = ADD_REMOTE_GUEST_BLOCK(session, r, second);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(r.remote_list_offset, *b);
  EXPECT_EQ(r.remote_list_length, 302);
  ASSERT_EQ(writer.written.size(), 2u);
  EXPECT_EQ(writer.written.back().remote_list_offset, *b);
  // One byte short of the 30 that end the links. The refusal must leave the record as it was.
  std::vector<std::uint8_t> tiny(29);
  EXPECT_EQ(ADD_REMOTE_GUEST_BLOCK(session, r, tiny), std::nullopt);
  EXPECT_EQ(r.remote_list_offset, *b);

  // Copies, because TAKE_CHAIN_BLOCK moves both values on to the next block.
  std::uint32_t offset = r.remote_list_offset;
  std::uint16_t length = r.remote_list_length;
  std::vector<std::uint8_t> buffer(5120);
  EXPECT_TRUE(TAKE_CHAIN_BLOCK(session, kUser, offset, length, buffer));
  EXPECT_EQ(buffer[0], 2);
  // The last byte of the block, well behind the links at 24 to 29, which replaced the fill there;
  // the byte after it comes from the cleared buffer.
  EXPECT_EQ(buffer[301], 2);
  EXPECT_EQ(buffer[302], 0);
  EXPECT_EQ(offset, *a);
  EXPECT_EQ(length, 222);
  // The block stored first comes out last. It took the record's empty list as its link, so offset
  // and length end at 0.
  EXPECT_TRUE(TAKE_CHAIN_BLOCK(session, kUser, offset, length, buffer));
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(offset, 0u);
  EXPECT_EQ(length, 0);
  EXPECT_FALSE(TAKE_CHAIN_BLOCK(session, kUser, offset, length, buffer));
  // The second free links its block of 239 bytes behind the one of 319, the case in which all
  // listed blocks are larger.
  EXPECT_EQ(free_list().size(), 2u);
}

TEST_F(TextHeap, ARemoteGuestBlockCanBeStoredWithoutRewritingTheRecord) {
  ItemRecord r{};
  r.owner = kUser;
  std::vector<std::uint8_t> block(222, 7);
  session.item_headers = nullptr;
  // Thrown before anything is stored, so record and heap are unchanged for the call below.
  EXPECT_THROW(ADD_REMOTE_GUEST_BLOCK(session, r, block), std::logic_error);  // no book writer
  EXPECT_TRUE(ADD_REMOTE_GUEST_BLOCK(session, r, block, false));
}

TEST_F(TextHeap, TheStarTestReadsTheOwnersDescription) {
  ItemRecord r{};
  r.owner = kUser;
  r.description_offset = store("*private");
  EXPECT_TRUE(TEXT_STARTS_WITH_STAR(session, r, kAppointments));
  r.description_offset = store("public *");
  EXPECT_FALSE(TEXT_STARTS_WITH_STAR(session, r, kAppointments));
  // Offset 0 makes the read fail, which counts as no star.
  r.description_offset = 0;
  EXPECT_FALSE(TEXT_STARTS_WITH_STAR(session, r, kAppointments));
}

TEST_F(TextHeap, AKeptHeapIsUsedInsteadOfOpeningTheFile) {
  {
    KeepTextHeapOpen keep(session, kUser);
    // On POSIX systems an open file stays usable after its name is removed, so a store or read
    // that opened the file by name would fail here.
    std::filesystem::remove(host_file());  // only the kept handle still reaches the heap
    const std::uint32_t at = store("kept");
    EXPECT_EQ(read(at, 4), "kept");
  }
  EXPECT_EQ(session.kept_heap.handle, 0);
  // With the kept handle gone the routine opens the file itself and finds none. The new empty heap
  // after this is for the check in TearDown.
  EXPECT_THROW((void)STORE_TEXT(session, kUser, bytes_of(std::string("x"))), FatalStoreError);
  testing::write_empty_heap(session, kUser);
}

TEST_F(TextHeap, TwoProcessesStoringAndFreeingUnderTheLockShareOneHeap) {
  // At 200 microseconds the 36,864 attempts last over seven seconds, ample for waiting out the
  // other process.
  session.retry.pause = std::chrono::microseconds(200);
  constexpr int kTexts = 150;
  int results[2];
  ASSERT_EQ(pipe(results), 0);
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  auto work = [&](Session& s, const std::string& who, std::vector<std::uint32_t>& kept) {
    // Every third text is freed at once, 50 of 150, so both processes keep changing the free list
    // and can reuse each other's blocks. The varying number of dots gives blocks of different
    // sizes.
    for (int i = 0; i < kTexts; ++i) {
      const std::string text = who + std::to_string(i) + std::string(static_cast<std::size_t>(i % 7) * 9, '.');
      auto at = STORE_TEXT(s, kUser, bytes_of(text));
      if (!at || *at == 0) return false;
      if (i % 3 == 0) {
        if (!FREE_TEXT_AT(s, kUser, *at)) return false;
      } else {
        kept.push_back(*at);
      }
    }
    return true;
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(results[0]);
    close(go[1]);
    if (!testing::move_to_other_mount()) _exit(2);
    // Waits for the parent's byte, so that both start storing at about the same time.
    char c;
    (void)!::read(go[0], &c, 1);
    ScriptedUi child_ui;
    Session child_session = make_session({dir.path(), child_ui, clock});
    child_session.retry.pause = std::chrono::microseconds(200);
    std::vector<std::uint32_t> kept;
    bool ok = work(child_session, "child", kept);
    // A lone 0 reports the failure: the parent checks that no offset is 0, besides the exit
    // status.
    if (!ok) kept.assign(1, 0);
    (void)!::write(results[1], kept.data(), kept.size() * sizeof(std::uint32_t));
    // Leaves without running destructors or the test framework in the child, which would otherwise
    // clean up the directory the parent still uses.
    _exit(ok ? 0 : 1);
  }
  // With the parent's copy of the write end closed, its read ends even if the child dies without
  // writing.
  close(results[1]);
  close(go[0]);
  std::vector<std::uint32_t> mine;
  (void)!::write(go[1], "g", 1);
  close(go[1]);
  EXPECT_TRUE(work(session, "parent", mine));
  std::vector<std::uint32_t> theirs(kTexts);
  // One read is enough: the 100 offsets are 400 bytes, which a pipe passes on as a unit. An error
  // gives -1, which becomes an empty list below.
  ssize_t got = ::read(results[0], theirs.data(), theirs.size() * sizeof(std::uint32_t));
  close(results[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  theirs.resize(static_cast<std::size_t>(std::max<ssize_t>(got, 0)) / sizeof(std::uint32_t));

  std::set<std::uint32_t> all(mine.begin(), mine.end());
  all.insert(theirs.begin(), theirs.end());
  EXPECT_EQ(all.size(), mine.size() + theirs.size());  // no block given out twice
  EXPECT_EQ(all.count(0), 0u);
  // Each text starts with its writer's name, so a block overwritten by the other process would
  // show the wrong one.
  for (std::uint32_t at : theirs) EXPECT_EQ(read(at, 5), "child") << at;
  for (std::uint32_t at : mine) EXPECT_EQ(read(at, 6), "parent") << at;
}

}  // namespace
}  // namespace mrv
