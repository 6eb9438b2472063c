/*
 * Checks the busy maps against slot runs worked out by hand, and the overlap functions on single
 * records and on a day's list. The BusyMaps tests go through the fixture's session and compare
 * whole maps, so a stray slot fails them as surely as a missing one. The Overlaps tests need no
 * book and build their records directly.
 */
#include "store/books/busy_map.h"

#include <gtest/gtest.h>


#include "store/books/book_file.h"
#include "store/books/overlaps.h"
#include "tests/busy_days.h"

namespace mrv {
namespace {

using testing::make_date;
using testing::make_slot;
using testing::same;
using testing::slots;

class BusyMaps : public testing::BusyDays {};

TEST_F(BusyMaps, TheDayMapComesWithTheNonWorkPatternOrWithoutIt) {
  book(2, 10, 4);
  office_hours(2);
  // 10:00 is slot 40, and four quarter hours fill 40 to 43.
  SlotMap expected = slots(40, 4);
  EXPECT_TRUE(same(GET_DAY_BUSY_MAP(session, 2, kToday, BusyMode::kBookOnly), expected));
  SlotMap with = expected;
  // The office hours leave slots 32 to 67 for work, 8:00 to 17:00, so the non-work part is 32
  // slots before and 28 after.
  SET_SLOTS(with.bits, 0, 32);
  SET_SLOTS(with.bits, 68, 28);
  EXPECT_TRUE(same(GET_DAY_BUSY_MAP(session, 2, kToday), with));
  SlotMap pattern{};
  SET_SLOTS(pattern.bits, 0, 32);
  SET_SLOTS(pattern.bits, 68, 28);
  EXPECT_TRUE(same(GET_DAY_BUSY_MAP(session, 2, kToday, BusyMode::kNonWorkOnly), pattern));
  EXPECT_TRUE(same(GET_DAY_BUSY_MAP(session, 3, kToday), SlotMap{}));  // no working hours, nothing booked
  const auto month = GET_BUSY_MAPS(session, 2, kToday, 0, BusyMode::kBookOnly);
  ASSERT_EQ(month.size(), 31u);
  // The month's maps start at its first day, so index 5 is the 6th, the booked day.
  EXPECT_TRUE(same(month[5], expected));
  EXPECT_TRUE(same(month[6], SlotMap{}));
  EXPECT_EQ(GET_BUSY_MAPS(session, 2, kToday, 3).size(), 3u);
}

TEST_F(BusyMaps, ARebuildMakesTheMapFromTheRecordsAgain) {
  book(2, 10, 4);
  book(2, 14, 2, march(20));
  for (const DosDate& date : {kToday, march(20)}) {
    BookFile b(session, 2, kAppointments);
    const std::uint16_t first = b.day_block(day_of(date));
    DayHeader h = *b.read_header(first);
    // A full map is planted in both headers, so the right answer can come back only from the
    // records.
    h.busy = slots(0, 96);
    b.write_header(first, h);
  }
  REBUILD_DAY_BUSY_MAP(session, 2, kToday);
  EXPECT_TRUE(same(GET_DAY_BUSY_MAP(session, 2, kToday, BusyMode::kBookOnly), slots(40, 4)));
  // The day not asked for keeps its planted map, which shows that the single rebuild touches one
  // date.
  EXPECT_TRUE(same(GET_DAY_BUSY_MAP(session, 2, march(20), BusyMode::kBookOnly), slots(0, 96)));
  REBUILD_BUSY_MAPS(session, 2);
  // 14:00 is slot 56.
  EXPECT_TRUE(same(GET_DAY_BUSY_MAP(session, 2, march(20), BusyMode::kBookOnly), slots(56, 2)));
}

TEST_F(BusyMaps, AResourcesItemsTakeTheWholeDayUnderTheOption) {
  SlotMap map{};
  EXPECT_TRUE(TEST_AND_SET_ITEM_SLOTS(session, kResource, map, make_hour_minute(10, 0), 2));
  EXPECT_TRUE(same(map, slots(40, 2)));
  // 10:15 for two quarters needs slots 41 and 42. Slot 41 is taken, so the answer is false, and
  // with `set` off slot 42 stays clear.
  EXPECT_FALSE(TEST_AND_SET_ITEM_SLOTS(session, kResource, map, make_hour_minute(10, 15), 2, false));
  EXPECT_TRUE(same(map, slots(40, 2)));
  session.directory.settings.options_b = 0x1000;
  SlotMap whole{};
  TEST_AND_SET_ITEM_SLOTS(session, kResource, whole, make_hour_minute(10, 0), 2);
  EXPECT_TRUE(same(whole, slots(0, 96)));
  // The option is still on, but user 2 is no resource and keeps the item's own slots.
  SlotMap person{};
  TEST_AND_SET_ITEM_SLOTS(session, 2, person, make_hour_minute(10, 0), 2);
  EXPECT_TRUE(same(person, slots(40, 2)));
  // Past midnight the run is cut at the end of the day and is still free.
  SlotMap late{};
  // 23:00 is slot 92; eight quarters would end at slot 100, so only the four up to 95 are taken.
  EXPECT_TRUE(TEST_AND_SET_ITEM_SLOTS(session, 2, late, make_hour_minute(23, 0), 8));
  EXPECT_TRUE(same(late, slots(92, 4)));
}

TEST(Overlaps, TwoItemsOverlapWhenTheEarlierEndsAfterTheLaterStarts) {
  auto item = [](int hour, int minute, int quarters) {
    ItemRecord r = make_slot(1, make_date(6, 3, 2025), hour, minute, quarters).record;
    return r;
  };
  // This item and the next three share the time of their partner, so only the flag, the mark or
  // the date can keep them from overlapping.
  ItemRecord declined = item(9, 0, 4);
  declined.flags |= kItemDeclined;
  ItemRecord fyi = item(9, 0, 4);
  fyi.flags2 |= kItem2Fyi;
  ItemRecord special = item(9, 0, 4);
  special.mark_kind = kMarkSpecialDay;
  ItemRecord other_day = item(9, 0, 4);
  other_day.date = make_date(7, 3, 2025);
  // Touching ends do not count: four quarters from 9:00 end at 10:00 and miss an item starting
  // then, while five reach 10:15 and hit it. An item of no length still overlaps one that starts
  // at the same minute.
  const struct {
    ItemRecord a, b;
    bool overlap;
  } cases[] = {
      {item(9, 0, 4), item(9, 30, 2), true},   {item(9, 30, 2), item(9, 0, 4), true},
      {item(9, 0, 4), item(10, 0, 2), false},  {item(9, 0, 0), item(9, 0, 4), true},
      {item(9, 0, 5), item(10, 0, 1), true},   {declined, item(9, 0, 4), false},
      {fyi, item(9, 0, 4), false},             {special, item(9, 0, 4), false},
      {other_day, item(9, 0, 4), false},
  };
  for (const auto& c : cases) EXPECT_EQ(ITEMS_OVERLAP(c.a, c.b), c.overlap);
}

TEST(Overlaps, MarkingSetsTheMarkOnBothRecordsOfEveryOverlappingPair) {
  DayList list;
  // The first item runs from 9:00 to 10:30 and so reaches into the one at 10:00. The one at 12:00
  // meets only the FYI copy added below, which must not count.
  for (int hour : {9, 10, 12}) list.append(make_slot(1, make_date(6, 3, 2025), hour, 0, hour == 9 ? 6 : 2).record);
  ItemRecord fyi = make_slot(1, make_date(6, 3, 2025), 12, 0, 2).record;
  fyi.flags2 |= kItem2Fyi;
  list.append(fyi);
  // Run first, while no record is marked yet, to show that a task list is left alone.
  MARK_OVERLAPS(list, kTasks);
  EXPECT_EQ(list[0].flags & kItemOverlaps, 0);
  MARK_OVERLAPS(list, kAppointments);
  EXPECT_NE(list[0].flags & kItemOverlaps, 0);
  EXPECT_NE(list[1].flags & kItemOverlaps, 0);
  EXPECT_EQ(list[2].flags & kItemOverlaps, 0);
  EXPECT_EQ(list[3].flags & kItemOverlaps, 0);
  // The last argument is an item to pass over. list[1] is the only overlap of list[0], so nothing
  // is left, and list[0] does not count as overlapping itself.
  EXPECT_FALSE(FIND_OVERLAP_IN_LIST(list, list[0], &list[1]));
  EXPECT_TRUE(FIND_OVERLAP_IN_LIST(list, list[0], nullptr));
}

}  // namespace
}  // namespace mrv
