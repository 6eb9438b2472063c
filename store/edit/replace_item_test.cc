/*
 * Exercises the replacement of a changed item on the fixture's books: a move that succeeds,
 * refusals that must leave no trace, and a save that fails after the old item is gone. Each test
 * calls open_meeting, which leaves the meeting stored, loaded, locked and kept as previous, and
 * then changes the edited record. Results are read back from the users' day slots or by comparing
 * snapshots of the data.
 */
#include "store/edit/replace_item.h"

#include <gtest/gtest.h>

#include <string>

#include "store/books/book_reader.h"
#include "store/edit/item_lock.h"
#include "store/items/add_item.h"
#include "store/items/remove_item.h"
#include "tests/guest_fixture.h"

namespace mrv {
namespace {

using testing::set_of;

// The owner's 10:00 meeting with Ann and the room, opened for a change as the editor opens it: loaded from the
// day list, kept as PreviousItem, its lock held.
class ReplaceItem : public testing::GuestFixture {
 public:
  void open_meeting() {
    edit_new(set_of({kOwner, kAnn, kRoom}), {}, "Planning");
    ASSERT_TRUE(SAVE_ITEM(session));
    // A fresh buffer, so that what is edited below comes from the day list and not from creating
    // the meeting.
    session.edit = EditBuffer{};
    session.client.current_user = kOwner;
    session.day_list.single_day_load = true;
    LOAD_CURRENT_DAY_LIST(session, kToday);
    DayList& list = session.day_list.current;
    // list[0] is used below, so the day must hold this one meeting; a test that calls this twice
    // has to remove the first meeting in between.
    ASSERT_EQ(list.size(), 1);
    session.rings.items.SET_ITEM_ROW(&list[0], 0);
    session.rings.items.current_row = 0;
    LOAD_ITEM_FOR_EDIT(session);
    // Taken before any change, so previous keeps 10:00 when a test sets the item to 14:00.
    session.edit.previous = session.edit.item;
    ASSERT_TRUE(LOCK_ITEM(session, list[0], kTakeItemLock));
    session.edit.description = PACK_DESCRIPTION_LINES(session.edit);
  }
  // The live appointments of the user's day: "hour text" each, notices as "notice text".
  std::string day(int user, const DosDate& date = kToday) {
    std::string shown;
    for (const ItemSlot& s : day_slots(user, date)) {
      // Eight bytes hold "Planning" exactly, and of a change notice they show "CHANGED:". Shorter
      // texts are cut at their first zero byte.
      const std::string text = text_of(s.record.owner, s.record.description_offset, 8);
      shown += (shown.empty() ? "" : ", ") +
               ((s.record.flags & kItemNotice) ? "notice " : std::to_string(s.record.start_hour) + " ") +
               text.substr(0, text.find('\0'));
    }
    return shown;
  }
};

TEST_F(ReplaceItem, AMovedMeetingReplacesTheOldWithChangedNoticesAndDropsTheLock) {
  open_meeting();
  session.edit.item.record.start_hour = 14;
  ASSERT_EQ(REPLACE_CHANGED_ITEM(session), ReplaceResult::kReplaced);
  EXPECT_EQ(day(kOwner), "14 Planning");
  EXPECT_EQ(day(kRoom), "14 Planning");
  // Ann's day must hold two records: the notice from the removal of the 10:00 item and her copy of
  // the 14:00 one.
  int notices = 0, copies = 0;
  for (const ItemSlot& s : day_slots(kAnn)) {
    if (s.record.flags & kItemNotice) {
      ++notices;
      EXPECT_EQ(text_of(kAnn, s.record.description_offset, 9), "CHANGED: ");
    } else {
      ++copies;
      EXPECT_EQ(s.record.start_hour, 14);
    }
  }
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(copies, 1);
  EXPECT_FALSE(session.edit.lock.held());
}

TEST_F(ReplaceItem, EveryRefusalLeavesTheBooksAsTheyWereAndTheLockHeld) {
  struct Case {
    const char* name;
    void (*change)(ReplaceItem&);
    const char* message;  // empty: refused without a word
  };
  const Case cases[] = {
      {"another owner", [](ReplaceItem& t) { t.session.edit.item.record.owner = kAnn; },
       "WARNING: this record can only be altered by"},
      {"no duration", [](ReplaceItem& t) { t.session.edit.item.record.duration = 0; }, ""},
      {"before the range", [](ReplaceItem& t) { t.session.edit.item.record.date = testing::make_date(31, 12, 2024); },
       "Sorry, moving beyond installed date range is not allowed. "},
      {"a full day", [](ReplaceItem& t) {
         for (int i = 0; i < kMaxDayItems; ++i) {
           NewItem n;
           n.owner = kOwner;
           n.date = n.second_date = n.first_date = march(7);
           n.start_hour = 8;
           n.duration = 1;
           ASSERT_EQ(ADD_ITEM_TO_BOOK(t.session, n).status, AddStatus::kAdded);
         }
         // The new date matters: on the meeting's own day a full book would not refuse the change.
         t.session.edit.item.record.date = t.session.edit.item.record.second_date = march(7);
       },
       " Sorry Appointment book full "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_meeting();
    c.change(*this);
    // Taken after the change, because the full-day case itself writes items to the books.
    const auto before = snapshot(inst.data);
    ui.events.clear();
    EXPECT_EQ(REPLACE_CHANGED_ITEM(session), ReplaceResult::kRefused);
    EXPECT_EQ(changed(before, snapshot(inst.data)), std::vector<std::string>{});
    if (*c.message) {
      ASSERT_TRUE(ui.last("message"));
      EXPECT_EQ(ui.last("message")->text.substr(0, std::string(c.message).size()), c.message);
    }
    auto other = inst.another_client();
    other->session.client.current_user = kOwner;
    // The lock is tried with the previous record, as some cases alter the edited one's owner or
    // date.
    EXPECT_FALSE(LOCK_ITEM(other->session, session.edit.previous.record, kTakeItemLock)) << "still held";
    session.edit.lock.drop();
    REMOVE_ITEM(session, session.edit.previous.record);
  }
}

TEST_F(ReplaceItem, ASaveThatStillFailsPutsTheOldItemBackWithGuestsAndText) {
  open_meeting();
  session.edit.item.record.start_hour = 14;
  ReplaceOptions options;
  // This fails without trying to store anything, at a point where the old record is already out of
  // the books.
  options.save_new = [] { return false; };
  EXPECT_EQ(REPLACE_CHANGED_ITEM(session, options), ReplaceResult::kPutBack);
  EXPECT_EQ(day(kOwner), "10 Planning");
  EXPECT_EQ(day(kRoom), "10 Planning");
  const std::vector<ItemSlot> owner = day_slots(kOwner);
  ASSERT_EQ(owner.size(), 1u);
  EXPECT_TRUE(TEST_BIT(owner[0].guests.bits, kAnn));
  EXPECT_TRUE(TEST_BIT(owner[0].guests.bits, kRoom));
}

}  // namespace
}  // namespace mrv
