/*
 * Tests a repeated series of five copies, and what a room's own bookings do to those of others.
 * The series tests store the series, change the hour or date of copy 2 in the edit buffer, queue
 * the answer to the question in ui.message_answers before the call, and compare the stored copies
 * as strings with one entry per copy. The room tests save an item or day mark as the room's user
 * and check which bookings stay in its day and which owners' records count a declined resource.
 */
#include "store/edit/series_copies.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "store/base/texts.h"
#include "store/dates/dates.h"
#include "store/edit/series_fixture.h"
#include "store/items/add_item.h"
#include "store/items/resource_bookings.h"

namespace mrv {
namespace {

using testing::set_of;

class SeriesCopies : public testing::SeriesFixture {
 public:
  // An appointment of the user at the hour on the day, with guests.
  void book(int owner, const DosDate& day, int hour, const UserSet& guests, const std::string& text) {
    const int kept = session.client.current_user;
    session.client.current_user = owner;
    edit_new(guests, {}, text);
    session.edit.item.record.owner = static_cast<std::uint16_t>(owner);
    session.edit.item.record.date = session.edit.item.record.second_date = day;
    session.edit.item.record.start_hour = static_cast<std::uint8_t>(hour);
    ASSERT_TRUE(SAVE_ITEM(session));
    session.edit = EditBuffer{};
    session.client.current_user = kept;
  }

  // Copy 2 moved to 14:00 in the editor and carried to the copies with the answer given.
  void move_copy_2_to_14(int answer) {
    load_copy_for_edit(2);
    session.edit.item.record.start_hour = 14;
    session.edit.description = PACK_DESCRIPTION_LINES(session.edit);
    ui.message_answers = {answer};
    ASSERT_TRUE(APPLY_TO_REPEATED_COPIES(session, session.edit.item.record, false));
  }
};

TEST_F(SeriesCopies, FindingBySerialStartsAtTheDateAndNeverMatchesOutsideASeries) {
  save_series();
  book(kOwner, copy_date(4), 16, set_of({}), "Unrelated");
  NewItem unnumbered;  // an item without a serial, as items of older clients are
  unnumbered.owner = kOwner;
  unnumbered.date = unnumbered.second_date = unnumbered.first_date = copy_date(3);
  unnumbered.start_hour = 17;
  unnumbered.duration = 2;
  ASSERT_EQ(ADD_ITEM_TO_BOOK(session, unnumbered).status, AddStatus::kAdded);
  session.client.current_user = kOwner;
  const DosDate end = GET_RANGE_END(session.range);
  const ItemRecord second = *stored_copy(kOwner, 2);
  struct Case {
    const char* name;
    ItemRecord pattern;
    DosDate from;
    bool found;
    int copy;
  };
  ItemRecord last = *stored_copy(kOwner, 5);
  // Serial 0 would match the unnumbered item on copy 3's day if the search did not turn such a
  // pattern down first.
  ItemRecord no_serial = second;
  no_serial.serial = 0;
  ItemRecord plain = day_slots(kOwner, copy_date(4)).back().record;
  ASSERT_EQ(plain.start_hour, 16);
  plain.serial = second.serial;  // even with the series' number, an item outside a series finds nothing
  // Copy 2 shows both sides of the start date: from its own day it finds itself, from the day
  // after it finds copy 3. The other three patterns are refused before the book is opened.
  const Case cases[] = {
      {"from its own day: itself", second, copy_date(2), true, 2},
      {"from the next day: the next copy", second, copy_date(3), true, 3},
      {"the last copy", last, copy_date(5), false, 0},
      {"serial 0", no_serial, copy_date(2), false, 0},
      {"not of a series", plain, copy_date(1), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ItemRecord pattern = c.pattern;
    EXPECT_EQ(FIND_ITEM_BY_SERIAL(session, c.from, end, pattern), c.found);
    if (c.found) EXPECT_EQ(pattern.date, copy_date(c.copy));
    else EXPECT_EQ(pattern.date, c.pattern.date);
  }
}

TEST_F(SeriesCopies, ARefusedCopyKeepsItsOldTimeAndTheOthersTakeTheChange) {
  save_series();
  book(kBob, copy_date(4), 14, set_of({kRoom}), "Room taken");  // the room is busy at 14:00 on copy 4's day
  session.client.current_user = kOwner;
  move_copy_2_to_14(kKeyOk);
  // Copy 1 lies before the changed one, copy 2 is the one saved, and 3 and 5 take 14:00. Copy 4
  // fails the conflict test over the room, and since that test runs before the removal, it stays
  // at 10:00.
  EXPECT_EQ(copy_hours(kOwner), "10 14 14 10 14");
  EXPECT_EQ(copy_hours(kAnn), "10 14 14 10 14");
  EXPECT_EQ(copy_hours(kRoom), "10 14 14 10 14");
  EXPECT_EQ(copies_held(kBob), "11111");
  // The last-copy mark comes from each found copy and not from copy 2, which has none; with copy
  // 2's flags, copy 5 would lose its mark.
  EXPECT_EQ(stored_copy(kOwner, 5)->flags2 & kItem2LastOfSeries, kItem2LastOfSeries);
  EXPECT_EQ(stored_copy(kAnn, 5)->flags2 & kItem2LastOfSeries, kItem2LastOfSeries);
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(stored_copy(kOwner, c)->flags2 & kItem2LastOfSeries, 0) << c;
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(stored_copy(kOwner, c)->serial, serial) << c;
  EXPECT_EQ(notices(kAnn, "CHANGED: "), 2);  // copies 3 and 5 were replaced; copy 2 was changed in place
  EXPECT_EQ(notices(kAnn, "CANCELLED: "), 0);
  // The walk writes later copies into the buffer's record, so the buffer has to be set back to
  // copy 2 afterwards.
  EXPECT_EQ(session.edit.item.record.date, copy_date(2));
  EXPECT_EQ(session.edit.item.record.start_hour, 14);
}

TEST_F(SeriesCopies, AnyAnswerButEnterChangesTheOneCopy) {
  save_series();
  session.client.current_user = kOwner;
  move_copy_2_to_14(kKeyNo);
  EXPECT_EQ(copy_hours(kOwner), "10 14 10 10 10");
  EXPECT_EQ(copy_hours(kBob), "10 14 10 10 10");
  EXPECT_EQ(notices(kAnn), 0);
}

TEST_F(SeriesCopies, AMovedCopyWhoseNewDayIsFullStaysWhereItWas) {
  save_series();
  for (int i = 0; i < kMaxDayItems; ++i) book(kOwner, march(11), 8, set_of({}), "Filler " + std::to_string(i));
  session.client.current_user = kOwner;
  load_copy_for_edit(2);
  EditBuffer& e = session.edit;
  // With remove_previous the old item is found through previous.record, so it must be copied
  // before the date changes.
  e.previous.record = e.item.record;
  e.item.record.date = e.item.record.second_date = march(11);
  e.description = PACK_DESCRIPTION_LINES(e);
  // The question comes before the save, so it uses up this answer even though the move is refused;
  // the last message is then the refusal.
  ui.message_answers = {kKeyOk};
  const auto before = snapshot(inst.data);
  EXPECT_FALSE(APPLY_TO_REPEATED_COPIES(session, e.item.record, true));
  EXPECT_EQ(ui.last("message")->text, text_by_number(517));
  EXPECT_EQ(changed(before, snapshot(inst.data)), std::vector<std::string>{});
  EXPECT_EQ(copies_held(kOwner), "11111");
}

TEST_F(SeriesCopies, AMovedCopyIsTakenOutOfItsOldDayAndSavedOnTheNew) {
  save_series();
  session.client.current_user = kOwner;
  load_copy_for_edit(2);
  EditBuffer& e = session.edit;
  e.previous.record = e.item.record;
  e.item.record.date = e.item.record.second_date = march(12);
  e.description = PACK_DESCRIPTION_LINES(e);
  ui.message_answers = {kKeyOk};
  ASSERT_TRUE(APPLY_TO_REPEATED_COPIES(session, e.item.record, true));
  EXPECT_EQ(copies_held(kOwner), "10111");
  EXPECT_EQ(copies_held(kAnn), "10111");
  ASSERT_EQ(day_slots(kOwner, march(12)).size(), 1u);
  EXPECT_EQ(day_slots(kOwner, march(12))[0].record.serial, serial);
  // The one notice is for the moved copy. The pattern is the edited record, so the walk for later
  // copies starts at its new date, 12 March.
  EXPECT_EQ(notices(kAnn, "CHANGED: "), 1);
}

class ResourceBookings : public SeriesCopies {};

TEST_F(ResourceBookings, TheRoomsOwnBookingDeclinesAndDropsTheBookingsItOverlaps) {
  book(kAnn, kToday, 10, set_of({kRoom}), "Ann's review");
  book(kBob, kToday, 11, set_of({kRoom}), "Bob's call");
  book(kCid, kToday, 15, set_of({kRoom}), "Cid's talk");
  session.client.current_user = kRoom;
  edit_new(set_of({}), {}, "Maintenance");
  session.edit.item.record.owner = kRoom;
  session.edit.item.record.flags = 0;
  // Eight units make the two hours, so Bob's 11:00 booking falls inside and Cid's at 15:00 does
  // not.
  session.edit.item.record.duration = 8;  // 10:00 to 12:00
  ASSERT_TRUE(SAVE_ITEM(session));
  std::vector<int> owners;
  for (const ItemSlot& s : day_slots(kRoom)) owners.push_back(s.record.owner);
  std::sort(owners.begin(), owners.end());
  EXPECT_EQ(owners, (std::vector<int>{kRoom, kCid}));
  EXPECT_EQ(day_slots(kAnn)[0].record.declined_resources(), 1);
  EXPECT_EQ(day_slots(kBob)[0].record.declined_resources(), 1);
  EXPECT_EQ(day_slots(kCid)[0].record.declined_resources(), 0);
}

TEST_F(ResourceBookings, TheRoomsDayMarkTakesEveryDayOfItsRange) {
  book(kAnn, march(6), 9, set_of({kRoom}), "Ann's review");
  book(kBob, march(7), 16, set_of({kRoom}), "Bob's call");
  book(kCid, march(8), 9, set_of({kRoom}), "Cid's talk");
  session.client.current_user = kRoom;
  edit_new(set_of({}), {}, "Repainting");
  ItemRecord& r = session.edit.item.record;
  r.owner = kRoom;
  r.flags = kItemDayMark;
  r.mark_kind = kMarkMultiDay;
  r.date = march(6);
  r.second_date = march(7);
  r.start_hour = 0;
  // At four units an hour, 95 from 0:00 reach 23:45, so Bob's 16:00 booking is covered as well as
  // Ann's at 9:00.
  r.duration = 95;
  session.edit.day_mark_kind = kMarkMultiDay;
  ASSERT_TRUE(SAVE_ITEM(session));
  EXPECT_EQ(day_slots(kAnn, march(6))[0].record.declined_resources(), 1);
  EXPECT_EQ(day_slots(kBob, march(7))[0].record.declined_resources(), 1);
  EXPECT_EQ(day_slots(kCid, march(8))[0].record.declined_resources(), 0);
  EXPECT_EQ(day_slots(kRoom, march(8)).size(), 1u);
  for (int day : {6, 7})
    for (const ItemSlot& s : day_slots(kRoom, march(day))) EXPECT_EQ(s.record.owner, kRoom) << day;
  EXPECT_EQ(session.edit.item.record.date, march(6));
}

// The room's own item moved onto Ann's booking: only the room's item itself is spared, never another owner's
// booking whose description offset (in her own text heap) happens to be the same.
TEST_F(ResourceBookings, AChangedRoomItemBumpsAnotherOwnersBookingWithTheSameTextOffset) {
  book(kAnn, kToday, 10, set_of({kRoom}), "Ann's review");
  session.client.current_user = kRoom;
  edit_new(set_of({}), {}, "Maintenance");
  ItemRecord& r = session.edit.item.record;
  r.owner = kRoom;
  r.flags = 0;
  // 14:00 keeps the first save clear of Ann's booking at 10:00, so she still has the room when the
  // item moves.
  r.start_hour = 14;
  ASSERT_TRUE(SAVE_ITEM(session));
  const ItemRecord anns = day_slots(kAnn)[0].record;
  // Equal offsets are the point: comparing offsets without owners would take Ann's booking for the
  // room's own item and spare it.
  ASSERT_EQ(r.description_offset, anns.description_offset) << "both the first text of a heap";
  r.start_hour = 10;
  ASSERT_TRUE(SAVE_ITEM(session));
  std::vector<int> owners;
  for (const ItemSlot& slot : day_slots(kRoom)) owners.push_back(slot.record.owner);
  EXPECT_EQ(owners, std::vector<int>{kRoom});
  EXPECT_EQ(day_slots(kAnn)[0].record.declined_resources(), 1);
}

TEST_F(ResourceBookings, ARefusedSaveBumpsNobody) {
  book(kAnn, kToday, 10, set_of({kRoom}), "Ann's review");
  session.client.current_user = kRoom;
  edit_new(set_of({}), {}, "Maintenance");
  session.edit.item.record.owner = kRoom;
  session.edit.item.record.flags = 0;
  // Ann's booking already holds the room, so an unchanged snapshot shows that the duration is
  // refused before a booking is declined.
  session.edit.item.record.duration = 0;
  const auto before = snapshot(inst.data);
  EXPECT_EQ(SAVE_ITEM(session).status, SaveStatus::kBadDuration);
  EXPECT_EQ(changed(before, snapshot(inst.data)), std::vector<std::string>{});
}

}  // namespace
}  // namespace mrv
