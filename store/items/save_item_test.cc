/*
 * Saves items through SAVE_ITEM on a prepared set of users and checks what reached the books. A
 * test fills session.edit with edit_new, saves, and reads the result back with copy_of, day_slots,
 * activity_of and the availability updates. The saved item stays in session.edit, so a second
 * SAVE_ITEM changes it; the SaveChange tests rest on this. Refusals are checked by comparing
 * snapshots of the data directory, and the last suite stops a save at a chosen file write and
 * looks at what is left.
 */
#include "store/items/save_item.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "store/books/book_writer.h"
#include "store/base/errors.h"
#include "store/items/remove_item.h"
#include "store/base/texts.h"
#include "tests/guest_fixture.h"

namespace mrv {
namespace {

using testing::bytes_of;
using testing::set_of;
// Every save runs with the guests' copies written one after another (1) and by four threads (4).
class SaveItem : public testing::GuestFixture, public ::testing::WithParamInterface<int> {
 public:
  // Set in the constructor of the base class, so the save that SaveChange makes in its own
  // constructor already runs with this number of threads.
  SaveItem() { session.parallel_fan_out.workers = GetParam(); }
};

TEST_P(SaveItem, ANewGroupAppointmentGoesIntoEveryLocalGuestsBookAndTellsThem) {
  // Ann and Bob are not named here: they get their copies through the group, as the loop over the
  // three people below shows.
  edit_new(set_of({group, kCid, kFyi, kRoom, pool}), set_of({kFyi}), "Planning");
  const SaveResult saved = SAVE_ITEM(session);
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved.full_guests.empty());
  const ItemRecord& rec = session.edit.item.record;

  const ItemRecord own = copy_of(kOwner);
  EXPECT_EQ(own.flags & (kItemAccepted | kItemHasGuests), kItemAccepted | kItemHasGuests);
  EXPECT_EQ(own.fyi_count, 1);
  EXPECT_TRUE(own.flags2 & kItem2HasFyiGuests);
  EXPECT_NE(own.serial, 0);
  for (int person : {kAnn, kBob, kCid}) {
    const ItemRecord c = copy_of(person);
    EXPECT_EQ(c.flags & (kItemAccepted | kItemDeclined), 0) << person;
    EXPECT_EQ(c.answers_or_note_offset, 0u) << person;
    EXPECT_EQ(c.day_sequence, own.day_sequence) << person;
    EXPECT_EQ(c.owner, kOwner);
    // A guest's activity node is keyed by the offset of the owner's description, which is why a
    // change of the text has to re-key the nodes as well.
    EXPECT_EQ(activity_of(person), std::vector<std::uint32_t>{rec.description_offset}) << person;
  }
  // A room has nobody to answer for it: its copy is accepted at once and no activity is noted for
  // it.
  EXPECT_TRUE(copy_of(kRoom).flags & kItemAccepted);
  EXPECT_TRUE(activity_of(kRoom).empty());
  EXPECT_TRUE(copy_of(kFyi).flags2 & kItem2Fyi);
  // The pool gave way to one of its members.
  const bool a = !day_slots(kPoolA).empty(), b = !day_slots(kPoolB).empty();
  // Either member may be taken, but exactly one: both or neither would fail here.
  EXPECT_NE(a, b);
  // One update covers the whole save, however many guests received a copy.
  EXPECT_EQ(availability_updates(), 1u);
  EXPECT_TRUE(GET_ACTIVITY_FLAGS(session, kOwner) & 0x0100);
}

TEST_P(SaveItem, AGuestSetHoldingOnlyTheOwnerSavesAnItemWithoutGuests) {
  edit_new(set_of({kOwner}), {}, "Alone");
  ASSERT_TRUE(SAVE_ITEM(session));
  EXPECT_FALSE(copy_of(kOwner).flags & kItemHasGuests);
  EXPECT_TRUE(day_slots(kAnn).empty());
}

TEST_P(SaveItem, AFullDayOfTheOwnerRefusesTheSaveWithNothingWritten) {
  for (int i = 0; i < kMaxDayItems; ++i) {
    edit_new(set_of({kOwner}), {}, "Filler");
    session.edit.item.record.flags = 0;
    ASSERT_TRUE(SAVE_ITEM(session));
  }
  edit_new(set_of({kAnn}), {}, "One too many");
  // Taken after the day was filled, so that only writes of the refused save could show up as
  // changes.
  const auto before = snapshot(inst.data);
  EXPECT_EQ(SAVE_ITEM(session).status, SaveStatus::kDayFull);
  EXPECT_EQ(ui.last("message")->text, text_by_number(517));
  EXPECT_EQ(changed(before, snapshot(inst.data)), std::vector<std::string>{});
}

TEST_P(SaveItem, AGuestOfTheBookSavesOnlyWithTheCreateModifyRight) {
  session.client.guest_access = true;
  // The two rounds differ in the bit 0x0040 alone (0x0226, then 0x0266), so the outcome hangs on
  // that right and on no other.
  for (const std::uint16_t rights : {std::uint16_t{0x0226}, std::uint16_t{0x0226 | 0x0040}}) {
    SCOPED_TRACE(rights);
    session.client.guest_rights = rights;
    edit_new(set_of({kOwner, kAnn}), {}, "As a guest");
    const auto before = snapshot(inst.data);
    const SaveResult saved = SAVE_ITEM(session);
    if (rights & 0x0040) {
      EXPECT_TRUE(saved);
      continue;
    }
    EXPECT_EQ(saved.status, SaveStatus::kGuestRefused);
    EXPECT_EQ(ui.last("message")->text, "Function not allowed if logged on ");
    EXPECT_EQ(changed(before, snapshot(inst.data)), std::vector<std::string>{});
  }
}

TEST_P(SaveItem, EveryGuestWhoseDayIsFullIsReported) {
  for (int guest : {kAnn, kBob}) {
    session.client.current_user = guest;
    for (int i = 0; i < kMaxDayItems; ++i) {
      edit_new(set_of({guest}), {}, "Busy");
      // Owner and current user must both be the guest, so that the filler items fill his own book
      // and not that of kOwner.
      session.edit.item.record.owner = static_cast<std::uint16_t>(guest);
      session.edit.item.record.flags = 0;
      ASSERT_TRUE(SAVE_ITEM(session));
    }
  }
  session.client.current_user = kOwner;
  edit_new(set_of({kAnn, kBob, kCid}), {}, "Squeezed in");
  const SaveResult saved = SAVE_ITEM(session);
  ASSERT_TRUE(saved);
  // A full guest does not fail the save. The vectors are compared in order, so the list must come
  // out the same whichever thread finishes first.
  EXPECT_EQ(saved.full_guests, (std::vector<int>{kAnn, kBob}));
  EXPECT_EQ(day_slots(kCid).size(), 1u);
}

class SaveChange : public SaveItem {
 public:
  SaveChange() {
    edit_new(set_of({kAnn, kBob}), {}, "Planning");
    // EXPECT and not ASSERT: a fatal assertion returns from the function, which a constructor does
    // not allow. This save also sends the first availability update, so the tests below count from
    // one.
    EXPECT_TRUE(SAVE_ITEM(session));
    // Ann accepts.
    ItemRecord ann = copy_of(kAnn);
    ann.flags |= kItemAccepted;
    EXPECT_TRUE(REWRITE_ITEM(session, kAnn, ann));
  }
};

TEST_P(SaveChange, AddingRemovingAndKeepingGuestsWritesCopiesNoticesAndRewrites) {
  const std::uint32_t old_offset = session.edit.item.record.description_offset;
  // Against the first save's Ann and Bob, this set keeps Ann, adds Cid and drops Bob; each of the
  // three is checked below.
  session.edit.item.guests = set_of({kOwner, kAnn, kCid});
  session.edit.description = bytes_of("Planning, second round");
  ASSERT_TRUE(SAVE_ITEM(session));
  const ItemRecord& rec = session.edit.item.record;
  EXPECT_NE(rec.description_offset, old_offset);
  EXPECT_EQ(text_of(kOwner, rec.description_offset, 22), "Planning, second round");

  const ItemRecord ann = copy_of(kAnn);
  // The default options leave clear_answers off, so Ann's answer outlives the new description.
  EXPECT_TRUE(ann.flags & kItemAccepted);
  // A kept guest's copy is rewritten too: its guest list must name the newcomer.
  EXPECT_TRUE(TEST_BIT(day_slots(kAnn)[0].guests.bits, kCid));
  EXPECT_EQ(copy_of(kCid).flags & (kItemAccepted | kItemDeclined), 0);

  const auto bob = day_slots(kBob);
  ASSERT_EQ(bob.size(), 1u);
  EXPECT_TRUE(bob[0].record.flags & kItemNotice);
  // The notice that replaces Bob's copy is his own item, so its text is read from his heap and not
  // from the owner's.
  EXPECT_EQ(bob[0].record.owner, kBob);
  EXPECT_EQ(bob[0].record.alarm, kNoAlarm);
  const std::string notice = std::string(text_by_number(310)) + "Planning, second round";
  EXPECT_EQ(text_of(kBob, bob[0].record.description_offset, notice.size()), notice);
  EXPECT_EQ(availability_updates(), 2u);
}

// Bytes 54 to 60 of a record: the remote-guest list and the alarm.
bool owners_bytes_cleared(const ItemRecord& r) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&r);
  // Both ends count, seven bytes in all. They are raw offsets into ItemRecord, so a change of its
  // layout must be followed here.
  for (int at = 54; at <= 60; ++at)
    if (bytes[at] != 0) return false;
  return true;
}

TEST_P(SaveItem, EveryGuestsCopyLeavesTheOwnersBytesAndSecondFlagsBehindOnEveryPath) {
  edit_new(set_of({kAnn, kBob, kFyi}), set_of({kFyi}), "Alarmed");
  // A value other than zero, or a copy that kept the alarm would look the same as one that had it
  // cleared.
  session.edit.item.record.alarm = 11;
  session.edit.item.record.flags2 = kItem2OriginatorOnly;
  ASSERT_TRUE(SAVE_ITEM(session));
  const auto check_copies = [&](std::initializer_list<int> guests, const char* step) {
    for (int guest : guests) {
      const auto slots = day_slots(guest);  // as stored: a reader shows a copy's cleared alarm as none
      ASSERT_EQ(slots.size(), 1u) << step << " " << guest;
      const ItemRecord& c = slots[0].record;
      EXPECT_TRUE(owners_bytes_cleared(c)) << step << " " << guest;
      EXPECT_EQ(c.flags2 & (kItem2HasFyiGuests | kItem2OriginatorOnly), 0) << step << " " << guest;
    }
    const ItemRecord own = copy_of(kOwner);
    EXPECT_EQ(own.alarm, 11) << step;
    EXPECT_TRUE(own.flags2 & kItem2OriginatorOnly) << step;
  };
  check_copies({kAnn, kBob, kFyi}, "new");
  EXPECT_TRUE(copy_of(kOwner).flags2 & kItem2HasFyiGuests);

  // A change: Bob kept, Cid added, the FYI guest kept through the work set; the owner's record names a
  // remote-guest list.
  session.edit.item.guests = set_of({kOwner, kBob, kCid, kFyi});
  session.edit.work_guests = set_of({kFyi});
  session.edit.item.record.remote_list_offset = 0x1234;
  session.edit.item.record.remote_list_length = 40;
  SaveOptions options;
  options.fyi_from_work_set = true;
  ASSERT_TRUE(SAVE_ITEM(session, options));
  check_copies({kBob, kCid, kFyi}, "change");
  // The owner's record keeps the list that the copies just had to show as zero bytes.
  EXPECT_EQ(copy_of(kOwner).remote_list_offset, 0x1234u);
}

TEST_P(SaveChange, TheChangesUpdateSaysWhereTheDescriptionWasAndIs) {
  const ItemRecord before = copy_of(kOwner);
  session.edit.description = bytes_of("Planning, moved on");
  ASSERT_TRUE(SAVE_ITEM(session));
  ASSERT_EQ(availability_updates(), 2u);
  // Counted from zero: update 0 came from the constructor's save, update 1 from this change.
  const AvailUpdate u = availability_update(1);
  EXPECT_EQ(u.operation, kAvailChanged);
  EXPECT_TRUE(u.item.has_layout("W1"));
  EXPECT_EQ(u.change.previous_offset, before.description_offset);
  // Lengths in bytes: "Planning" has 8, "Planning, moved on" has 18.
  EXPECT_EQ(u.change.previous_length, 8);
  EXPECT_EQ(u.change.new_offset, session.edit.item.record.description_offset);
  EXPECT_EQ(u.change.new_length, 18);
  EXPECT_EQ(u.change.previous_day_sequence, before.day_sequence);
  // The item stays on its day, so its sequence number there is the same before and after.
  EXPECT_EQ(u.change.new_day_sequence, before.day_sequence);
  // The new text is stored while the old one still holds its place, so the two offsets cannot be
  // equal.
  EXPECT_NE(u.change.new_offset, u.change.previous_offset);
}

TEST_P(SaveChange, AChangeByAnyoneButTheOriginatorLeavesEveryFileUnchanged) {
  session.client.current_user = kAnn;
  session.edit.item.guests = set_of({kOwner, kCid});
  session.edit.description = bytes_of("Hijacked");
  const auto before = snapshot(inst.data);
  EXPECT_EQ(SAVE_ITEM(session).status, SaveStatus::kNotOriginator);
  EXPECT_EQ(ui.last("message")->text, text_by_number(165));
  EXPECT_EQ(changed(before, snapshot(inst.data)), std::vector<std::string>{});
  session.client.current_user = kOwner;
}

TEST_P(SaveChange, TakingEveryGuestOffStillCancelsTheirCopies) {
  // The new set no longer names Ann and Bob, so the cancelling has to go by the guests the item
  // had before.
  session.edit.item.guests = set_of({kOwner});
  ASSERT_TRUE(SAVE_ITEM(session));
  EXPECT_FALSE(copy_of(kOwner).flags & kItemHasGuests);
  for (int guest : {kAnn, kBob}) {
    const auto slots = day_slots(guest);
    ASSERT_EQ(slots.size(), 1u) << guest;
    EXPECT_TRUE(slots[0].record.flags & kItemNotice) << guest;
  }
}

INSTANTIATE_TEST_SUITE_P(FanOut, SaveItem, ::testing::Values(1, 4));
// A derived fixture is a suite of its own in GoogleTest; the line above does not run its tests.
INSTANTIATE_TEST_SUITE_P(FanOut, SaveChange, ::testing::Values(1, 4));

}  // namespace
}  // namespace mrv

namespace mrv {
namespace {

// A save stopped at its k-th file write: every book and heap still passes the checkers (in TearDown) and the
// guest summary names exactly the guests left without a copy.
// With four threads the guests' copies are written in another order, and the same holds.
class SaveInterrupted : public testing::GuestFixture, public ::testing::WithParamInterface<std::tuple<int, int>> {
 public:
  SaveInterrupted() { session.parallel_fan_out.workers = std::get<1>(GetParam()); }
};

TEST_P(SaveInterrupted, LeavesSoundBooksAndTheSummaryFindsTheMissingCopies) {
  edit_new(set_of({kAnn, kBob, kCid, kRoom}), {}, "Interrupted");
  // Set once the edit buffer is filled, so the fault falls into the save, and cleared before the
  // books are read back. If the save makes fewer writes than the chosen number it simply
  // completes, and the checks below still hold.
  dosfs::set_faults({.fail_write_at = std::get<0>(GetParam())});
  try {
    SAVE_ITEM(session);
  } catch (const AbandonOperation&) {
  }
  dosfs::clear_faults();
  const auto own = day_slots(kOwner);
  // The save stopped before the owner's item was in his book: there is no record to summarise, and
  // the checkers in TearDown are the whole test.
  if (own.empty()) return;
  int without_copy = 0;
  for (int guest : {kAnn, kBob, kCid, kRoom}) without_copy += day_slots(guest).empty() ? 1 : 0;
  const GuestSummary s = GET_GUEST_SUMMARY(session, set_of({kOwner, kAnn, kBob, kCid, kRoom}), own[0].record);
  // If Ann and Bob got their copies but Cid and the room did not, without_copy is 2 and the
  // summary must also say 2. The owner is in the set asked about but has his item, so he does not
  // count as missing.
  EXPECT_EQ(s.missing, without_copy);
}

// Range leaves out its end: writes 1 to 39, each with one and with four threads, make 78 runs.
INSTANTIATE_TEST_SUITE_P(EveryWrite, SaveInterrupted,
                         ::testing::Combine(::testing::Range(1, 40), ::testing::Values(1, 4)));

}  // namespace
}  // namespace mrv
