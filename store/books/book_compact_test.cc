#include "store/books/book_compact.h"

#include <gtest/gtest.h>

#include "store/books/book_reader.h"
#include "store/books/book_writer.h"
#include "store/files/data_file_type.h"
#include "tests/book_fixture.h"
#include "tests/plain_item.h"

namespace mrv {
namespace {

using testing::make_date;
using testing::make_slot;

class BookCompact : public testing::BookFixture {
 public:
  BookCompact() { add_user(kUser); }

  std::string path() { return BUILD_DATA_PATH(session, kAppointmentBook, kUser); }
  std::string sibling(char letter) {
    std::string p = path();
    p[p.rfind('.')] = letter;
    return p;
  }
  bool exists(const std::string& p) { return dosfs::host_path(p).ok(); }
  std::vector<int> serials_of(const DosDate& first, const DosDate& last) {
    DayList list;
    DayRead read;
    read.maximum = 47;
    LOAD_ITEMS_IN_RANGE(session, list, kAppointments, kUser, first, last, read);
    std::vector<int> out;
    for (int i = 0; i < list.size(); ++i) out.push_back(list[i].serial);
    return out;
  }
  ItemSlot serial(int day, int hour, int n) {
    ItemSlot s = make_slot(kUser, march(day), hour, 0, 2);
    s.record.serial = static_cast<std::uint16_t>(n);
    return s;
  }

  // Days 3 (two blocks, one slot freed), 4 (no items left), 5; two free blocks between them.
  void build_scattered_book() {
    testing::BookBuilder b;
    b.add_free_block();
    ItemSlot freed = serial(3, 10, 99);
    freed.record.flags |= kItemDeleted;
    const std::uint16_t three = b.add_day(day_of(march(3)), {serial(3, 8, 1), freed, serial(3, 12, 2),
                                                             serial(3, 13, 3), serial(3, 14, 4)});
    DayHeader h = b.header_of(three);
    h.freed_slot = 2 * kSlotSize;
    b.set_header(three, h);
    b.add_free_block();
    ItemSlot gone = serial(4, 9, 98);
    gone.record.flags |= kItemDeleted;
    const std::uint16_t four = b.add_day(day_of(march(4)), {gone});
    h = b.header_of(four);
    h.freed_slot = kSlotSize;
    b.set_header(four, h);
    const std::uint16_t five = b.add_day(day_of(march(5)), {serial(5, 9, 5)});
    h = b.header_of(five);
    h.block_count = 13;  // claims too much; its add counter tells the truth
    h.add_counter = 1;
    b.set_header(five, h);
    b.write(session, kUser, kAppointments);
  }

  static constexpr int kUser = 2;
};

TEST_F(BookCompact, EveryLiveRecordSurvivesAndEmptyDaysAndFreeBlocksGo) {
  build_scattered_book();
  ASSERT_TRUE(COMPACT_BOOK(session, kUser, kAppointments));
  EXPECT_EQ(serials_of(march(3), march(5)), (std::vector<int>{1, 2, 3, 4, 5}));
  BookFile book(session, kUser, kAppointments);
  EXPECT_EQ(book.day_block(day_of(march(3))), 0);
  EXPECT_EQ(book.day_block(day_of(march(4))), kNoBlock);
  EXPECT_EQ(book.day_block(day_of(march(5))), 2);
  EXPECT_EQ(book.index().free_head(), kNoBlock);
  EXPECT_EQ(book.read_header(2)->block_count, 1);
  EXPECT_EQ(book.size(), 2048u + 3 * 1024);
  book.close();
  EXPECT_TRUE(exists(sibling('B')));   // the old book is kept as the backup
  EXPECT_FALSE(exists(sibling('N')));  // no temporary book is left behind
  // The compacted book takes new items as any other.
  testing::put_plain_item(session, {.owner = kUser, .date = march(4), .hour = 9, .quarters = 2});
}

TEST_F(BookCompact, AFailureHalfwayLeavesTheBookAsItWas) {
  build_scattered_book();
  const auto before = testing::file_bytes(path());
  for (bool short_write : {false, true}) {
    dosfs::Faults faults;
    (short_write ? faults.short_write_at : faults.fail_write_at) = 1;
    dosfs::set_faults(faults);
    EXPECT_FALSE(COMPACT_BOOK(session, kUser, kAppointments)) << short_write;
    dosfs::clear_faults();
    EXPECT_EQ(testing::file_bytes(path()), before) << short_write;
    EXPECT_FALSE(exists(sibling('N'))) << short_write;
  }
  EXPECT_EQ(ui.count("beep"), 2);
  EXPECT_NE(ui.last("message")->text.find("ERROR WHILE WRITING FILE"), std::string::npos);
  check_files = false;  // the scattered book's days claim what the builder made them claim
}

// Stopped at any file change (a kill there), the book is still there under its name with every item, and the
// next compaction goes through.
TEST_F(BookCompact, AStopAtAnyChangeNeverLeavesTheUserWithoutHisBook) {
  build_scattered_book();
  dosfs::clear_faults();
  ASSERT_TRUE(COMPACT_BOOK(session, kUser, kAppointments));
  const int changes = dosfs::mutations_counted();
  EXPECT_GE(changes, 5);
  for (int stop = 1; stop <= changes; ++stop) {
    SCOPED_TRACE(stop);
    build_scattered_book();
    const std::vector<int> before = serials_of(march(3), march(5));  // day 5 claims 13 blocks until compacted
    dosfs::set_faults({.stop_at = stop});
    COMPACT_BOOK(session, kUser, kAppointments);
    dosfs::clear_faults();
    ASSERT_TRUE(exists(path()));
    const std::vector<int> after = serials_of(march(3), march(5));
    EXPECT_TRUE(after == before || after == (std::vector<int>{1, 2, 3, 4, 5})) << ::testing::PrintToString(after);
    dosfs::remove(sibling('N'));
  }
  build_scattered_book();
  EXPECT_TRUE(COMPACT_BOOK(session, kUser, kAppointments));
  check_files = false;
}

// An older client killed between its two renames left the backup and the new book and no book: the next open
// takes the backup back as the book (it holds every change), and the new book goes.
TEST_F(BookCompact, AnOpenerRecoversTheBookFromTheBackupOfAnInterruptedCompaction) {
  build_scattered_book();
  ASSERT_TRUE(COMPACT_BOOK(session, kUser, kAppointments));
  ASSERT_GE(testing::put_plain_item(session, {.owner = kUser, .date = march(6), .hour = 9, .quarters = 2}).position, 0);
  const auto latest = testing::file_bytes(path());
  ASSERT_TRUE(dosfs::remove(sibling('B')).ok());
  ASSERT_TRUE(dosfs::rename(path(), sibling('B')).ok());
  ASSERT_TRUE(dosfs::create_whole(sibling('N'), std::vector<std::uint8_t>(2048, 0xFF)).ok());
  session.day_index.loaded = false;
  {
    BookFile book(session, kUser, kAppointments);
    EXPECT_TRUE(book);
  }
  EXPECT_EQ(testing::file_bytes(path()), latest);
  EXPECT_FALSE(exists(sibling('B')));
  EXPECT_FALSE(exists(sibling('N')));
  // The backup alone is no compaction's: the book stays missing, as the checker then reports.
  ASSERT_TRUE(dosfs::rename(path(), sibling('B')).ok());
  session.day_index.loaded = false;
  BookFile missing(session, kUser, kAppointments, {.may_be_missing = true});
  EXPECT_FALSE(missing);
  EXPECT_FALSE(exists(path()));
  ASSERT_TRUE(dosfs::rename(sibling('B'), path()).ok());
  check_files = false;
}

}  // namespace
}  // namespace mrv
