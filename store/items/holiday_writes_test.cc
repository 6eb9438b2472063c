// Holiday mode writes items only once the session proved the manager's password: no save, series or removal
// before, and the proved manager saves and removes as anyone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "store/base/texts.h"
#include "store/items/remove_item.h"
#include "store/items/repeat_copies.h"
#include "store/items/save_item.h"
#include "store/users/manager_mode.h"
#include "tests/guest_fixture.h"

namespace mrv {
namespace {

using testing::set_of;

// The manager's password is "CHIEF"; the session is in holiday mode.
class HolidayWrites : public testing::GuestFixture {
 public:
  // The first meeting is saved before `holiday_mode` is set on the last line; with the mode
  // already on, the save would be refused and `item` would hold no stored record.
  HolidayWrites() {
    edit_new(set_of({kAnn}), {}, "Planning");
    EXPECT_TRUE(SAVE_ITEM(session));
    item = session.edit.item.record;
    std::uint8_t field[kPasswordFieldSize];
    // The installation value from the directory header goes into the scrambling. The result is put
    // only into the session's settings in memory, so no file changes here.
    SCRAMBLE_PASSWORD(field, ClearPassword(std::string_view("CHIEF")), 0, PasswordField::kSystemManager,
                      session.directory.header.installation);
    std::memcpy(session.directory.settings.system_manager_password.data(), field, sizeof field);
    session.directory.settings.manager_passwords_loaded = true;
    session.client.holiday_mode = true;
  }

  // The user's day keeps nothing of a withdrawn item but his cancellation notice.
  bool holds_only_notices(int user) {
    // A day without slots gives true as well, so a caller that needs proof of a removal must know
    // the item was there before.
    for (const ItemSlot& slot : day_slots(user))
      if (!(slot.record.flags & kItemNotice)) return false;
    return true;
  }

  ItemRecord item{};
};

TEST_F(HolidayWrites, WithoutTheManagersPasswordNoSaveSeriesOrRemovalWritesAnything) {
  EXPECT_FALSE(PROVE_MANAGER_PASSWORD(session, ClearPassword(std::string_view("WRONG"))));
  // Taken after the wrong password was tried, so the comparison at the end covers only the refused
  // writes.
  const auto before = snapshot(inst.data);
  edit_new(set_of({kBob}), {}, "Holiday");
  EXPECT_EQ(SAVE_ITEM(session).status, SaveStatus::kNoManagerPassword);
  EXPECT_EQ(ui.last("message")->text, text_by_number(163));
  // A copy goes to the removals, which leaves `item` as saved for the edit buffer and the guest's
  // decline below.
  ItemRecord owners = item;
  EXPECT_FALSE(REMOVE_ITEM(session, owners));
  EXPECT_FALSE(DELETE_ITEM_FOR(session, kOwner, owners, 1));
  // A fresh buffer drops the refused "Holiday" item, so the series starts from the stored meeting.
  session.edit = EditBuffer{};
  session.edit.item.record = item;
  session.edit.repeat.kind = static_cast<std::uint16_t>(kRepeatEveryNDays);
  session.edit.repeat.value = 1;
  session.edit.repeat.span = 3;
  EXPECT_FALSE(CREATE_REPEATS(session));
  EXPECT_FALSE(SAVE_REPEAT_COPY(session, true));
  ItemRecord anns = item;
  // The hook returns nothing that is checked here; only the file comparison shows that Ann's
  // decline wrote nothing.
  session.client.current_user = kAnn;
  session.hooks.decline_before_delete(session, anns);
  EXPECT_EQ(changed(before, snapshot(inst.data)), std::vector<std::string>{});
}

TEST_F(HolidayWrites, TheProvedManagerSavesAndRemoves) {
  // Lower case proves the password that was stored from "CHIEF".
  ASSERT_TRUE(PROVE_MANAGER_PASSWORD(session, ClearPassword(std::string_view("chief"))));
  edit_new(set_of({kBob}), {}, "Holiday");
  ASSERT_TRUE(SAVE_ITEM(session));
  // The constructor invited only Ann, so Bob's single slot is the new item.
  EXPECT_EQ(day_slots(kBob).size(), 1u);
  ItemRecord owners = copy_of(kOwner);
  EXPECT_TRUE(REMOVE_ITEM(session, owners));
  EXPECT_TRUE(holds_only_notices(kBob));
}

TEST_F(HolidayWrites, OutsideHolidayModeNoPasswordIsAsked) {
  session.client.holiday_mode = false;
  ItemRecord owners = copy_of(kOwner);
  EXPECT_TRUE(REMOVE_ITEM(session, owners));
  EXPECT_TRUE(holds_only_notices(kAnn));
}

}  // namespace
}  // namespace mrv
