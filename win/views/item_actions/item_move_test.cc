// Committing a dragged appointment, read back from every book: the owner's 10:00 "Planning" with Ann, Bob and
// the room (a five-day daily series where a case asks for one), moved as the views move it.
#include "win/views/item_actions/item_move.h"

#include <gtest/gtest.h>

#include <string>

#include "store/books/book_reader.h"
#include "store/edit/series_fixture.h"
#include "store/items/add_item.h"
#include "store/dates/dates.h"
#include "store/marks/day_marks.h"
#include "store/items/remove_item.h"
#include "store/items/save_item.h"

namespace mrv::views {
namespace {

using mrv::testing::put_new_appointment;
using mrv::testing::set_of;

class ItemMoveTest : public mrv::testing::SeriesFixture {
 public:
  void save_meeting() {
    edit_new(set_of({kAnn, kBob, kRoom}), {}, "Planning");
    ASSERT_TRUE(SAVE_ITEM(session));
    session.edit = EditBuffer{};
  }
  // The owner's record of the meeting on that day as the view's list holds it.
  ItemRecord listed(const DosDate& date = kToday, int user = kOwner) {
    DayList list;
    session.client.item_kind = kAppointments;
    LOAD_ITEM_LIST(session, list, user, date, 96, kAppointments);
    for (int i = 0; i < list.size(); ++i)
      if (!(list[i].flags & kItemNotice)) return list[i];
    ADD_FAILURE() << "no meeting";
    return {};
  }
  ItemMove move_to(const DosDate& date, int hour, int minute = 0, bool copy = false) {
    ItemMove m;
    m.item = listed();
    m.date = date;
    m.start = make_hour_minute(hour, minute);
    m.duration = 4;
    m.copy = copy;
    return m;
  }
  // "hh:mm text" of each live appointment of the user's day, notices as "notice".
  std::string day(int user, const DosDate& date = kToday) {
    std::string shown;
    for (const ItemSlot& s : day_slots(user, date)) {
      std::string entry = "notice";
      if (!(s.record.flags & kItemNotice)) {
        char time[8];
        std::snprintf(time, sizeof time, "%02d:%02d", s.record.start_hour, s.record.start_minute);
        const std::string text = text_of(s.record.owner, s.record.description_offset, 8);
        entry = std::string(time) + " " + text.substr(0, text.find('\0'));
      }
      shown += (shown.empty() ? "" : ", ") + entry;
    }
    return shown;
  }
  // Every book of the meeting on both days.
  std::string books(const DosDate& other) {
    std::string all;
    for (int user : {kOwner, kAnn, kBob, kRoom})
      all += std::to_string(user) + ": [" + day(user) + "] [" + day(user, other) + "] ";
    return all;
  }
  void SetUp() override { session.client.current_user = kOwner; }
};

TEST_F(ItemMoveTest, ToAnotherDayInEveryBookWithChangedNotices) {
  save_meeting();
  EXPECT_EQ(COMMIT_ITEM_MOVE(session, move_to(march(7), 9)), MoveResult::kMoved);
  EXPECT_EQ(books(march(7)),
            "3: [] [09:00 Planning] 4: [notice] [09:00 Planning] 5: [notice] [09:00 Planning] 6: [] [09:00 Planning] ");
  EXPECT_FALSE(session.edit.lock.held());
}

// The room is busy only with this meeting's own copy: a quarter hour later is no conflict.
TEST_F(ItemMoveTest, AQuarterHourLaterWithItsRoom) {
  save_meeting();
  EXPECT_EQ(COMMIT_ITEM_MOVE(session, move_to(kToday, 10, 15)), MoveResult::kMoved);
  EXPECT_EQ(day(kRoom), "10:15 Planning");
  EXPECT_EQ(day(kOwner), "10:15 Planning");
  EXPECT_EQ(day(kAnn), "10:15 Planning, notice");
}

TEST_F(ItemMoveTest, IntoThePastOnlyAfterEnterAtTheWarning) {
  save_meeting();
  ui.message_answers.push_back(kKeyCancel);
  EXPECT_EQ(COMMIT_ITEM_MOVE(session, move_to(march(5), 10)), MoveResult::kRefused);
  EXPECT_EQ(books(march(5)),
            "3: [10:00 Planning] [] 4: [10:00 Planning] [] 5: [10:00 Planning] [] 6: [10:00 Planning] [] ");
  ASSERT_FALSE(ui.events.empty());
  EXPECT_EQ(ui.events.back().text, "WARNING: Date has passed.");
  ui.message_answers.push_back(kKeyOk);
  EXPECT_EQ(COMMIT_ITEM_MOVE(session, move_to(march(5), 10)), MoveResult::kMoved);
  EXPECT_EQ(day(kAnn, march(5)), "10:00 Planning");
}

TEST_F(ItemMoveTest, ABusyRoomKeepsTheMeetingWhereItWas) {
  save_meeting();
  session.client.current_user = kBob;
  put_new_appointment(session, kBob, kToday, set_of({kRoom}), {}, "Review");
  session.edit.item.record.start_hour = 14;
  ASSERT_TRUE(SAVE_ITEM(session));
  session.edit = EditBuffer{};
  session.client.current_user = kOwner;
  ui.message_answers.push_back(kKeyOk);  // whatever the answer for a resource: cancelled
  EXPECT_EQ(COMMIT_ITEM_MOVE(session, move_to(kToday, 14)), MoveResult::kRefused);
  EXPECT_EQ(day(kRoom), "10:00 Planning, 14:00 Review");
  EXPECT_EQ(day(kAnn), "10:00 Planning");
}

// A save the engine refuses on the new day is met before the old meeting goes: no book loses it, nobody is told.
TEST_F(ItemMoveTest, AFullDayRefusesBeforeTheOldMeetingGoes) {
  save_meeting();
  for (int i = 0; i < kMaxDayItems; ++i) {
    put_new_appointment(session, kOwner, march(7), {}, {}, "Busy");
    session.edit.item.record.flags = 0;
    session.edit.item.record.start_hour = static_cast<std::uint8_t>(i % 24);
    session.edit.item.record.duration = 1;
    ASSERT_TRUE(SAVE_ITEM(session)) << i;
  }
  session.edit = EditBuffer{};
  EXPECT_EQ(COMMIT_ITEM_MOVE(session, move_to(march(7), 10)), MoveResult::kRefused);
  for (int user : {kOwner, kAnn, kBob, kRoom}) EXPECT_EQ(day(user), "10:00 Planning") << user;
  EXPECT_FALSE(session.edit.lock.held());
}

TEST_F(ItemMoveTest, ShiftSavesASingleCopyBesideTheItem) {
  save_series();
  ItemMove m;
  m.item = listed(copy_date(2));
  m.date = march(20);
  m.start = make_hour_minute(15, 0);
  m.duration = 4;
  m.copy = true;
  EXPECT_EQ(COMMIT_ITEM_MOVE(session, m), MoveResult::kMoved);
  EXPECT_EQ(copies_held(kAnn), "11111") << "the series stays whole";
  const std::vector<ItemSlot> copy = day_slots(kOwner, march(20));
  ASSERT_EQ(copy.size(), 1u);
  EXPECT_EQ(copy[0].record.start_hour, 15);
  EXPECT_EQ(copy[0].record.flags2 & (kItem2Series | kItem2LastOfSeries | kItem2RepeatCopy), 0);
  EXPECT_NE(copy[0].record.serial, serial) << "a series of its own";
  EXPECT_EQ(day(kAnn, march(20)), "15:00 Planning");
  // A copy of a repeated item within its day is a copy too: the series does not move.
  m.item = listed(copy_date(3));
  m.date = copy_date(3);
  m.start = make_hour_minute(16, 0);
  EXPECT_EQ(COMMIT_ITEM_MOVE(session, m), MoveResult::kMoved);
  EXPECT_EQ(copy_hours(kAnn), "10 10 10 10 10");
}

TEST_F(ItemMoveTest, ARepeatedItemMovedWithinItsDayTakesItsLaterCopiesOnEnter) {
  save_series();
  ItemMove m;
  m.item = listed(copy_date(2));
  m.date = copy_date(2);
  m.start = make_hour_minute(14, 0);
  m.duration = 4;
  ui.message_answers.push_back(kKeyOk);  // "Affect repeated copies?"
  EXPECT_EQ(COMMIT_ITEM_MOVE(session, m), MoveResult::kMoved);
  EXPECT_EQ(copy_hours(kAnn), "10 14 14 14 14");
  EXPECT_EQ(copy_hours(kRoom), "10 14 14 14 14");
}

// A five-day mark dragged on keeps its five days; one that would leave the installed range is refused.
TEST_F(ItemMoveTest, ADayMarkMovesWithBothItsDates) {
  NewDayMark mark;
  mark.owner = kOwner;
  mark.first = march(10);
  mark.last = march(14);
  mark.kind = kMarkDayMark;
  const std::string text = "Vacation";
  mark.description = {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
  ASSERT_EQ(save_day_mark(session, mark), 5);
  ItemMove m;
  m.item = listed(march(10));
  ASSERT_TRUE(m.item.flags & kItemDayMark);
  m.date = march(17);
  EXPECT_EQ(COMMIT_ITEM_MOVE(session, m), MoveResult::kMoved);
  std::string days;
  for (int d = 10; d <= 21; ++d) days += day_slots(kOwner, march(d)).empty() ? '.' : 'M';
  EXPECT_EQ(days, ".......MMMMM");
  DosDate last = GET_RANGE_END(session.range);
  SUBTRACT_DAYS(last, 2);
  m.item = listed(march(17));
  m.date = last;
  ui.message_answers.push_back(kKeyOk);
  EXPECT_EQ(COMMIT_ITEM_MOVE(session, m), MoveResult::kRefused);
  days.clear();
  for (int d = 10; d <= 21; ++d) days += day_slots(kOwner, march(d)).empty() ? '.' : 'M';
  EXPECT_EQ(days, ".......MMMMM");
}

}  // namespace
}  // namespace mrv::views
