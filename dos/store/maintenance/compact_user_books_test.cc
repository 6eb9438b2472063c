// The rebuild and compaction of one user's files on a small installation: Anna's book with freed slots, a
// released day, a killed day, a duplicated slot and the same text as a copy of Carl's; her heap with a text
// beyond its end, remote-guest answers of 665 and 666 bytes and a chain that links back to itself; an item with
// guests and a stored originator copy. Afterwards every checker is sound, the live entries are there once with
// their texts (the guests' copies too), and the gone ones stay gone. Failing each write in turn leaves the old
// files as they were, and a file another handle holds refuses the run.
#include "dos/store/maintenance/compact_user_books.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dos/store/maintenance/book_rebuild.h"
#include "store/base/bitmap.h"
#include "store/books/book_check.h"
#include "store/books/day_blocks.h"
#include "store/books/day_index.h"
#include "store/books/day_purge.h"
#include "store/books/heap_check.h"
#include "store/books/text_heap.h"
#include "store/exchange/guest_chain.h"
#include "store/exchange/remote_guest_format.h"
#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "store/items/copies_check.h"
#include "store/items/remove_item.h"
#include "store/items/save_item.h"
#include "tests/installation.h"
#include "tests/new_appointment.h"

namespace mrv::dos {
namespace {

using testing::file_bytes;

DosDate march(int day) { return DosDate{static_cast<std::uint8_t>(day), 3, 2025}; }

UserSet set_of(std::initializer_list<int> users) {
  UserSet set{};
  // The bit is flipped, not set, so a user named twice would drop out of the set again.
  for (int u : users) TOGGLE_BIT(set.bits, u);
  return set;
}

// A live record reduced to its day, owner and text. entries() sorts by these in that order, so the
// expected lists have to be written in the same order.
struct Entry {
  int day;
  int owner;
  std::string text;
  bool operator<(const Entry& o) const { return std::tie(day, owner, text) < std::tie(o.day, o.owner, o.text); }
  bool operator==(const Entry& o) const { return day == o.day && owner == o.owner && text == o.text; }
};

class CompactUserBooksTest : public ::testing::Test {
 protected:
  CompactUserBooksTest() : files(inst.session) {
    anna = inst.add("Anna Berg");
    carl = inst.add("Carl Dahl");
    eva = inst.add("Eva Fisk");
    session().client.item_kind = kAppointments;
  }
  // Runs after each test, whatever the test itself compared: the books of all kinds, the heaps and
  // the copies of the three users must be sound. A test that damages a file therefore has to end
  // with a compaction that mends it.
  void TearDown() override {
    for (int user : {anna, carl, eva}) {
      for (int kind : {kAppointments, kTasks, kENotes})
        EXPECT_EQ(check_book_file(session(), user, kind), std::vector<std::string>{}) << user;
      EXPECT_EQ(check_text_heap(session(), user), std::vector<std::string>{}) << user;
    }
    EXPECT_TRUE(find_missing_copies(session(), {anna, carl, eva}).empty());
  }
  Session& session() { return inst.session; }

  // Goes through the session's edit buffer, from which SAVE_ITEM takes its item. Afterwards the
  // buffer is empty again and the owner is still the current user, so a test that acts for
  // somebody else must set him first.
  ItemRecord save(int owner, int day, const std::string& text, std::initializer_list<int> guests = {}, int hour = 10) {
    session().client.current_user = owner;
    UserSet set = set_of(guests);
    testing::put_new_appointment(session(), owner, march(day), set, UserSet{}, text);
    ItemRecord& r = session().edit.item.record;
    r.start_hour = static_cast<std::uint8_t>(hour);
    // An item without guests has its flags cleared and the owner alone in its set. Otherwise the
    // owner's bit is flipped on, so he must not be named among the guests, or he would be taken
    // out.
    if (guests.size() == 0) {
      r.flags = 0;
      session().edit.item.guests = set_of({owner});
    } else {
      TOGGLE_BIT(session().edit.item.guests.bits, owner);
    }
    EXPECT_TRUE(SAVE_ITEM(session())) << text;
    // Copied before the buffer is reset, because the record now holds what saving put into it,
    // such as the offset of its text.
    const ItemRecord saved = session().edit.item.record;
    session().edit = EditBuffer{};
    return saved;
  }

  std::string path(int type, int user) { return BUILD_DATA_PATH(session(), type, user); }

  // The live records of a book, read from its bytes as the index reaches them.
  std::vector<ItemSlot> live_slots(int user, int kind = kAppointments) {
    const auto bytes = file_bytes(path(GET_BOOK_FILE_TYPE(kind), user));
    std::vector<ItemSlot> out;
    // A book too short for an index has no entries to follow and counts as empty.
    if (bytes.size() < kDayIndexSize) return out;
    DayIndex index;
    std::memcpy(&index, bytes.data(), sizeof index);
    for (int day = 0; day <= kLastDayEntry; ++day) {
      if (index.entries[day] == kNoBlock) continue;
      const std::size_t run = block_offset(index.entries[day]);
      DayHeader h;
      std::memcpy(&h, bytes.data() + run, sizeof h);
      for (std::uint32_t at = kSlotSize; at < h.bytes_used; at += kSlotSize) {
        ItemSlot s;
        std::memcpy(&s, bytes.data() + run + at, sizeof s);
        // Slots are judged by the deleted mark alone and the freed-slot chain is not followed. A
        // live record left twice in a day is therefore returned twice, which is how a surviving
        // duplicate would show.
        if (!s.record.is_deleted()) out.push_back(s);
      }
    }
    return out;
  }
  std::string text_of(const ItemRecord& r) {
    std::vector<std::uint8_t> buffer(684);
    // Texts are read from the owner's heap, also for a copy in a guest's book. A failed read
    // counts as an empty text, which is how an item without a text appears in the lists.
    if (!READ_ITEM_TEXT(session(), r.owner, r.description_offset, buffer, kAppointments)) return "";
    return std::string(reinterpret_cast<const char*>(buffer.data()));
  }
  std::vector<Entry> entries(int user) {
    std::vector<Entry> out;
    for (const ItemSlot& s : live_slots(user)) out.push_back({s.record.date.day, s.record.owner, text_of(s.record)});
    std::sort(out.begin(), out.end());
    return out;
  }
  // Gives the first live record only, so it suits days on which the user has a single item of his
  // own. When there is none, the test is marked as failed but goes on with an empty record.
  ItemRecord own_item(int user, int day) {
    for (const ItemSlot& s : live_slots(user))
      if (s.record.owner == user && s.record.date.day == day) return s.record;
    ADD_FAILURE() << "no item of " << user << " on " << day;
    return {};
  }
  ItemRecord copy_of(int guest, int owner) {
    // The day is not looked at: the first record of that owner is taken, which is enough while the
    // guest holds one copy from him.
    for (const ItemSlot& s : live_slots(guest))
      if (s.record.owner == owner) return s.record;
    ADD_FAILURE() << "no copy of " << owner << "'s item with " << guest;
    return {};
  }
  // Rewrites the user's own record of the day in place, as damage or an older program would leave it.
  void patch_own_item(int user, int day, const std::function<void(ItemRecord&)>& change) {
    const std::string book = path(kAppointmentBook, user);
    auto bytes = file_bytes(book);
    DayIndex index;
    std::memcpy(&index, bytes.data(), sizeof index);
    // The day must have an entry in the index; nothing here catches a day without a run.
    const std::size_t run = block_offset(index.entries[*book_day_of(session().range, march(day))]);
    DayHeader h;
    std::memcpy(&h, bytes.data() + run, sizeof h);
    for (std::uint32_t at = kSlotSize; at < h.bytes_used; at += kSlotSize) {
      ItemRecord r;
      std::memcpy(&r, bytes.data() + run + at, sizeof r);
      // Every live record the user owns on that day is changed, and copies of other owners' items
      // are left alone. The days patched in this file have one such record each.
      if (r.is_deleted() || r.owner != user) continue;
      change(r);
      testing::put_record(book, static_cast<std::uint32_t>(run + at), r);
    }
  }
  // A second copy of the day's first slot behind its last one.
  void duplicate_first_slot(int user, int day) {
    const std::string book = path(kAppointmentBook, user);
    auto bytes = file_bytes(book);
    DayIndex index;
    std::memcpy(&index, bytes.data(), sizeof index);
    const std::uint32_t run = block_offset(index.entries[*book_day_of(session().range, march(day))]);
    DayHeader h;
    std::memcpy(&h, bytes.data() + run, sizeof h);
    ItemSlot first;
    std::memcpy(&first, bytes.data() + run + kSlotSize, sizeof first);
    // The copy must still fit into the first block, as no block is added to the run here.
    ASSERT_LT(h.bytes_used + kSlotSize, kBlockSize + 1u);
    testing::put_record(book, run + h.bytes_used, first);
    // Raising both counts makes the duplicate a regular slot of the day instead of bytes behind
    // its end. With a header and two items, bytes_used is 3 slots; the copy goes to slot 3 and the
    // count becomes 4.
    h.bytes_used = static_cast<std::uint16_t>(h.bytes_used + kSlotSize);
    h.item_count = static_cast<std::uint16_t>(h.item_count + 1);
    testing::put_record(book, run, h);
  }

  // A guest-list block with two remote guests whose answers are texts of the lengths.
  std::vector<std::uint8_t> guest_block(int user, std::uint16_t first_length, std::uint16_t second_length) {
    GuestBlock b{};
    b.head.length = kGuestListHeadSize;
    b.head.entry_size = kRemoteGuestSize;
    b.head.entries = 2;
    const std::uint16_t lengths[2] = {first_length, second_length};
    for (int i = 0; i < 2; ++i) {
      RemoteGuest& g = b.guests[i];
      g.length = kRemoteGuestSize;
      std::memcpy(g.name, i == 0 ? "NORTH JOE" : "NORTH SUE", 9);
      // The first answer is all "a" and the second all "b", so the first byte tells chain_answers
      // which guest an answer belongs to.
      std::vector<std::uint8_t> answer(lengths[i], static_cast<std::uint8_t>('a' + i));
      // Answers go into the heap before the block, because each entry has to carry the offset of
      // its answer.
      g.answer_offset = *STORE_TEXT(session(), user, answer);
      g.answer_length = lengths[i];
    }
    const auto* p = reinterpret_cast<const std::uint8_t*>(&b);
    // Only the head and the two filled entries are handed back, not the whole GuestBlock.
    return std::vector<std::uint8_t>(p, p + kGuestListHeadSize + 2 * kRemoteGuestSize);
  }

  // Anna's files, as a user of several years would have them.
  void fill_annas_book() {
    // The two meetings look alike on Anna's day but have different owners, so both must survive,
    // while the duplicate slot made further down must not.
    save(anna, 12, "Weekly team meeting with everyone", {}, 9);
    save(carl, 12, "Weekly team meeting with everyone", {anna}, 9);
    const ItemRecord review = save(anna, 13, "Review of the quarter", {carl, eva});
    const ItemRecord old = save(anna, 14, "Old item");
    save(anna, 14, "Stays on the 14th", {}, 15);
    save(anna, 20, "Purged day");
    save(anna, 21, "Killed day");
    save(anna, 24, "Text past the end");
    save(anna, 25, "Looping chain");
    session().client.current_user = anna;

    ItemRecord gone = old;
    ASSERT_TRUE(REMOVE_ITEM(session(), gone));
    FREE_DAY(session(), anna, march(20));
    // The items of the 20th and 21st must both stay gone. Blocks that no day reaches are scanned
    // only when the index is damaged, and neither call leaves it so.
    CLEAR_DAY_ENTRY(session(), anna, march(21));
    duplicate_first_slot(anna, 12);

    // The review: a stored originator copy (the guests' copies keep its offset) and a chain of two blocks.
    std::vector<std::uint8_t> dir_copy(40, 'd');
    // The first two bytes spell 40 with the low byte first, the same as the copy's length.
    dir_copy[0] = 40;
    dir_copy[1] = 0;
    const std::uint32_t copy_at = *STORE_DIR_COPY(session(), anna, dir_copy);
    ItemRecord r = own_item(anna, 13);
    // The lengths lie on both sides of a limit: the answer of 665 bytes is expected back whole,
    // the one of 666 is dropped and its entry emptied.
    auto first = guest_block(anna, 665, 666);
    auto second = guest_block(anna, 1, 10);
    // The second block is added before the first, since a new block goes to the head of the chain;
    // read from the item, the first then precedes the second.
    ASSERT_TRUE(ADD_REMOTE_GUEST_BLOCK(session(), r, second, false));
    ASSERT_TRUE(ADD_REMOTE_GUEST_BLOCK(session(), r, first, false));
    // The calls above changed only the local record r, so the new list offset and length still
    // have to be written into the book.
    patch_own_item(anna, 13, [&](ItemRecord& rec) {
      rec.originator_offset = copy_at;
      rec.originator_length = 40;
      rec.remote_list_offset = r.remote_list_offset;
      rec.remote_list_length = r.remote_list_length;
    });
    for (int guest : {carl, eva}) {
      const std::string book = path(kAppointmentBook, guest);
      for (int pass = 0; pass < 1; ++pass) {
        auto bytes = file_bytes(book);
        DayIndex index;
        std::memcpy(&index, bytes.data(), sizeof index);
        const std::uint32_t run = block_offset(index.entries[*book_day_of(session().range, march(13))]);
        ItemRecord copy;
        // Takes the first slot of the guest's day; the assertion that follows makes sure it is the
        // copy of the review before it is overwritten.
        std::memcpy(&copy, bytes.data() + run + kSlotSize, sizeof copy);
        ASSERT_EQ(copy.description_offset, review.description_offset);
        // The offset points into Anna's heap although the record lies in the guest's book, so
        // moving the originator copy has to change this record too.
        copy.originator_offset = copy_at;
        copy.originator_length = 40;
        testing::put_record(book, run + kSlotSize, copy);
      }
    }

    // A chain whose block links back to itself.
    ItemRecord looping = own_item(anna, 25);
    auto block = guest_block(anna, 5, 6);
    const std::uint32_t at = *ADD_REMOTE_GUEST_BLOCK(session(), looping, block, false);
    std::vector<std::uint8_t> plain(block.size());
    ASSERT_TRUE(READ_ITEM_TEXT_SCRAMBLED(session(), anna, at, plain));
    // The four bytes at 24 are the block's link. With its own offset there, a walk that did not
    // notice the repetition would go round for ever.
    std::memcpy(plain.data() + 24, &at, 4);
    ASSERT_TRUE(WRITE_ITEM_TEXT(session(), anna, at, plain));
    patch_own_item(anna, 25, [&](ItemRecord& rec) {
      rec.remote_list_offset = at;
      rec.remote_list_length = static_cast<std::uint16_t>(block.size());
    });

    // Measured last, as every text stored above makes the heap longer. An offset taken earlier and
    // set 100 bytes past the end could have come to lie inside the file.
    const std::uint32_t heap_size = static_cast<std::uint32_t>(file_bytes(path(kTextHeap, anna)).size());
    patch_own_item(anna, 24, [&](ItemRecord& rec) { rec.description_offset = heap_size + 100; });
  }

  // The answers of the item's chain: (length, first answer byte) for every entry.
  std::vector<std::pair<int, int>> chain_answers(const ItemRecord& r) {
    std::vector<std::pair<int, int>> out;
    walk_guest_chain(session(), r.owner, r.remote_list_offset, r.remote_list_length, [&](StoredGuestBlock& b) {
      for (int i = 0; i < b.count; ++i) {
        const RemoteGuest& g = b.block.guests[i];
        // At least one byte, so that answer[0] exists even for an answer of length 0.
        std::vector<std::uint8_t> answer(std::max<int>(1, g.answer_length));
        // An entry without an answer, or with one that cannot be read, gives 0 as its first byte.
        const bool read = g.answer_offset != 0 && READ_ITEM_TEXT(session(), r.owner, g.answer_offset, answer, 1);
        out.push_back({g.answer_length, read ? answer[0] : 0});
      }
      return true;
    });
    return out;
  }

  mrv::testing::Installation inst;
  DosFiles files;
  int anna = 0, carl = 0, eva = 0;
};

TEST_F(CompactUserBooksTest, LiveEntriesComeBackOnceWithTheirTextsAndTheGoneOnesStayGone) {
  fill_annas_book();
  const std::size_t heap_before = file_bytes(path(kTextHeap, anna)).size();
  CompactionCounts counts;
  ASSERT_TRUE(COMPACT_USER_BOOKS(files, anna, &counts));

  // The 12th has Anna's meeting once, though her book held it twice. The removed item of the 14th
  // and those of the 20th and 21st are missing, and the item of the 24th stays with an empty text.
  const std::vector<Entry> expected = {{12, anna, "Weekly team meeting with everyone"},
                                       {12, carl, "Weekly team meeting with everyone"},
                                       {13, anna, "Review of the quarter"},
                                       {14, anna, "Stays on the 14th"},
                                       {24, anna, ""},
                                       {25, anna, "Looping chain"}};
  EXPECT_EQ(entries(anna), expected);
  EXPECT_EQ(counts.items, 6);
  // Carl's and Eva's copies of the review. The meeting that Carl owns has its text in his heap,
  // which this run does not move.
  EXPECT_EQ(counts.copies, 2);
  EXPECT_LT(file_bytes(path(kTextHeap, anna)).size(), heap_before);

  const ItemRecord review = own_item(anna, 13);
  for (int guest : {carl, eva}) {
    const ItemRecord copy = copy_of(guest, anna);
    // A copy that kept its old offset would differ here, even if some readable text happened to
    // lie at that place.
    EXPECT_EQ(copy.description_offset, review.description_offset) << guest;
    EXPECT_EQ(copy.originator_offset, review.originator_offset) << guest;
    EXPECT_EQ(text_of(copy), "Review of the quarter") << guest;
  }
  std::vector<std::uint8_t> dir_copy(40);
  ASSERT_TRUE(READ_ITEM_TEXT_SCRAMBLED(session(), anna, review.originator_offset, dir_copy));
  // Byte 5 lies behind the length word and is one of the fill bytes, so it shows that the contents
  // moved along with the offset.
  EXPECT_EQ(dir_copy[5], 'd');
  EXPECT_EQ(chain_answers(review), (std::vector<std::pair<int, int>>{{665, 'a'}, {0, 0}, {1, 'a'}, {10, 'b'}}));

  const ItemRecord past_end = own_item(anna, 24);
  // An offset beyond the heap has no text to carry over, so the record is kept with offset and
  // length 0.
  EXPECT_EQ(past_end.description_offset, 0u);
  EXPECT_EQ(past_end.description_length, 0);
  // The block that linked to itself comes back once, with the chain ending behind it.
  EXPECT_EQ(chain_answers(own_item(anna, 25)), (std::vector<std::pair<int, int>>{{5, 'a'}, {6, 'b'}}));

  for (const char letter : {'B', 'N'})
    for (int type : {kAppointmentBook, kTaskBook, kENoteBook, kTextHeap}) {
      std::string p = path(type, anna);
      // Works out the backup and temporary names independently of the code under test: only dots
      // behind the last backslash are replaced.
      std::replace(p.begin() + static_cast<std::ptrdiff_t>(p.rfind('\\')), p.end(), '.', letter);
      EXPECT_FALSE(dosfs::host_path(p).ok()) << p << " is left behind";
    }
}

TEST_F(CompactUserBooksTest, ADamagedIndexIsRebuiltFromTheBlocksItDoesNotReach) {
  save(anna, 12, "First");
  save(anna, 13, "Second");
  save(anna, 14, "Third");
  const std::string book = path(kAppointmentBook, anna);
  auto bytes = file_bytes(book);
  DayIndex index;
  std::memcpy(&index, bytes.data(), sizeof index);
  // The 13th names a block beyond the file; the 14th's entry is lost.
  index.entries[*book_day_of(session().range, march(13))] = 999;
  // A lost entry looks just like a day without items and would not be noticed by itself. It is the
  // impossible block number of the 13th that marks the index as damaged, and the scan this causes
  // finds both days.
  index.entries[*book_day_of(session().range, march(14))] = kNoBlock;
  testing::put_record(book, 0, index);
  ASSERT_TRUE(COMPACT_USER_BOOKS(files, anna));
  EXPECT_EQ(entries(anna), (std::vector<Entry>{{12, anna, "First"}, {13, anna, "Second"}, {14, anna, "Third"}}));
}

TEST_F(CompactUserBooksTest, ItemsThatAreNoItemsAreDropped) {
  struct Case {
    const char* name;
    void (*damage)(ItemRecord&);
  };
  // Each value lies just outside its range: durations run from 1 to 96, start hours end at 24, and
  // text offsets begin at 4.
  const Case cases[] = {
      {"duration 0", [](ItemRecord& r) { r.duration = 0; }},
      {"duration 97", [](ItemRecord& r) { r.duration = 97; }},
      {"start hour 25", [](ItemRecord& r) { r.start_hour = 25; }},
      {"no W1", [](ItemRecord& r) { r.layout_mark[0] = 'J'; }},
      {"description offset 3", [](ItemRecord& r) { r.description_offset = 3; }},
  };
  for (const Case& c : cases) {
    ItemRecord r{};
    r.owner = 1;
    r.date = march(12);
    r.duration = 4;
    r.flags = kItemCurrentLayout;
    r.layout_mark[0] = 'W';
    r.layout_mark[1] = '1';
    r.description_offset = 4;
    // The record must pass before the damage, so that the refusal below can only come from the one
    // field changed.
    EXPECT_TRUE(is_rebuildable_item(session().range, r, kAppointments)) << c.name;
    c.damage(r);
    EXPECT_FALSE(is_rebuildable_item(session().range, r, kAppointments)) << c.name;
  }
}

TEST_F(CompactUserBooksTest, AFileAnotherHandleHoldsRefusesTheRunWithNothingChanged) {
  save(anna, 12, "Kept as it is");
  save(anna, 13, "Old item");
  // Removing an item gives the compaction something to clear away, so a run that went through
  // would alter the files and the comparison would see it.
  ItemRecord gone = own_item(anna, 13);
  session().client.current_user = anna;
  ASSERT_TRUE(REMOVE_ITEM(session(), gone));
  std::map<int, std::vector<std::uint8_t>> before;
  for (int type : {kAppointmentBook, kTaskBook, kENoteBook, kTextHeap}) before[type] = file_bytes(path(type, anna));
  // Even a reader that denies nothing to others is enough, because the run asks for the file with
  // all sharing denied. The task book is second in line, so the appointment book is already held
  // when the refusal comes.
  auto held = dosfs::open(path(kTaskBook, anna), dosfs::kRead | dosfs::kDenyNone);
  ASSERT_TRUE(held.ok());
  EXPECT_FALSE(COMPACT_USER_BOOKS(files, anna));
  dosfs::close(held.value);
  for (int type : {kAppointmentBook, kTaskBook, kENoteBook, kTextHeap})
    EXPECT_EQ(file_bytes(path(type, anna)), before[type]) << type;
}

TEST_F(CompactUserBooksTest, FailingEachWriteInTurnLeavesTheOldFilesAndASecondRunSucceeds) {
  fill_annas_book();
  const std::vector<std::string> watched = {path(kAppointmentBook, anna), path(kTextHeap, anna),
                                            path(kAppointmentBook, carl), path(kAppointmentBook, eva)};
  std::map<std::string, std::vector<std::uint8_t>> before;
  const auto take_snapshot = [&] {
    for (const std::string& p : watched) before[p] = file_bytes(p);
  };
  // One snapshot serves the whole loop, since each failed run has to bring back exactly these
  // bytes.
  take_snapshot();
  int failures = 0;
  // Fails the first write, then the second, and so on. The loop ends with the first k that the run
  // does not reach, and that run has to succeed.
  for (int k = 1;; ++k) {
    dosfs::Faults faults;
    faults.fail_write_at = k;
    dosfs::set_faults(faults);
    bool done = false;
    try {
      done = COMPACT_USER_BOOKS(files, anna);
    } catch (const AbandonOperation&) {
    }
    // The count is read before the faults are cleared, while it still belongs to this run.
    const bool fault_met = dosfs::writes_counted() >= k;
    dosfs::clear_faults();
    if (!fault_met) {
      ASSERT_TRUE(done) << "write " << k;
      break;
    }
    ++failures;
    // Carl's and Eva's books are compared too, so a failure after some copies were relinked must
    // also undo those.
    for (const std::string& p : watched) EXPECT_EQ(file_bytes(p), before[p]) << "write " << k << ": " << p;
  }
  // Guards against a loop that ends early: the fault has to have struck at four different writes
  // or more.
  EXPECT_GT(failures, 3);
  EXPECT_EQ(entries(anna), (std::vector<Entry>{{12, anna, "Weekly team meeting with everyone"},
                                               {12, carl, "Weekly team meeting with everyone"},
                                               {13, anna, "Review of the quarter"},
                                               {14, anna, "Stays on the 14th"},
                                               {24, anna, ""},
                                               {25, anna, "Looping chain"}}));
  EXPECT_EQ(text_of(copy_of(carl, anna)), "Review of the quarter");
}

}  // namespace
}  // namespace mrv::dos
