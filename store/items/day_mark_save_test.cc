// Saving a day mark: one record a day up to its second date, titles in the owners' and guests' books, the
// system-wide mark of holiday mode in every person's book, availability per day, and a resource's mark made
// whole-day; beside it the guest password's "*" items, which a change leaves as they are.
#include "store/items/day_mark_save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "store/books/day_titles.h"
#include "store/items/save_item.h"
#include "tests/guest_fixture.h"

namespace mrv {
namespace {

using testing::bytes_of;
using testing::set_of;

class DayMarkSave : public testing::GuestFixture {
 public:
  // A mark of the kind from the 10th to the 12th of March in the edit buffer.
  void edit_mark(std::uint16_t kind, const UserSet& guests, const std::string& text) {
    edit_new(guests, {}, text);
    ItemRecord& r = session.edit.item.record;
    const bool with_guests = std::any_of(std::begin(guests.bits), std::end(guests.bits), [](auto b) { return b != 0; });
    r.flags = static_cast<std::uint16_t>(kItemDayMark | (with_guests ? kItemHasGuests : 0));
    r.mark_kind = kind;
    r.date = march(10);
    r.second_date = march(12);
    session.edit.day_mark_kind = kind;
  }

  // The user's live day marks from the 10th to the 12th, as their flags 0x4048.
  std::vector<int> mark_flags(int user) {
    std::vector<int> found;
    for (int day = 10; day <= 12; ++day)
      for (const ItemSlot& s : day_slots(user, march(day)))
        if (s.record.flags & kItemDayMark) found.push_back(s.record.flags & 0x4048);
    return found;
  }
};

TEST_F(DayMarkSave, AMarkIsStoredOnEachDayWithLaterDaysContinuingAndTitlesEveryDay) {
  edit_mark(kMarkVacation, set_of({kAnn}), "Skiing");
  const SaveResult saved = SAVE_ITEM(session);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved.records, 3);
  EXPECT_EQ(mark_flags(kOwner), (std::vector<int>{0x40, 0x48, 0x48}));
  EXPECT_EQ(mark_flags(kAnn), (std::vector<int>{0x40, 0x48, 0x48}));
  for (int day = 10; day <= 12; ++day) {
    const DayTitle own = READ_DAY_TITLE(session, kOwner, march(day));
    EXPECT_EQ(own.title, "Skiing") << day;
    EXPECT_EQ(own.flags & (kMarkVacation | kMarkDayMark | kMarkOtherUsers), kMarkVacation | kMarkDayMark) << day;
    // The guest's day says the mark is somebody else's.
    EXPECT_TRUE(READ_DAY_TITLE(session, kAnn, march(day)).flags & kMarkOtherUsers) << day;
  }
  // The edit record stands for the first day, as the open list holds it.
  EXPECT_EQ(session.edit.item.record.date, march(10));
  EXPECT_EQ(session.edit.item.record.duration, 95);
  EXPECT_TRUE(day_slots(kBob, march(10)).empty());
}

TEST_F(DayMarkSave, InHolidayModeTheMarkGoesSystemWideIntoEveryPersonsBookAndNoResources) {
  session.client.holiday_mode = true;
  session.client.manager_proved = true;
  edit_mark(kMarkDayMark, {}, "Closed");
  const SaveResult saved = SAVE_ITEM(session);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved.records, 15);
  for (int person : {kOwner, kAnn, kBob, kCid, kFyi}) {
    EXPECT_EQ(mark_flags(person), (std::vector<int>{0x4040, 0x4048, 0x4048})) << person;
    EXPECT_EQ(READ_DAY_TITLE(session, person, march(11)).title, "Closed") << person;
    EXPECT_TRUE(READ_DAY_TITLE(session, person, march(11)).flags & kMarkSystemWide) << person;
  }
  for (int resource : {kRoom, kPoolA, kPoolB}) EXPECT_TRUE(mark_flags(resource).empty()) << resource;
}

TEST_F(DayMarkSave, OneBookOnlyKeepsAHolidayModeMarkToTheCurrentUserWithoutThePassword) {
  session.client.holiday_mode = true;
  edit_mark(kMarkDayMark, {}, "Own");
  SaveOptions options;
  options.own_book_only = true;
  ASSERT_TRUE(SAVE_ITEM(session, options));
  EXPECT_EQ(mark_flags(kOwner), (std::vector<int>{0x40, 0x48, 0x48}));
  EXPECT_TRUE(mark_flags(kAnn).empty());
}

TEST_F(DayMarkSave, EachDayOfABusyMarkIsPublishedAndASpecialDayIsNot) {
  // Each in a book of its own.
  const struct {
    int user;
    std::uint16_t kind;
    std::size_t updates;
  } cases[] = {{kOwner, kMarkDayMark, 3}, {kAnn, kMarkVacation, 3}, {kBob, kMarkMultiDay, 3}, {kCid, kMarkSpecialDay, 0}};
  std::size_t total = 0;
  for (const auto& c : cases) {
    session.client.current_user = c.user;
    edit_mark(c.kind, {}, "Mark");
    session.edit.item.record.owner = static_cast<std::uint16_t>(session.client.current_user);
    ASSERT_TRUE(SAVE_ITEM(session)) << c.kind;
    total += c.updates;
    EXPECT_EQ(availability_updates(), total) << c.kind;
  }
  session.client.current_user = kOwner;
}

TEST_F(DayMarkSave, AResourcesMarkCoversTheWholeDay) {
  session.client.current_user = kRoom;
  edit_mark(kMarkSpecialDay, {}, "Service");
  session.edit.item.record.owner = kRoom;
  ASSERT_TRUE(SAVE_ITEM(session));
  for (const ItemSlot& s : day_slots(kRoom, march(10))) {
    EXPECT_EQ(s.record.start_hour, 0);
    EXPECT_EQ(s.record.duration, 95);
  }
  EXPECT_EQ(mark_flags(kRoom).size(), 3u);
  session.client.current_user = kOwner;
}

TEST_F(DayMarkSave, UnderTheGuestPasswordAChangeOfAStarItemIsLeftUnsaved) {
  edit_new(set_of({kAnn}), {}, "*Board only");
  ASSERT_TRUE(SAVE_ITEM(session));
  session.client.guest_access = true;
  session.client.guest_rights = 0x0040;  // a guest who may change items
  session.edit.description = bytes_of("*Board only, moved");
  session.edit.item.record.start_hour = 14;
  const auto before = snapshot(inst.data);
  const SaveResult saved = SAVE_ITEM(session);
  EXPECT_TRUE(saved);
  EXPECT_TRUE(saved.left_unsaved);
  EXPECT_EQ(changed(before, snapshot(inst.data)), std::vector<std::string>{});
  // Any other item changes as usual.
  session.edit.description = bytes_of("Board, moved");
  EXPECT_FALSE(SAVE_ITEM(session).left_unsaved);
  EXPECT_EQ(copy_of(kAnn).start_hour, 14);
}

}  // namespace
}  // namespace mrv
