// The daily view's Participate and copy commands on Ann's day: taking part in an information-only copy of
// the owner's meeting saves the owner's item with Ann a guest again, and the copy goes to the clipboard's
// service as listed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/books/day_list.h"
#include "store/items/owner_changes.h"
#include "store/users/access_rights.h"
#include "win/views/daily/daily_commands_fixture.h"

namespace mrv::views {
namespace {

using mrv::testing::set_of;

class DailyItemCommands : public testing::DailyCommands {
 public:
  // Ann's listed appointment at that hour, read from her book.
  ItemRecord ann_at(int hour) {
    DayList list;
    session.client.item_kind = kAppointments;
    LOAD_ITEM_LIST(session, list, kAnn, kToday, 96, kAppointments);
    for (int i = 0; i < list.size(); ++i)
      if (list[i].start_hour == hour) return list[i];
    ADD_FAILURE() << "nothing at " << hour;
    return {};
  }
};

TEST_F(DailyItemCommands, ParticipateMakesAnInformationOnlyCopyAnInvitation) {
  session.client.current_user = kOwner;
  edit_new(set_of({kAnn}), set_of({kAnn}), "Review");
  session.edit.item.record.start_hour = 13;
  ASSERT_TRUE(SAVE_ITEM(session));
  session.edit = EditBuffer{};
  session.client.current_user = kAnn;
  ASSERT_EQ(SET_ACCESS_RIGHTS(session, kAnn, kOwner, kRightCreateModify), 1);
  ASSERT_TRUE(ann_at(13).flags2 & kItem2Fyi);
  const std::size_t owner_news = activity_of(kOwner).size();
  open();
  select_appointment(13);
  command(1050);
  EXPECT_FALSE(ann_at(13).flags2 & kItem2Fyi);
  EXPECT_GT(activity_of(kOwner).size(), owner_news);
  EXPECT_EQ(session.client.current_user, kAnn);
}

TEST_F(DailyItemCommands, ParticipateWithoutTheOwnersGrantChangesNothing) {
  session.client.current_user = kOwner;
  edit_new(set_of({kAnn}), set_of({kAnn}), "Review");
  session.edit.item.record.start_hour = 13;
  ASSERT_TRUE(SAVE_ITEM(session));
  session.edit = EditBuffer{};
  session.client.current_user = kAnn;
  open();
  select_appointment(13);
  command(1050);
  EXPECT_TRUE(ann_at(13).flags2 & kItem2Fyi);
  EXPECT_EQ(ui.last("message")->text, text_by_number(163));
}

TEST_F(DailyItemCommands, CopyHandsTheSelectedItemToTheClipboard) {
  std::vector<ItemRecord> copied;
  host.services.copy_item = [&copied](const ItemRecord& item) { copied.push_back(item); };
  open();
  select_appointment(8);
  desk.post(view, 1073, 0, 0);
  desk.settle();
  ASSERT_EQ(copied.size(), 1u);
  EXPECT_EQ(copied[0].start_hour, 8);
  EXPECT_EQ(copied[0].owner.get(), kAnn);
}

}  // namespace
}  // namespace mrv::views
