/*
 * Builds a small sound item book, damages it in one way at a time, and expects check_book_file to
 * name that damage in its first fault. The fixture keeps the book in memory and the edit helpers
 * change only that copy; check() writes it to disk, adds any stray bytes and runs the checker on
 * the file. Edits therefore have to come before check(), and a test that needs the sound book back
 * calls SetUp() again.
 */
#include "store/books/book_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "store/dates/day_number.h"
#include "store/files/opener.h"
#include "tests/book_builder.h"
#include "tests/temp_dir.h"

namespace mrv {
namespace {

using testing::make_date;
using testing::make_slot;

// A book with a day of one block, a day of two blocks with a freed slot, and two free blocks.
class BookCheck : public ::testing::Test {
 public:
  void SetUp() override {
    session.retry.pause = {};
    // Day entries count from 1 January 1995, so entry 3 is 4 January, entry 10 is 11 January and
    // entry 20 is 21 January, the dates the expected faults carry.
    session.range = {make_date(1, 1, 1995), 2, GET_DAY_NUMBER(make_date(1, 1, 1995))};
    book = testing::BookBuilder();
    // The header fills the first 256 bytes of a run, so two slots end at 768 and fit one block of
    // 1024. The four slots of the long day end at 1280 and need a second block.
    short_day = book.add_day(3, {make_slot(kUser, make_date(4, 1, 1995), 9, 0, 4),
                                 make_slot(kUser, make_date(4, 1, 1995), 10, 30, 2)});
    // A freed slot has to be marked in two places: the deleted flag on its record and the chain
    // that starts in the day's header. With only one of them the book would not be sound.
    ItemSlot freed = make_slot(kUser, make_date(11, 1, 1995), 14, 0, 4);
    freed.record.flags |= kItemDeleted;
    std::vector<ItemSlot> slots;
    for (int hour : {8, 9, 11}) slots.push_back(make_slot(kUser, make_date(11, 1, 1995), hour, 0, 2));
    // Second place among the slots puts the freed one at offset 512, between live slots at 256 and
    // 768, so the checker has to step over it.
    slots.insert(slots.begin() + 1, freed);
    long_day = book.add_day(10, slots);
    DayHeader h = book.header_of(long_day);
    // Slot offsets count from the start of the run, header included: index 1 lies at (1 + 1) * 256
    // = 512.
    h.freed_slot = 2 * kSlotSize;
    book.set_header(long_day, h);
    // The block added last heads the free chain, so it runs from block 4 to block 3. That is why
    // linking block 3 back to block 4 is reported as block 4 coming round again.
    first_free = book.add_free_block();
    second_free = book.add_free_block();
  }
  // Writes the book afresh under the given kind, so edits made since the last call take effect and
  // bytes appended earlier do not pile up in the file.
  std::vector<std::string> check(int kind = kAppointments) {
    book.write(session, kUser, kind);
    for (const auto& extra : appended) {
      // Appending comes after the write, which makes the file. The stream closes at the end of
      // each pass, so its bytes are in the file before the checker opens it.
      std::ofstream f(host_path(kind), std::ios::binary | std::ios::app);
      f.write(extra.data(), static_cast<std::streamsize>(extra.size()));
    }
    return check_book_file(session, kUser, kind);
  }
  std::string host_path(int kind) {
    return dosfs::host_path(BUILD_DATA_PATH(session, GET_BOOK_FILE_TYPE(kind), kUser)).value;
  }
  // Changes a copy of the header and puts it back without adjusting anything else, so the header
  // can be made to disagree with its slots.
  void edit_header(std::uint16_t block, const std::function<void(DayHeader&)>& edit) {
    DayHeader h = book.header_of(block);
    edit(h);
    book.set_header(block, h);
  }
  // A free block holds the number of the next one in its first two bytes, low byte first: 99 is
  // stored as 99, 0.
  void set_free_link(std::uint16_t block, std::uint16_t next) {
    book.blocks[block][0] = static_cast<std::uint8_t>(next);
    book.blocks[block][1] = static_cast<std::uint8_t>(next >> 8);
  }

  static constexpr int kUser = 7;
  testing::TempDir dir;
  ScriptedUi ui;
  FixedClock clock{{}};
  // Members are initialized in the order they are declared, so dir, ui and clock must stay above
  // the session that is made from them.
  Session session = make_session({dir.path(), ui, clock});
  testing::BookBuilder book;
  std::vector<std::string> appended;
  // Block numbers, which SetUp() makes 0, 1, 3 and 4; block 2 is the second block of the long day.
  // The expected faults name these numbers, so adding days in another order would break them.
  std::uint16_t short_day = 0, long_day = 0, first_free = 0, second_free = 0;
};

TEST_F(BookCheck, ASoundBookHasNoFaults) {
  EXPECT_EQ(check(), std::vector<std::string>{});
  SetUp();
  edit_header(short_day, [](DayHeader& h) { h.busy = SlotMap{}; });
  EXPECT_EQ(check(kTasks), std::vector<std::string>{});  // task books keep no busy maps
}

// Each case pairs an edit with a part of the fault text it must cause. The edits take the fixture
// as an argument and read its block numbers when they run, after the book has been rebuilt.
TEST_F(BookCheck, FindsEachHandMadeDamage) {
  const struct {
    const char* damage;
    std::function<void(BookCheck&)> make;
    const char* fault;
  } cases[] = {
      {"item count", [](BookCheck& t) { t.edit_header(t.short_day, [](DayHeader& h) { h.item_count = 3; }); },
       "day 3 (1995-01-04): item count 3 but 2 live records"},
      {"too many items", [](BookCheck& t) { t.edit_header(t.short_day, [](DayHeader& h) { h.item_count = 48; }); },
       "item count 48 above 47"},
      {"shared block", [](BookCheck& t) { t.book.index.entries[20] = t.short_day; },
       "day 20 (1995-01-21): block 0 also belongs to day 3"},
      {"chain loop", [](BookCheck& t) { t.set_free_link(t.first_free, t.second_free); },
       "free chain: block 4 comes round again"},
      {"chain into a day", [](BookCheck& t) { t.set_free_link(t.first_free, t.long_day); },
       "free chain: block 1 belongs to day 10"},
      {"chain past the end", [](BookCheck& t) { t.set_free_link(t.first_free, 99); },
       "free chain: block 99 lies beyond the file"},
      {"bytes used", [](BookCheck& t) { t.edit_header(t.short_day, [](DayHeader& h) { h.bytes_used = 1280; }); },
       "bytes used 1280 do not fit 1 blocks"},
      {"freed slot live", [](BookCheck& t) { t.edit_header(t.long_day, [](DayHeader& h) { h.freed_slot = 256; }); },
       "freed-slot chain names live slot 256"},
      {"freed slot loop",
       [](BookCheck& t) {
         // Index 1 is the freed slot at 512, where the header's chain starts. Linking it to 512
         // makes it follow itself.
         ItemSlot s = t.book.slot_of(t.long_day, 1);
         s.record.link = 2 * kSlotSize;
         t.book.set_slot(t.long_day, 1, s);
       },
       "freed-slot chain loops at 512"},
      {"freed slot outside", [](BookCheck& t) { t.edit_header(t.long_day, [](DayHeader& h) { h.freed_slot = 300; }); },
       "freed-slot link 300 is no slot of the day"},
      {"busy map", [](BookCheck& t) { t.edit_header(t.short_day, [](DayHeader& h) { h.busy = SlotMap{}; }); },
       "day 3 (1995-01-04): busy map differs from its records"},
      {"first block", [](BookCheck& t) { t.book.index.entries[30] = 500; }, "first block 500 lies beyond the file"},
      {"block count", [](BookCheck& t) { t.edit_header(t.short_day, [](DayHeader& h) { h.block_count = 13; }); },
       "block count 13 outside 1 to 12"},
      {"run past the end", [](BookCheck& t) { t.edit_header(t.long_day, [](DayHeader& h) { h.block_count = 12; }); },
       "its 12 blocks run past the end of the file"},
      {"first word", [](BookCheck& t) { t.edit_header(t.short_day, [](DayHeader& h) { h.next_free = 4; }); },
       "first word 4, not 0"},
      {"partial block", [](BookCheck& t) { t.appended.push_back(std::string(100, '\0')); }, "ends in a partial block"},
      {"second date before the date",
       [](BookCheck& t) {
         // Index 1 is the live 10:30 record at offset 512. Its own date stays 4 January, so a
         // second date of 2 January comes before it.
         ItemSlot s = t.book.slot_of(t.short_day, 1);
         s.record.second_date = make_date(2, 1, 1995);
         t.book.set_slot(t.short_day, 1, s);
       },
       "day 3 (1995-01-04): the record at 512 has its second date 1995-01-02 before its date 1995-01-04"},
  };
  for (const auto& c : cases) {
    SetUp();
    // SetUp() does not clear the appended bytes, so without this the 100 bytes of the
    // partial-block case would also damage the case after it.
    appended.clear();
    c.make(*this);
    auto faults = check();
    ASSERT_FALSE(faults.empty()) << c.damage;
    // One damage may cause several faults; only the first is compared, so the order in which the
    // checker reports them matters here.
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << c.damage << ": " << ::testing::PrintToString(faults);
  }
}

// No book is written in this test, so the open itself fails. DOS error 3 means the path was not
// found, where 2 would mean the file.
TEST_F(BookCheck, AMissingBookIsOneFault) {
  auto faults = check_book_file(session, kUser, kENotes);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("m.007: cannot be opened (DOS error 3)"), std::string::npos) << faults[0];
}

}  // namespace
}  // namespace mrv
