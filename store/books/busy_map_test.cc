#include "store/books/busy_map.h"

#include <gtest/gtest.h>

#include <cstring>

#include "store/books/book_writer.h"
#include "store/schedule/user_free.h"
#include "store/users/groups.h"
#include "store/books/overlaps.h"
#include "store/schedule/pools.h"
#include "store/users/system_activity.h"
#include "tests/book_fixture.h"
#include "tests/plain_item.h"

namespace mrv {
namespace {

using testing::make_date;
using testing::make_slot;
using testing::set_of;

// A map with the slots from first for count set.
SlotMap slots(int first, int count) {
  SlotMap m{};
  SET_SLOTS(m.bits, first, count);
  return m;
}
bool same(const SlotMap& a, const SlotMap& b) { return std::memcmp(a.bits, b.bits, sizeof a.bits) == 0; }

class BusyMaps : public testing::BookFixture {
 public:
  BusyMaps() {
    for (int user = 1; user <= 6; ++user) add_user(user, user == kResource);
    GET_USER_NOTIFY_BITS(session, 1);  // makes the system activity file that holds the working hours
  }
  ItemRecord book(int user, int hour, int quarters, DosDate date = kToday) {
    return testing::put_plain_item(session, {.owner = user, .date = date, .hour = hour, .quarters = quarters}).written;
  }
  ItemRecord at(int hour, int quarters, DosDate date = kToday) {
    return make_slot(1, date, hour, 0, quarters).record;
  }
  // Working hours 8:00 to 17:00 every day.
  void office_hours(int user) {
    WorkHours h{};
    h.magic = kWorkHoursMagic;
    h.applies = 1;
    for (auto& day : h.nonwork) {
      SET_SLOTS(day.bits, 0, 32);
      SET_SLOTS(day.bits, 68, 28);
    }
    ASSERT_TRUE(WRITE_WORK_HOURS(session, user, h));
  }

  static constexpr int kResource = 6;
};

TEST_F(BusyMaps, TheDayMapComesWithTheNonWorkPatternOrWithoutIt) {
  book(2, 10, 4);
  office_hours(2);
  SlotMap expected = slots(40, 4);
  EXPECT_TRUE(same(GET_DAY_BUSY_MAP(session, 2, kToday, BusyMode::kBookOnly), expected));
  SlotMap with = expected;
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
    h.busy = slots(0, 96);
    b.write_header(first, h);
  }
  REBUILD_DAY_BUSY_MAP(session, 2, kToday);
  EXPECT_TRUE(same(GET_DAY_BUSY_MAP(session, 2, kToday, BusyMode::kBookOnly), slots(40, 4)));
  EXPECT_TRUE(same(GET_DAY_BUSY_MAP(session, 2, march(20), BusyMode::kBookOnly), slots(0, 96)));
  REBUILD_BUSY_MAPS(session, 2);
  EXPECT_TRUE(same(GET_DAY_BUSY_MAP(session, 2, march(20), BusyMode::kBookOnly), slots(56, 2)));
}

TEST_F(BusyMaps, AResourcesItemsTakeTheWholeDayUnderTheOption) {
  SlotMap map{};
  EXPECT_TRUE(TEST_AND_SET_ITEM_SLOTS(session, kResource, map, make_hour_minute(10, 0), 2));
  EXPECT_TRUE(same(map, slots(40, 2)));
  EXPECT_FALSE(TEST_AND_SET_ITEM_SLOTS(session, kResource, map, make_hour_minute(10, 15), 2, false));
  EXPECT_TRUE(same(map, slots(40, 2)));
  session.directory.settings.options_b = 0x1000;
  SlotMap whole{};
  TEST_AND_SET_ITEM_SLOTS(session, kResource, whole, make_hour_minute(10, 0), 2);
  EXPECT_TRUE(same(whole, slots(0, 96)));
  SlotMap person{};
  TEST_AND_SET_ITEM_SLOTS(session, 2, person, make_hour_minute(10, 0), 2);
  EXPECT_TRUE(same(person, slots(40, 2)));
  // Past midnight the run is cut at the end of the day and is still free.
  SlotMap late{};
  EXPECT_TRUE(TEST_AND_SET_ITEM_SLOTS(session, 2, late, make_hour_minute(23, 0), 8));
  EXPECT_TRUE(same(late, slots(92, 4)));
}

TEST_F(BusyMaps, AUserIsFreeWhenEveryDayOfTheItemIsFree) {
  book(2, 10, 4, march(8));
  EXPECT_TRUE(CHECK_USER_FREE(session, 2, at(9, 4)));
  EXPECT_FALSE(CHECK_USER_FREE(session, 2, at(10, 1, march(8))));
  ItemRecord mark = at(15, 1);
  mark.flags |= kItemDayMark;
  mark.second_date = march(9);
  EXPECT_FALSE(CHECK_USER_FREE(session, 2, mark));  // a day mark takes the whole of each day
  mark.second_date = march(7);
  EXPECT_TRUE(CHECK_USER_FREE(session, 2, mark));
  office_hours(3);
  EXPECT_FALSE(CHECK_USER_FREE(session, 3, at(7, 2)));
  EXPECT_TRUE(CHECK_USER_FREE(session, 3, at(7, 2), {.without_nonwork_for = 3}));
  session.edit.day_mark_kind = kMarkVacation;  // a day mark being saved ignores the working hours
  EXPECT_TRUE(CHECK_USER_FREE(session, 3, at(7, 2)));
  session.edit.day_mark_kind = 0;
}

TEST_F(BusyMaps, ReservingSetsTheSlotsOfADayEvenWithoutARun) {
  EXPECT_TRUE(CHECK_USER_FREE(session, 4, at(9, 2, march(12)), {.reserve = true}));
  EXPECT_TRUE(same(GET_DAY_BUSY_MAP(session, 4, march(12), BusyMode::kBookOnly), slots(36, 2)));
  EXPECT_FALSE(CHECK_USER_FREE(session, 4, at(9, 1, march(12))));
  check_files = false;  // a reserved time has no record behind it until the item is saved
}

TEST_F(BusyMaps, AUserIsAloneWithAnItemWhenOnlyItsCopiesOverlapIt) {
  ItemRecord own = book(2, 10, 4);
  PUT_ITEM_IN_DAY(session, 3, own);
  EXPECT_TRUE(CHECK_ITEM_ALONE(session, 3, own));
  EXPECT_TRUE(CHECK_USER_FREE(session, 3, own, {.alone = true}));
  book(3, 10, 2);
  EXPECT_FALSE(CHECK_ITEM_ALONE(session, 3, own));
  EXPECT_TRUE(CHECK_ITEM_ALONE(session, 4, own));
}

TEST(Overlaps, TwoItemsOverlapWhenTheEarlierEndsAfterTheLaterStarts) {
  auto item = [](int hour, int minute, int quarters) {
    ItemRecord r = make_slot(1, make_date(6, 3, 2025), hour, minute, quarters).record;
    return r;
  };
  ItemRecord declined = item(9, 0, 4);
  declined.flags |= kItemDeclined;
  ItemRecord fyi = item(9, 0, 4);
  fyi.flags2 |= kItem2Fyi;
  ItemRecord special = item(9, 0, 4);
  special.mark_kind = kMarkSpecialDay;
  ItemRecord other_day = item(9, 0, 4);
  other_day.date = make_date(7, 3, 2025);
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
  for (int hour : {9, 10, 12}) list.append(make_slot(1, make_date(6, 3, 2025), hour, 0, hour == 9 ? 6 : 2).record);
  ItemRecord fyi = make_slot(1, make_date(6, 3, 2025), 12, 0, 2).record;
  fyi.flags2 |= kItem2Fyi;
  list.append(fyi);
  MARK_OVERLAPS(list, kTasks);
  EXPECT_EQ(list[0].flags & kItemOverlaps, 0);
  MARK_OVERLAPS(list, kAppointments);
  EXPECT_NE(list[0].flags & kItemOverlaps, 0);
  EXPECT_NE(list[1].flags & kItemOverlaps, 0);
  EXPECT_EQ(list[2].flags & kItemOverlaps, 0);
  EXPECT_EQ(list[3].flags & kItemOverlaps, 0);
  EXPECT_FALSE(FIND_OVERLAP_IN_LIST(list, list[0], &list[1]));
  EXPECT_TRUE(FIND_OVERLAP_IN_LIST(list, list[0], nullptr));
}

class Pools : public BusyMaps {
 public:
  Pools() {
    LOAD_GROUP_TABLE(session, 1);
    const UserSet members = set_of({2, 3, 4});
    pool = ADD_GROUP(session, 1, "$DRIVERS", kGroupDefined | kGroupPoolToggle, &members, {.personal = true});
    const UserSet two = set_of({3, 4});
    small = ADD_GROUP(session, 1, "$HELPERS", kGroupDefined | kGroupPoolToggle, &two, {.personal = true});
  }
  int pool = 0, small = 0;
};

TEST_F(Pools, TheMemberChosenGoesByTodaysDayAndMonthOrIsTheFirstFreeOne) {
  inst.main.clock.set({{0, 0, 0, 9}, march(5)});
  const UserSet members = set_of({2, 3, 4});
  EXPECT_EQ(PICK_POOL_MEMBER(session, at(10, 2), set_of({1}), members), 4);  // (5 + 3) mod 3 + 1 = 3rd
  EXPECT_EQ(PICK_POOL_MEMBER(session, at(10, 2), set_of({1, 4}), members), 2);  // (5 + 3) mod 2 + 1 = 1st
  book(4, 10, 2);
  EXPECT_EQ(PICK_POOL_MEMBER(session, at(10, 2), set_of({1}), members), 2);
  session.flavour = ClientFlavour::kDos;
  EXPECT_EQ(PICK_POOL_MEMBER(session, at(10, 2), set_of({1}), set_of({3, 4})), 3);
  book(2, 10, 2);
  book(3, 10, 2);
  EXPECT_EQ(PICK_POOL_MEMBER(session, at(10, 2), set_of({1}), members), 0);
}

TEST_F(Pools, PoolsGiveWayToDifferentFreeMembersAndAFullPoolStays) {
  ASSERT_NE(pool, 0);
  ASSERT_NE(small, 0);
  inst.main.clock.set({{0, 0, 0, 9}, march(5)});
  book(2, 10, 2);  // the big pool has 3 and 4 left, the small one 3 and 4
  UserSet guests = set_of({1, pool, small});
  EXPECT_EQ(REPLACE_POOLS_BY_MEMBERS(session, 1, at(10, 2), guests), 0);
  EXPECT_EQ(TEST_BIT(guests.bits, pool) + TEST_BIT(guests.bits, small), 0);
  EXPECT_EQ(TEST_BIT(guests.bits, 3) + TEST_BIT(guests.bits, 4), 2);  // one member each, never the same
  book(3, 10, 2);
  book(4, 10, 2);
  UserSet full = set_of({1, small});
  EXPECT_EQ(REPLACE_POOLS_BY_MEMBERS(session, 1, at(10, 2), full), small);
  EXPECT_EQ(TEST_BIT(full.bits, small), 1);
}

}  // namespace
}  // namespace mrv
