// A group appointment's life as users live it on a new installation: saved with people and a room, changed
// through the editor's load, dropped by one guest, withdrawn by its owner. After every step every checker of
// the data directory is clean, and the guests' books hold what they should: copies without the owner's bytes
// 54 to 60 while the item lives, and each person's cancellation notice once it is withdrawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/books/book_check.h"
#include "store/books/book_reader.h"
#include "store/books/heap_check.h"
#include "store/directory/dir_check.h"
#include "store/index/btree_check.h"
#include "store/items/remove_item.h"
#include "store/items/save_item.h"
#include "store/schedule/avail_check.h"
#include "store/users/activity_check.h"
#include "store/users/namestr_check.h"
#include "tests/guest_fixture.h"

namespace mrv {
namespace {

using testing::bytes_of;
using testing::set_of;

class GroupItemScenario : public testing::GuestFixture {
 public:
  // Every checker that mrvtool check runs over the files of this installation.
  std::vector<std::string> faults() {
    std::vector<std::string> all;
    const auto add = [&](const std::vector<std::string>& found) { all.insert(all.end(), found.begin(), found.end()); };
    add(check_namestr_file(inst.data));
    add(check_directory_file(inst.data));
    add(check_activity_files(inst.data));
    add(check_avail_log(session));
    for (int user : added) {
      for (int kind : kKinds) add(check_book_file(session, user, kind));
      add(check_text_heap(session, user));
    }
    for (const char* index : {"\\cname.idx", "\\sname.idx"})
      if (auto fault = check_index_file(inst.data + index, true)) all.push_back(*fault);
    return all;
  }

  // The owner's record of the day into the editor, as the client loads the item of the current row.
  void load_for_edit() {
    ASSERT_GT(LOAD_CURRENT_DAY_LIST(session, kToday), 0);
    DayList& list = session.day_list.current;
    ItemRecord* own = nullptr;
    for (int i = 0; i < list.size(); ++i)
      if (list[i].owner == kOwner && !(list[i].flags & kItemNotice)) own = &list[i];
    ASSERT_NE(own, nullptr);
    session.rings.items.SET_ITEM_ROW(own, 0);
    session.rings.items.current_row = 0;
    LOAD_ITEM_FOR_EDIT(session);
  }

  // The guest's live records of the day as stored: his copies, or his notices.
  std::vector<ItemSlot> slots_of(int guest, bool notices) {
    std::vector<ItemSlot> found;
    for (const ItemSlot& s : day_slots(guest))
      if (((s.record.flags & kItemNotice) != 0) == notices) found.push_back(s);
    return found;
  }

  void expect_copies_clean(std::initializer_list<int> guests, const char* step) {
    for (int guest : guests) {
      const auto copies = slots_of(guest, false);
      ASSERT_EQ(copies.size(), 1u) << step << " " << guest;
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(&copies[0].record);
      for (int at = 54; at <= 60; ++at) EXPECT_EQ(bytes[at], 0) << step << " " << guest << " byte " << at;
    }
  }
};

TEST_F(GroupItemScenario, SavedChangedDroppedByAGuestAndWithdrawnWithEveryCheckerCleanAfterEachStep) {
  ASSERT_EQ(faults(), std::vector<std::string>{}) << "the new installation";

  edit_new(set_of({kAnn, kBob, kCid, kRoom}), {}, "Budget review");
  session.edit.item.record.alarm = 16;
  ASSERT_TRUE(SAVE_ITEM(session));
  EXPECT_EQ(faults(), std::vector<std::string>{}) << "saved";
  expect_copies_clean({kAnn, kBob, kCid, kRoom}, "saved");

  load_for_edit();
  session.edit.item.record.start_hour = 11;
  session.edit.item.guests = set_of({kOwner, kAnn, kBob, kCid, kFyi, kRoom});
  session.edit.description = bytes_of("Budget review, second round");
  ASSERT_TRUE(SAVE_ITEM(session));
  EXPECT_EQ(faults(), std::vector<std::string>{}) << "changed";
  expect_copies_clean({kAnn, kBob, kCid, kFyi, kRoom}, "changed");
  EXPECT_EQ(slots_of(kFyi, false)[0].record.start_hour, 11);

  session.client.current_user = kCid;
  ItemRecord cids = slots_of(kCid, false)[0].record;
  session.hooks.decline_before_delete(session, cids);
  ASSERT_TRUE(REMOVE_ITEM(session, cids));
  session.client.current_user = kOwner;
  EXPECT_EQ(faults(), std::vector<std::string>{}) << "dropped by a guest";
  EXPECT_TRUE(day_slots(kCid).empty());
  EXPECT_EQ(copy_of(kOwner).declined_people(), 1);

  ASSERT_GT(LOAD_CURRENT_DAY_LIST(session, kToday), 0);
  ItemRecord& own = session.day_list.current[0];
  ASSERT_EQ(own.owner, kOwner);
  ASSERT_TRUE(REMOVE_ITEM(session, own));
  EXPECT_EQ(faults(), std::vector<std::string>{}) << "withdrawn";
  const std::string notice = "CANCELLED: Budget review, second round";
  for (int person : {kAnn, kBob, kCid, kFyi}) {
    EXPECT_TRUE(slots_of(person, false).empty()) << person;
    const auto notices = slots_of(person, true);
    ASSERT_EQ(notices.size(), 1u) << person;
    EXPECT_EQ(notices[0].record.former_owner, kOwner);
    EXPECT_EQ(text_of(person, notices[0].record.description_offset, notice.size()), notice) << person;
    EXPECT_EQ(activity_of(person), std::vector<std::uint32_t>{notices[0].record.description_offset}) << person;
  }
  EXPECT_TRUE(day_slots(kRoom).empty());
  EXPECT_TRUE(day_slots(kOwner).empty());
}

}  // namespace
}  // namespace mrv
