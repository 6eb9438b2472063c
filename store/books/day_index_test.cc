/*
 * Checks the date arithmetic on a fixed range first, then reading and writing the index of a book
 * file in a temporary directory. The file tests load the cache, change it, and read the file again
 * past the cache, so a change held in memory alone would fail.
 */
#include "store/books/day_index.h"

#include <gtest/gtest.h>

#include "store/files/data_file_type.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "store/files/opener.h"
#include "tests/book_builder.h"
#include "tests/temp_dir.h"

namespace mrv {
namespace {

using testing::make_date;

// The third field has to be the day number of the first, because both conversions subtract it from
// a date's own number.
InstalledRange range_1995() { return {make_date(1, 1, 1995), 2, GET_DAY_NUMBER(make_date(1, 1, 1995))}; }

// The two functions agree inside the range and part outside it. 31 February 1996 still counts as
// 426 (365 for 1995, 31 for January, 30 more), since GET_DAY_INDEX does not ask whether the date
// exists.
TEST(DayIndexOfADate, ClampsForCountingButNamesNoEntryOutsideTheRange) {
  const InstalledRange range = range_1995();  // ends 30 September 1997
  const struct {
    DosDate date;
    int clamped;
    std::optional<int> entry;
  } cases[] = {
      {make_date(1, 1, 1995), 0, 0},
      {make_date(2, 1, 1995), 1, 1},
      {make_date(1, 1, 1996), 365, 365},
      {make_date(29, 9, 1997), 1002, 1002},
      {make_date(31, 12, 1994), 0, std::nullopt},     // before the start: not day 0
      {make_date(30, 9, 1997), 1023, std::nullopt},   // the end date: not the free-chain head
      {make_date(1, 1, 2001), 1023, std::nullopt},
      {make_date(31, 2, 1996), 426, std::nullopt},    // no such date
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GET_DAY_INDEX(range, c.date), c.clamped) << iso_date_text(c.date);
    EXPECT_EQ(book_day_of(range, c.date), c.entry) << iso_date_text(c.date);
  }
}

TEST(DayIndexOfADate, EveryDayOfTheRangeHasItsOwnEntryBelowTheChainHead) {
  const InstalledRange range = range_1995();
  DosDate date = range.start;
  int day = 0;
  for (; IS_VALID_DATE(range, date); ++day, ADD_DAYS(date, 1)) {
    ASSERT_EQ(book_day_of(range, date), day);
    ASSERT_EQ(date_of_day(range, day), date);
  }
  // By now day counts the days walked, 1003 for this range, so the last entry used was 1002.
  EXPECT_LE(day, kFreeChainEntry);
}

class DayIndexFile : public ::testing::Test {
 protected:
  void SetUp() override {
    session.retry.pause = {};
    session.range = range_1995();
    testing::BookBuilder book;
    book.add_day(3, {testing::make_slot(1, make_date(4, 1, 1995), 9, 0, 4)});
    book.write(session, 1, kAppointments);
    file = OPEN_DATA_FILE(session, kAppointmentBook, 1, 0x12);
  }
  DayIndex on_disk() {
    DayIndex index;
    EXPECT_TRUE(read_at(session, file.handle(), 0, record_bytes(index)));
    return index;
  }

  // Declaration order matters: the session is built from the three members above it, and file,
  // declared last, is destroyed first.
  testing::TempDir dir;
  ScriptedUi ui;
  FixedClock clock{{}};
  Session session = make_session({dir.path(), ui, clock});
  SharedFile file;
};

TEST_F(DayIndexFile, ReadsTheWholeIndexAndRemembersWhoseItIs) {
  ASSERT_TRUE(read_day_index(session, file.handle(), 1, kAppointmentBook));
  EXPECT_TRUE(session.day_index.loaded);
  EXPECT_EQ(session.day_index.user, 1);
  EXPECT_EQ(session.day_index.book_type, kAppointmentBook);
  EXPECT_EQ(session.day_index.index.entries[3], 0);
  EXPECT_EQ(session.day_index.index.entries[4], kNoBlock);
  EXPECT_EQ(session.day_index.index.free_head(), kNoBlock);
}

// 1023 is refused as the chain head, -1 and 1024 as lying outside the array, and the head stays
// unchanged both on disk and in the cache.
TEST_F(DayIndexFile, SetDayBlockWritesOneEntryAndRefusesTheChainHead) {
  ASSERT_TRUE(read_day_index(session, file.handle(), 1, kAppointmentBook));
  EXPECT_TRUE(SET_DAY_BLOCK(session, file.handle(), 700, 0));
  EXPECT_FALSE(SET_DAY_BLOCK(session, file.handle(), kFreeChainEntry, 0));
  EXPECT_FALSE(SET_DAY_BLOCK(session, file.handle(), -1, 0));
  EXPECT_FALSE(SET_DAY_BLOCK(session, file.handle(), 1024, 0));
  DayIndex index = on_disk();
  EXPECT_EQ(index.entries[700], 0);
  EXPECT_EQ(index.free_head(), kNoBlock);
  EXPECT_EQ(session.day_index.index.free_head(), kNoBlock);
}

TEST_F(DayIndexFile, WriteDayIndexWritesTheCacheWhole) {
  ASSERT_TRUE(read_day_index(session, file.handle(), 1, kAppointmentBook));
  // Changes the cache alone, at a day and at the chain head, so finding both on disk shows the
  // whole index was written.
  session.day_index.index.entries[3] = kNoBlock;
  session.day_index.index.set_free_head(0);
  ASSERT_TRUE(WRITE_DAY_INDEX(session, file.handle()));
  DayIndex index = on_disk();
  EXPECT_EQ(index.entries[3], kNoBlock);
  EXPECT_EQ(index.free_head(), 0);
}

}  // namespace
}  // namespace mrv
