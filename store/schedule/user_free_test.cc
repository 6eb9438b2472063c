// The free test of a user's days (every day of the item, day marks whole, working hours, a reserved time, a user
// alone with his item's copies) and the pools that give way to a free member.
#include "store/schedule/user_free.h"

#include <gtest/gtest.h>

#include "store/books/book_writer.h"
#include "store/books/busy_map.h"
#include "store/schedule/pools.h"
#include "store/users/groups.h"
#include "tests/busy_days.h"

namespace mrv {
namespace {

using testing::same;
using testing::set_of;
using testing::slots;

class UserFree : public testing::BusyDays {};

TEST_F(UserFree, AUserIsFreeWhenEveryDayOfTheItemIsFree) {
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

TEST_F(UserFree, ReservingSetsTheSlotsOfADayEvenWithoutARun) {
  EXPECT_TRUE(CHECK_USER_FREE(session, 4, at(9, 2, march(12)), {.reserve = true}));
  EXPECT_TRUE(same(GET_DAY_BUSY_MAP(session, 4, march(12), BusyMode::kBookOnly), slots(36, 2)));
  EXPECT_FALSE(CHECK_USER_FREE(session, 4, at(9, 1, march(12))));
  check_files = false;  // a reserved time has no record behind it until the item is saved
}

TEST_F(UserFree, AUserIsAloneWithAnItemWhenOnlyItsCopiesOverlapIt) {
  ItemRecord own = book(2, 10, 4);
  PUT_ITEM_IN_DAY(session, 3, own);
  EXPECT_TRUE(CHECK_ITEM_ALONE(session, 3, own));
  EXPECT_TRUE(CHECK_USER_FREE(session, 3, own, {.alone = true}));
  book(3, 10, 2);
  EXPECT_FALSE(CHECK_ITEM_ALONE(session, 3, own));
  EXPECT_TRUE(CHECK_ITEM_ALONE(session, 4, own));
}

class Pools : public testing::BusyDays {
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
