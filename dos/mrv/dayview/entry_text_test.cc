/*
 * Saves entries in Anna's book and asks for their texts as different viewers, checking both the
 * verdict and the text returned. One test walks a table of viewers and guest rights, one grants
 * Eva rights and looks at the cut, and one limits the buffer. The client state is set by hand
 * before the calls because the access test reads its viewer, guest access and kind from there.
 */
#include "dos/mrv/dayview/entry_text.h"

#include <gtest/gtest.h>

#include "dos/mrv/dayview/day_view_fixture.h"
#include "store/users/access_rights.h"

namespace mrv::dos::ui {
namespace {

using EntryTextTest = testing::DayViewTest;

// Who sees Anna's entries, her private ones among them, on her schedule and on others'.
TEST_F(EntryTextTest, OneTestDecidesWhoSeesAText) {
  const ItemRecord open = save(anna, kAppointments, "Budget review");
  const ItemRecord secret = save(anna, kAppointments, "*Doctor", kToday, 12);
  const ItemRecord task_secret = save(anna, kTasks, "5> *Interview");
  // Carl is invited to a private entry, so his row in the table shows that being a guest outweighs
  // the star.
  const ItemRecord invited = save(anna, kAppointments, "*Offsite", kToday, 14, {carl});
  struct Case {
    const char* what;
    const ItemRecord* entry;
    int kind, viewer;
    bool guest_access;
    std::uint16_t guest_rights;
    bool allowed;
  };
  // The right 0x02 opens the plain appointment, so the refusal of the private one under the same
  // 0x02 comes from its star alone.
  const Case cases[] = {
      {"own schedule", &secret, kAppointments, anna, false, 0, true},
      {"guest with the kind", &open, kAppointments, anna, true, 0x02, true},
      {"guest without the kind", &open, kAppointments, anna, true, 0x04, false},
      {"guest, private", &secret, kAppointments, anna, true, 0x02, false},
      {"guest, private task at the fourth", &task_secret, kTasks, anna, true, 0x04, false},
      {"a guest of the entry on her schedule", &invited, kAppointments, carl, false, 0, true},
      {"another viewer, private", &secret, kAppointments, eva, false, 0, false},
  };
  for (const Case& c : cases) {
    inst.session.client.current_user = anna;
    inst.session.client.logon_user = c.viewer == anna ? anna : c.viewer;
    inst.session.client.guest_access = c.guest_access;
    inst.session.client.guest_rights = c.guest_rights;
    inst.session.client.item_kind = c.kind;
    const EntryText t = GET_ENTRY_TEXT(inst.session, c.viewer, *c.entry, anna, 128);
    EXPECT_EQ(t.allowed, c.allowed) << c.what;
    if (!c.allowed) {
      EXPECT_EQ(t.text, kAccessDeniedText) << c.what;
    }
  }
}

TEST_F(EntryTextTest, AViewerWithTheRightsSeesAnOpenTextCutWhenRestricted) {
  const std::string long_text(60, 'x');
  const ItemRecord open = save(anna, kAppointments, long_text);
  inst.session.client.current_user = anna;
  EXPECT_FALSE(GET_ENTRY_TEXT(inst.session, eva, open, anna, 128).allowed);
  // The grant must hold both the kind and the viewing right, or the text would still be refused;
  // the added bit only asks for the cut, here from 60 characters to 38.
  ASSERT_EQ(SET_ACCESS_RIGHTS(inst.session, eva, anna, 0x0102 | kRightShortDescriptions), 1);
  const EntryText t = GET_ENTRY_TEXT(inst.session, eva, open, anna, 128);
  EXPECT_TRUE(t.allowed);
  EXPECT_EQ(t.text, std::string(38, 'x'));
}

// The text never runs past the length asked for, whatever the record claims.
TEST_F(EntryTextTest, TheTextIsBoundedByTheBuffer) {
  const ItemRecord open = save(anna, kAppointments, std::string(100, 'y'));
  // The 20 bytes asked for hold no terminator, so the whole buffer is the text.
  const EntryText t = GET_ENTRY_TEXT(inst.session, anna, open, anna, 20);
  EXPECT_EQ(t.text, std::string(20, 'y'));
}

}  // namespace
}  // namespace mrv::dos::ui
