/*
 * Puts items into a book, then compares its day index before and after a purge or shift. Block
 * numbers are taken from the earlier index instead of being fixed, so the tests do not depend on
 * which blocks the writer chose.
 */
#include "store/books/day_purge.h"

#include <gtest/gtest.h>

#include "store/books/book_file.h"
#include "store/books/book_writer.h"
#include "store/books/heap_format.h"
#include "tests/book_fixture.h"
#include "tests/heap_bytes.h"
#include "tests/plain_item.h"

namespace mrv {
namespace {

using testing::make_date;

class DayPurge : public testing::BookFixture {
 public:
  DayPurge() { add_user(kUser); }

  void add_on(const DosDate& date) {
    testing::put_plain_item(session, {.owner = kUser, .date = date, .hour = 10, .quarters = 2},
                            "on " + std::to_string(date.day) + "." + std::to_string(date.month));
  }
  // Returns a copy, so an index taken before a change can still be compared after it.
  DayIndex index() {
    BookFile book(session, kUser, kAppointments);
    return book.index();
  }
  std::size_t free_texts() {
    return testing::HeapBytes(dosfs::host_path(BUILD_DATA_PATH(session, kTextHeap, kUser)).value).free_list().size();
  }

  static constexpr int kUser = 6;
};

TEST_F(DayPurge, TheOldestMonthGoesWithItsTextsAndTheRestMovesDown) {
  add_on(make_date(2, 1, 2025));
  add_on(make_date(31, 1, 2025));
  add_on(make_date(1, 2, 2025));
  add_on(make_date(3, 2, 2025));
  const DayIndex before = index();
  // The range starts on 1 January, so the shift is 31: entry 31 moves to 0 and 33 to 2, while the
  // runs of 1 and 30 are released.
  PURGE_OLDEST_MONTH(session, kUser);
  const DayIndex after = index();
  EXPECT_EQ(after.entries[0], before.entries[31]);  // 1 February is the first day now
  EXPECT_EQ(after.entries[2], before.entries[33]);
  for (int day = 3; day <= kLastDayEntry; ++day) EXPECT_EQ(after.entries[day], kNoBlock) << day;
  // Days are released in ascending order, so the block of 31 January, given back last, ends up at
  // the head.
  EXPECT_EQ(after.free_head(), before.entries[30]);  // January's runs head the free chain
  EXPECT_EQ(free_texts(), 2u);                       // and their texts are free
}

TEST_F(DayPurge, ShiftingMovesEntriesEarlierOrLaterAndDropsTheFreeChain) {
  add_on(march(10));
  add_on(march(20));
  add_on(march(21));
  const DayIndex before = index();
  // 20 and 21 March land on 15 and 16; 10 March lies before the date and stays.
  SHIFT_DAY_INDEX(session, kUser, march(20), 5);
  DayIndex after = index();
  EXPECT_EQ(after.entries[day_of(march(15))], before.entries[day_of(march(20))]);
  EXPECT_EQ(after.entries[day_of(march(16))], before.entries[day_of(march(21))]);
  EXPECT_EQ(after.entries[day_of(march(10))], before.entries[day_of(march(10))]);
  EXPECT_EQ(after.entries[day_of(march(20))], kNoBlock);
  EXPECT_EQ(after.free_head(), kNoBlock);
  // With a negative count the entry now at 15 March goes back to the 20th.
  SHIFT_DAY_INDEX(session, kUser, march(15), -5);
  EXPECT_EQ(index().entries[day_of(march(20))], before.entries[day_of(march(20))]);
  EXPECT_EQ(index().entries[day_of(march(15))], kNoBlock);
  CLEAR_DAY_ENTRY(session, kUser, march(10));
  EXPECT_EQ(index().entries[day_of(march(10))], kNoBlock);
}

}  // namespace
}  // namespace mrv
