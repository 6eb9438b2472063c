// A day mark's later days: each day's record found by its owner and serial, and a change of the mark's guests
// carried to every day it covers.
#include "store/items/next_day_copy.h"

#include <gtest/gtest.h>

#include <string>

#include "store/books/item_lookup.h"
#include "store/items/save_item.h"
#include "tests/guest_fixture.h"

namespace mrv {
namespace {

using testing::set_of;

class NextDayCopy : public testing::GuestFixture {
 public:
  // The owner's vacation from the 10th to the 12th of March, with Ann invited; the first day's record.
  ItemRecord save_mark() {
    edit_new(set_of({kOwner, kAnn}), {}, "Skiing");
    ItemRecord& r = session.edit.item.record;
    r.flags = kItemDayMark | kItemHasGuests;
    r.mark_kind = kMarkVacation;
    r.date = march(10);
    r.second_date = march(12);
    session.edit.day_mark_kind = kMarkVacation;
    EXPECT_TRUE(SAVE_ITEM(session));
    const ItemRecord first = session.edit.item.record;
    session.edit = EditBuffer{};
    return first;
  }
  bool has_mark(int user, int day) {
    for (const ItemSlot& s : day_slots(user, march(day)))
      if (s.record.flags & kItemDayMark) return true;
    return false;
  }
};

TEST_F(NextDayCopy, EachLaterDaysRecordIsFoundUntilTheMarkEnds) {
  const ItemRecord first = save_mark();
  ItemRecord walk = first;
  ASSERT_TRUE(FETCH_NEXT_DAY_COPY(session, walk));
  EXPECT_EQ(walk.date, march(11));
  EXPECT_TRUE(walk.flags & kItemContinuation);
  EXPECT_NE(walk.description_offset, first.description_offset);  // the day's own record
  ASSERT_TRUE(FETCH_NEXT_DAY_COPY(session, walk));
  EXPECT_EQ(walk.date, march(12));
  EXPECT_FALSE(FETCH_NEXT_DAY_COPY(session, walk));
  EXPECT_EQ(walk.date, march(13));
}

TEST_F(NextDayCopy, ARecordWithoutASerialMatchesNothing) {
  ItemRecord walk = save_mark();
  walk.serial = 0;
  EXPECT_FALSE(FETCH_NEXT_DAY_COPY(session, walk));
}

TEST_F(NextDayCopy, ANewGuestIsSavedOnEveryDayOfTheMark) {
  const ItemRecord first = save_mark();
  // The change as the day view makes it: the first day's record loaded, Bob added, saved, then the later days.
  session.edit = EditBuffer{};
  ItemRecord listed = first;
  session.edit.item.record = first;
  session.edit.current_item = &listed;
  session.edit.loaded_guests = set_of({kOwner, kAnn});
  session.edit.item.guests = set_of({kOwner, kAnn, kBob});
  session.edit.description = testing::bytes_of("Skiing");
  ASSERT_TRUE(SAVE_ITEM(session));
  const FollowingDays later = SAVE_ON_FOLLOWING_DAYS(session, session.edit.item.record);
  EXPECT_EQ(later.saved, 2);
  EXPECT_EQ(later.missed, 0);
  for (int day = 10; day <= 12; ++day) {
    EXPECT_TRUE(has_mark(kBob, day)) << day;
    EXPECT_TRUE(has_mark(kAnn, day)) << day;
    EXPECT_FALSE(has_mark(kCid, day)) << day;
  }
  EXPECT_EQ(session.edit.current_item, &listed);  // the edit buffer is left on the first day
  EXPECT_EQ(session.edit.item.record.date, march(10));
}

}  // namespace
}  // namespace mrv
