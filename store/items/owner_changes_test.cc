/*
 * Tests changes made in an owner's name, with and without his grant. Both fixtures save an item as
 * the owner and then make another user current, who holds no grant until a test sets one. Refused
 * and cancelled changes are checked by comparing snapshots of the data, so a stray write shows up;
 * granted ones are checked in the users' books and in the owner's activity.
 */
#include "store/items/owner_changes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "store/users/access_rights.h"
#include "store/base/texts.h"
#include "tests/guest_fixture.h"

namespace mrv {
namespace {

using testing::set_of;

class OwnerChanges : public testing::GuestFixture {
 public:
  OwnerChanges() {
    edit_new(set_of({kAnn}), {}, "Board meeting");
    EXPECT_TRUE(SAVE_ITEM(session));
    item = session.edit.item.record;
    // Emptied so that a test cannot pass on what this save left in the buffer; the functions have
    // to load the item themselves.
    session.edit = EditBuffer{};
    session.client.current_user = kBob;  // the secretary
  }
  ItemRecord item{};
};

TEST_F(OwnerChanges, WithoutTheOwnersGrantNothingIsSwitchedOrWritten) {
  const auto before = snapshot(inst.data);
  // A selection that would add Cid lies ready, so a call that got past the grant check would reach
  // the picker and have something to save.
  ui.guest_selections.push_back(set_of({kOwner, kAnn, kCid}));
  EXPECT_FALSE(SAVE_OWNER_ITEM_CHANGE(session, item));
  EXPECT_EQ(ui.last("message")->text, text_by_number(163));
  EXPECT_EQ(ui.count("select guests"), 0);
  EXPECT_EQ(session.client.current_user, kBob);
  EXPECT_EQ(changed(before, snapshot(inst.data)), std::vector<std::string>{});
}

TEST_F(OwnerChanges, WithTheGrantTheSecretarySavesAsTheOwnerWhoIsTold) {
  ASSERT_EQ(SET_ACCESS_RIGHTS(session, kBob, kOwner, kRightCreateModify), 1);
  // Counted after the setup, so that only the notice of this change makes the difference of one.
  const std::size_t owner_notices = activity_of(kOwner).size();
  ui.guest_selections.push_back(set_of({kOwner, kAnn, kCid}));
  ASSERT_TRUE(SAVE_OWNER_ITEM_CHANGE(session, item));
  EXPECT_EQ(session.client.current_user, kBob);
  // Cid was not invited at first, so his single record comes from this save, and it names the
  // owner although Bob made the change.
  EXPECT_EQ(day_slots(kCid).size(), 1u);
  EXPECT_EQ(day_slots(kCid)[0].record.owner, kOwner);
  EXPECT_EQ(activity_of(kOwner).size(), owner_notices + 1);
  const auto own = day_slots(kOwner);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(text_of(kOwner, own[0].record.description_offset, 13), "Board meeting");
}

TEST_F(OwnerChanges, ACancelledSelectionSavesNothing) {
  ASSERT_EQ(SET_ACCESS_RIGHTS(session, kBob, kOwner, kRightCreateModify), 1);
  // Taken after the grant, so that what granting writes is not counted. No selection is queued,
  // which the picker answers as a cancel.
  const auto before = snapshot(inst.data);
  EXPECT_FALSE(SAVE_OWNER_ITEM_CHANGE(session, item));
  EXPECT_EQ(session.client.current_user, kBob);
  EXPECT_EQ(changed(before, snapshot(inst.data)), std::vector<std::string>{});
}

class Participating : public testing::GuestFixture {
 public:
  Participating() {
    // The acting user starts as an FYI guest, so the first change has to take his mark away.
    edit_new(set_of({kAnn, kFyi}), set_of({kFyi}), "Board meeting");
    EXPECT_TRUE(SAVE_ITEM(session));
    item = session.edit.item.record;
    session.edit = EditBuffer{};
    session.client.current_user = kFyi;
  }
  bool fyi_copy() {
    // copy_of is given only a user number, so the item to look for is put into the edit buffer
    // first.
    session.edit.item.record = item;
    return (copy_of(kFyi).flags2 & kItem2Fyi) != 0;
  }
  ItemRecord item{};
};

TEST_F(Participating, WithoutTheOwnersGrantNothingIsSwitchedOrWritten) {
  const auto before = snapshot(inst.data);
  EXPECT_EQ(EDIT_AS_OWNER(session, item, kFyi).status, SaveStatus::kNotOriginator);
  EXPECT_EQ(ui.last("message")->text, text_by_number(163));
  EXPECT_EQ(session.client.current_user, kFyi);
  EXPECT_EQ(changed(before, snapshot(inst.data)), std::vector<std::string>{});
}

TEST_F(Participating, TheActingUsersFyiMarkFlipsAndTheOwnerIsTold) {
  ASSERT_EQ(SET_ACCESS_RIGHTS(session, kFyi, kOwner, kRightCreateModify), 1);
  ASSERT_TRUE(fyi_copy());
  const std::size_t owner_notices = activity_of(kOwner).size();
  ASSERT_TRUE(EDIT_AS_OWNER(session, item, kFyi));
  // Without this the next lookup and the second change would search for the item by its former
  // identity.
  item = session.edit.item.record;  // the change gave the item a new identity
  EXPECT_EQ(session.client.current_user, kFyi);
  EXPECT_FALSE(fyi_copy());
  EXPECT_EQ(activity_of(kOwner).size(), owner_notices + 1);
  const auto empty = [](const UserSet& set) { return std::ranges::all_of(set.bits, [](auto b) { return b == 0; }); };
  EXPECT_TRUE(empty(session.edit.item.guests));
  EXPECT_TRUE(empty(session.edit.info_guests));
  // A second call brings the mark back, which shows that the bit is inverted and not just cleared.
  ASSERT_TRUE(EDIT_AS_OWNER(session, item, kFyi));
  item = session.edit.item.record;
  EXPECT_TRUE(fyi_copy());
}

TEST_F(OwnerChanges, OnlyGuestsTheActingUserInvitedMayBeTakenOut) {
  const UserSet previous = set_of({kAnn, kCid}), invited = set_of({kCid});
  // Cid may go because the acting user invited him, and Ann may go while nobody is acted for; only
  // the third call meets every condition for a refusal.
  EXPECT_TRUE(CHECK_DESELECT_ALLOWED(session, previous, invited, kCid, true));
  EXPECT_TRUE(CHECK_DESELECT_ALLOWED(session, previous, invited, kAnn, false));
  EXPECT_FALSE(CHECK_DESELECT_ALLOWED(session, previous, invited, kAnn, true));
  EXPECT_EQ(ui.last("message")->text, text_by_number(516));
}

}  // namespace
}  // namespace mrv
