// The laptop synchronisation records of removals and rewritten copies, the day titles of a removed day mark,
// and the check across books for guests without their copies.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "store/books/book_writer.h"
#include "store/books/day_titles.h"
#include "store/items/add_item.h"
#include "store/items/copies_check.h"
#include "store/items/guest_copies.h"
#include "store/items/remove_item.h"
#include "store/items/save_item.h"
#include "tests/guest_fixture.h"

namespace mrv {
namespace {

using testing::bytes_of;
using testing::set_of;

class RemovalSync : public testing::GuestFixture {
 public:
  RemovalSync() {
    session.hooks.queue_sync_item = [this](Session&, int user, const ItemRecord& r) {
      queued.emplace_back(user, r.is_deleted());
    };
    edit_new(set_of({kAnn, kBob}), {}, "Planning");
    EXPECT_TRUE(SAVE_ITEM(session));
    item = session.edit.item.record;
    queued.clear();
  }

  ItemRecord item{};
  std::vector<std::pair<int, bool>> queued;  // user, deleted
};

TEST_F(RemovalSync, AGuestsRemovalQueuesHisDeletedCopy) {
  session.client.current_user = kAnn;
  ItemRecord copy = copy_of(kAnn);
  REMOVE_ITEM(session, copy);
  EXPECT_EQ(queued, (std::vector<std::pair<int, bool>>{{kAnn, true}}));
}

// Each guest's notice goes first (his own new record), then every deleted copy.
TEST_F(RemovalSync, TheOwnersRemovalQueuesEveryGuestsNoticeAndDeletedCopyAndHisOwn) {
  ItemRecord r = copy_of(kOwner);
  REMOVE_ITEM(session, r);
  EXPECT_EQ(queued, (std::vector<std::pair<int, bool>>{
                        {kAnn, false}, {kBob, false}, {kAnn, true}, {kBob, true}, {kOwner, true}}));
}

TEST_F(RemovalSync, RewritingTheCopiesQueuesOneRecordPerKeptGuest) {
  CopyUpdate update;
  update.identity_offset = item.description_offset;
  UPDATE_GUEST_COPIES(session, kOwner, item, set_of({kOwner, kAnn, kBob}), update);
  EXPECT_EQ(queued, (std::vector<std::pair<int, bool>>{{kAnn, false}, {kBob, false}}));
}

TEST_F(RemovalSync, NoGuestLacksHisCopyAfterASave) {
  EXPECT_TRUE(find_missing_copies(session, {kOwner, kAnn, kBob, kCid, kFyi, kRoom}).empty());
}

TEST_F(RemovalSync, AGuestWhoseCopyWasLostIsNamedButOneWhoDeclinedAndDroppedItIsNot) {
  session.client.current_user = kAnn;
  ItemRecord copy = copy_of(kAnn);
  session.hooks.decline_before_delete(session, copy);
  REMOVE_ITEM(session, copy);
  EXPECT_TRUE(find_missing_copies(session, {kOwner, kAnn, kBob}).empty());
  // Bob's copy goes without a word to the owner, as a stopped save leaves it.
  session.client.current_user = kBob;
  ItemRecord bobs = copy_of(kBob);
  bobs.flags |= kItemDeleted;
  RewriteOptions rewrite;
  rewrite.identity_offset = bobs.description_offset;
  REWRITE_ITEM(session, kBob, bobs, nullptr, rewrite);
  const auto missing = find_missing_copies(session, {kOwner, kAnn, kBob});
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].owner, kOwner);
  EXPECT_EQ(missing[0].item_kind, kAppointments);
  EXPECT_EQ(missing[0].date, kToday);
  EXPECT_EQ(missing[0].description_offset, item.description_offset.get());
  EXPECT_EQ(missing[0].guests, (std::vector<int>{kAnn, kBob}));
}

class RemovedDayMark : public testing::GuestFixture {
 public:
  // A holiday of the owner on the 6th to the 7th with Ann as a guest, titled in both books.
  ItemRecord holiday() {
    const UserSet guests = set_of({kOwner, kAnn});
    NewItem n;
    n.owner = kOwner;
    n.date = n.first_date = kToday;
    n.second_date = march(7);
    n.duration = 95;
    n.flags = kItemDayMark;
    n.guests = &guests;
    n.description = text;
    session.edit.day_mark_kind = kMarkDayMark;
    AddResult a = ADD_ITEM_TO_BOOK(session, n);
    session.edit.day_mark_kind = 0;
    for (int user : {kOwner, kAnn})
      for (const DosDate& d : {kToday, march(7)}) WRITE_DAY_TITLE(session, user, d, "Holiday", kMarkDayMark);
    return a.record;
  }

  std::vector<std::uint8_t> text = bytes_of("Holiday");
};

TEST_F(RemovedDayMark, ItsTitleLeavesTheDay) {
  ItemRecord r = holiday();
  r.flags &= static_cast<std::uint16_t>(~kItemHasGuests);
  REMOVE_ITEM(session, r);
  EXPECT_EQ(READ_DAY_TITLE(session, kOwner, kToday).flags, kMarkForceTitle);
  EXPECT_EQ(READ_DAY_TITLE(session, kAnn, kToday).flags, kMarkDayMark);  // not moved: the guests keep theirs
}

TEST_F(RemovedDayMark, AMovedMarkTakesItsTitleOutOfItsGuestsDays) {
  ItemRecord r = holiday();
  RemoveOptions moving;
  moving.moving = true;
  REMOVE_ITEM(session, r, moving);
  for (const DosDate& d : {kToday, march(7)}) {
    const DayTitle t = READ_DAY_TITLE(session, kAnn, d);
    EXPECT_EQ(t.flags, kMarkForceTitle) << int(d.day);
    EXPECT_FALSE(t.title) << int(d.day);
  }
}

}  // namespace
}  // namespace mrv
