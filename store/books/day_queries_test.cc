/*
 * Builds books for two users, some straight from slots and some through the writers, and asks the
 * day queries about them. Within a test the calls share one session, so the cached index and the
 * month title table carry over from one call to the next, and some checks depend on that order.
 */
#include "store/books/day_queries.h"

#include <gtest/gtest.h>

#include "store/books/book_writer.h"
#include "store/files/data_file_type.h"
#include "store/books/day_titles.h"
#include "tests/book_fixture.h"
#include "tests/plain_item.h"

namespace mrv {
namespace {

using testing::make_date;
using testing::make_slot;

class DayQueries : public testing::BookFixture {
 public:
  DayQueries() {
    add_user(kUser);
    add_user(kOther);
  }
  ItemSlot on(int day, int hour) { return make_slot(kUser, march(day), hour, 0, 2); }

  static constexpr int kUser = 8, kOther = 9;
};

TEST_F(DayQueries, CountsHeadersAndRoomComeFromTheDaysHeaders) {
  testing::BookBuilder b;
  b.add_day(day_of(march(3)), {on(3, 9), on(3, 10)});
  std::vector<ItemSlot> full;
  // 47 items need more hours than a day has, so the hour runs from 0 to 23 and then from 0 to 22.
  for (int i = 0; i < kMaxDayItems; ++i) full.push_back(on(31, i % 24));
  b.add_day(day_of(march(31)), full);
  b.write(session, kUser, kAppointments);
  const auto counts = COUNT_MONTH_ITEMS(session, kUser, kToday);
  EXPECT_EQ(counts[2], 2);
  EXPECT_EQ(counts[30], 47);
  EXPECT_EQ(counts[0] + counts[3], 0);
  EXPECT_EQ(READ_DAY_HEADER(session, kUser, march(3)), 2);
  EXPECT_EQ(session.day_list.header.item_count, 2);
  EXPECT_EQ(READ_DAY_HEADER(session, kUser, march(4)), 0);
  EXPECT_TRUE(DAY_HAS_ROOM(session, kUser, on(3, 9).record));
  EXPECT_FALSE(DAY_HAS_ROOM(session, kUser, on(31, 9).record));
  const auto february = COUNT_MONTH_ITEMS(session, kUser, make_date(10, 2, 2025));
  EXPECT_EQ(february[28] + february[29] + february[30], 0);  // past the month's end
}

// The start day is included and the end day is not: 12 to 13 March finds the 12th, 1 to 12 March
// finds nothing.
TEST_F(DayQueries, TheNextBookedDayIsLookedForBeforeTheEndDate) {
  testing::BookBuilder b;
  b.add_day(day_of(march(12)), {on(12, 9)});
  b.write(session, kUser, kAppointments);
  EXPECT_EQ(FIND_NEXT_BOOKED_DAY(session, kUser, march(1), march(31)), march(12));
  EXPECT_EQ(FIND_NEXT_BOOKED_DAY(session, kUser, march(12), march(13)), march(12));
  EXPECT_FALSE(FIND_NEXT_BOOKED_DAY(session, kUser, march(1), march(12)));
  EXPECT_FALSE(FIND_NEXT_BOOKED_DAY(session, kUser, march(13), march(31)));
}

TEST_F(DayQueries, ADayNeedsLoadingWhenTheCacheIsAnotherBookOrNamesTheDay) {
  testing::BookBuilder b;
  b.add_day(day_of(march(12)), {on(12, 9)});
  b.write(session, kUser, kAppointments);
  EXPECT_TRUE(DAY_NEEDS_LOADING(session, march(13), kUser));  // nothing cached yet
  // Called for its side effect: opening the book caches kUser's index, by which the checks below
  // are judged.
  READ_DAY_HEADER(session, kUser, march(12));
  EXPECT_TRUE(DAY_NEEDS_LOADING(session, march(12), kUser));
  EXPECT_FALSE(DAY_NEEDS_LOADING(session, march(13), kUser));
  EXPECT_TRUE(DAY_NEEDS_LOADING(session, march(13), kOther));
  EXPECT_FALSE(DAY_NEEDS_LOADING(session, make_date(30, 2, 2025), kUser));
  // The kind no longer matches the cached book, so 13 March, which needed no loading above, now
  // does.
  session.client.item_kind = kTasks;
  EXPECT_TRUE(DAY_NEEDS_LOADING(session, march(13), kUser));
}

TEST_F(DayQueries, TheFirstDayMarkOutsideTheExcludedDaysIsFound) {
  const std::string texts[] = {"Own vacation in the south", "System holiday"};
  // The user's own mark goes on 10 March and the other user's system-wide one on 11 March.
  for (int i = 0; i < 2; ++i) {
    const PutResult r = testing::put_plain_item(
        session,
        {.owner = i == 0 ? kUser : kOther,
         .date = march(10 + i),
         .quarters = 95,
         .flags = static_cast<std::uint16_t>(kItemDayMark | (i == 1 ? kItemSystemWide : 0)),
         .mark_kind = static_cast<std::uint16_t>(i == 0 ? kMarkVacation : kMarkDayMark)},
        texts[i]);
    ASSERT_GE(r.position, 0);
    // The other user's item has to be entered in kUser's book as well, since the search opens that
    // book alone.
    if (i == 1) PUT_ITEM_IN_DAY(session, kUser, r.written);
  }
  auto own = FIND_DAY_MARK_IN_RANGE(session, kUser, march(1), march(31), march(20), march(21), false);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->kind_bits, kMarkVacation);
  EXPECT_EQ(own->title, "Own vacation in the ");
  // With 10 March excluded the mark on the 11th remains, but its owner is not kUser.
  EXPECT_FALSE(FIND_DAY_MARK_IN_RANGE(session, kUser, march(1), march(31), march(10), march(10), false));
  auto system = FIND_DAY_MARK_IN_RANGE(session, kUser, march(1), march(31), march(1), march(10), true);
  ASSERT_TRUE(system);
  // The item was put with kMarkDayMark alone; the stored record has gained kMarkSystemWide, and
  // the search strips the force bit and no other.
  EXPECT_EQ(system->kind_bits, kMarkDayMark | kMarkSystemWide);
  EXPECT_EQ(system->title, "System holiday");
}

TEST_F(DayQueries, MonthTitlesLeaveOutOtherUsersMarksWhenThePersonalSettingsSaySo) {
  WRITE_DAY_TITLE(session, kUser, march(4), "Own", kMarkDayMark);
  WRITE_DAY_TITLE(session, kUser, march(5), "Theirs", kMarkDayMark | kMarkOtherUsers);
  LOAD_MONTH_DAY_TITLES(session, kUser, kToday);
  auto& titles = session.day_list.month_titles;
  EXPECT_STREQ(reinterpret_cast<const char*>(titles[3].title), "Own");
  EXPECT_STREQ(reinterpret_cast<const char*>(titles[4].title), "Theirs");
  EXPECT_EQ(titles[4].flags, kMarkDayMark | kMarkOtherUsers);
  EXPECT_EQ(titles[5].flags, 0);
  // The option bits are two bytes, low byte first, at offset 6 of the settings file; these set
  // 0x0010.
  const std::uint8_t filter[] = {0x10, 0x00};
  testing::patch_file(BUILD_DATA_PATH(session, kUserSettings, kUser), 6, filter);
  LOAD_MONTH_DAY_TITLES(session, kUser, kToday);
  EXPECT_STREQ(reinterpret_cast<const char*>(titles[3].title), "Own");
  // The title from the first load is gone because each load clears the table first.
  EXPECT_EQ(titles[4].title[0], 0);
}

}  // namespace
}  // namespace mrv
