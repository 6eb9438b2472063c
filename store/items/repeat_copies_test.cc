/*
 * Runs CREATE_REPEATS against real book files and reads the stored days back. Each test fills the
 * edit buffer, sets the repeat rule, saves the first item and only then creates the series, the
 * order the code under test needs. The tests check the marks and serial of the copies, the
 * queueing for each guest, the two kinds of rule that write nothing, and the DOS client's
 * behaviour at a conflict and at the range's end.
 */
#include "store/items/repeat_copies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/base/texts.h"
#include "store/dates/dates.h"
#include "store/items/save_item.h"
#include "tests/guest_fixture.h"

namespace mrv {
namespace {

using testing::set_of;

class RepeatCopies : public testing::GuestFixture {
 public:
  // Weekends are allowed, so the expected dates do not depend on the weekday the series starts on.
  void ask_repeat(int kind, int value, int span) {
    RepeatRule& r = session.edit.repeat;
    r = RepeatRule{};
    r.kind = static_cast<std::uint16_t>(kind);
    r.value = static_cast<std::uint16_t>(value);
    r.span = static_cast<std::uint16_t>(span);
    r.allow_saturday = 1;
    r.allow_sunday = 1;
  }

  // The owner's record and Ann's copy on the day.
  std::pair<ItemRecord, std::size_t> on(const DosDate& date) {
    // The owner must hold exactly one item that day; an empty day gives a blank record instead of
    // an index past the end. Ann's count is returned unchecked for the test to judge.
    const auto own = day_slots(kOwner, date);
    EXPECT_EQ(own.size(), 1u) << iso_date_text(date);
    return {own.empty() ? ItemRecord{} : own[0].record, day_slots(kAnn, date).size()};
  }
};

TEST_F(RepeatCopies, ASeriesCarriesTheSerialAndItsFirstAndLastMarks) {
  edit_new(set_of({kAnn}), {}, "Stand-up");
  ask_repeat(kRepeatEveryNDays, 1, 3);
  ASSERT_TRUE(SAVE_ITEM(session));
  ASSERT_TRUE(CREATE_REPEATS(session));
  const auto [first, ann_first] = on(kToday);
  EXPECT_NE(first.serial, 0);
  // CREATE_REPEATS adds only the series mark to the first item, so the repeat-copy mark must
  // already be on it from before. That is why the rule is set ahead of SAVE_ITEM.
  EXPECT_EQ(first.flags2 & (kItem2Series | kItem2LastOfSeries | kItem2RepeatCopy), kItem2Series | kItem2RepeatCopy);
  const auto [middle, ann_middle] = on(march(8));
  EXPECT_EQ(middle.flags2 & (kItem2Series | kItem2LastOfSeries), kItem2Series);
  // Step 1 and span 3 give copies on the 7th, 8th and 9th, so the 9th carries the last mark and
  // the 8th must not.
  const auto [last, ann_last] = on(march(9));
  EXPECT_EQ(last.flags2 & (kItem2Series | kItem2LastOfSeries | kItem2RepeatCopy),
            kItem2Series | kItem2LastOfSeries | kItem2RepeatCopy);
  for (const ItemRecord* r : {&middle, &last}) {
    EXPECT_EQ(r->serial, first.serial);
    EXPECT_EQ(r->first_date, kToday);
  }
  EXPECT_EQ(on(march(7)).first.serial, first.serial);
  EXPECT_EQ(ann_first + ann_middle + ann_last, 3u);
  // The loop moved both dates along the series; they must be back at the first item.
  EXPECT_EQ(session.client.selected_date, kToday);
  EXPECT_EQ(session.edit.item.record.date, kToday);
}

// Every guest's copy of the first item carries the series mark as the owner's record does, and every copy
// saved queues its laptop record for each user of the guest set, as the first item's save did.
TEST_F(RepeatCopies, TheGuestsCopiesCarryTheSeriesMarkAndEachCopyIsQueuedForEveryGuest) {
  std::vector<std::pair<int, DosDate>> queued;
  session.hooks.queue_sync_item = [&](Session&, int user, const ItemRecord& r) { queued.emplace_back(user, r.date); };
  edit_new(set_of({kAnn, kBob}), {}, "Stand-up");
  ask_repeat(kRepeatEveryNDays, 1, 2);
  ASSERT_TRUE(SAVE_ITEM(session));
  // The users queued by the first save are the yardstick for every copy. The list is then cleared
  // so that only the series is counted.
  std::vector<int> first_save;
  for (const auto& [user, date] : queued) first_save.push_back(user);
  queued.clear();
  ASSERT_TRUE(CREATE_REPEATS(session));
  for (int user : {kOwner, kAnn, kBob}) EXPECT_TRUE(day_slots(user)[0].record.flags2 & kItem2Series) << user;
  for (const DosDate& day : {march(7), march(8)}) {
    std::vector<int> users;
    // Picking by date leaves out anything queued for the first item while its marks were
    // rewritten. The comparison covers the order of users and any duplicates too.
    for (const auto& [user, date] : queued)
      if (date == day) users.push_back(user);
    EXPECT_EQ(users, first_save) << iso_date_text(day);
  }
}

TEST_F(RepeatCopies, ARuleThatWouldLoopIsRefusedBeforeAnythingIsWritten) {
  edit_new(set_of({kAnn}), {}, "Stand-up");
  // A step of 0 days would never move past the first date.
  ask_repeat(kRepeatEveryNDays, 0, 3);
  ASSERT_TRUE(SAVE_ITEM(session));
  const auto before = snapshot(inst.data);
  EXPECT_FALSE(CREATE_REPEATS(session));
  EXPECT_EQ(ui.count("beep"), 1);
  // Unchanged files show that the refusal comes before the serial and the series mark are written.
  EXPECT_EQ(changed(before, snapshot(inst.data)), std::vector<std::string>{});
}

TEST_F(RepeatCopies, AKindWithoutADateRuleBeepsAndWritesNothing) {
  edit_new(set_of({kAnn}), {}, "Stand-up");
  ask_repeat(2, 1, 3);
  ASSERT_TRUE(SAVE_ITEM(session));
  const auto before = snapshot(inst.data);
  // Unlike the refused rule this counts as done, though it beeps and leaves the files alone as
  // well.
  EXPECT_TRUE(CREATE_REPEATS(session));
  EXPECT_EQ(ui.count("beep"), 1);
  EXPECT_EQ(changed(before, snapshot(inst.data)), std::vector<std::string>{});
}

// The DOS client: a copy whose guest is busy and whose warning is answered Esc is skipped while the series goes
// on; the end of the installed range ends the series without a word.
TEST_F(RepeatCopies, TheDosClientSkipsACopyTurnedBackAndStopsSilentlyAtTheRangeEnd) {
  session.flavour = ClientFlavour::kDos;
  // Ann books the 8th as herself, so the item is her own and makes her busy there.
  session.client.current_user = kAnn;
  testing::put_new_appointment(session, kAnn, march(8), UserSet{}, {}, "Ann busy");
  session.edit.item.record.flags = 0;
  ASSERT_TRUE(SAVE_ITEM(session));
  session.client.current_user = kOwner;
  ASSERT_EQ(day_slots(kAnn, march(8)).size(), 1u);
  edit_new(set_of({kAnn}), {}, "Stand-up");
  ask_repeat(kRepeatEveryNDays, 1, 3);
  ASSERT_TRUE(SAVE_ITEM(session));
  // One answer is enough, as only the 8th clashes.
  ui.message_answers = {27};
  EXPECT_TRUE(CREATE_REPEATS(session));
  ASSERT_EQ(ui.count("message"), 1) << "the warning for the 8th only";
  EXPECT_EQ(ui.last("message")->text, text_by_number(493));
  EXPECT_EQ(on(march(7)).second, 1u);
  EXPECT_EQ(day_slots(kOwner, march(8)).size(), 0u) << "the copy turned back";
  EXPECT_EQ(day_slots(kAnn, march(8)).size(), 1u) << "Ann's own appointment alone";
  const auto [last, ann_last] = on(march(9));
  // The skipped 8th does not shift the marking: the 9th is still the last of the three dates.
  EXPECT_EQ(last.flags2 & kItem2LastOfSeries, kItem2LastOfSeries);
  EXPECT_EQ(ann_last, 1u);

  // The range's end date lies outside it: from two days before, one copy and then the end.
  DosDate last_day = GET_RANGE_END(session.range);
  SUBTRACT_DAYS(last_day, 1);
  DosDate near_end = last_day;
  SUBTRACT_DAYS(near_end, 1);
  testing::put_new_appointment(session, kOwner, near_end, set_of({kOwner}), {}, "Late");
  // Five copies are asked for but only one day is left in the range.
  ask_repeat(kRepeatEveryNDays, 1, 5);
  ASSERT_TRUE(SAVE_ITEM(session));
  // The warning from the first series is dropped, so the count below covers this series alone.
  ui.events.clear();
  EXPECT_TRUE(CREATE_REPEATS(session));
  EXPECT_EQ(ui.count("message"), 0) << "no word at the range's end";
  EXPECT_EQ(day_slots(kOwner, last_day).size(), 1u);
}

}  // namespace
}  // namespace mrv
