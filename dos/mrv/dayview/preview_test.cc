/*
 * Drives the preview hooks and checks the drawn cells together with the session state they leave
 * behind. Entries are saved through the fixture, shown by a hook or a reload, and then the state
 * is put back and checked again.
 */
#include "dos/mrv/dayview/preview.h"

#include <gtest/gtest.h>

#include "dos/mrv/dayview/day_view_fixture.h"
#include "dos/ui/screen/screen_routines.h"

namespace mrv::dos::ui {
namespace {

using PreviewTest = testing::DayViewTest;

TEST_F(PreviewTest, TheTasksHookShowsTasksUntilItIsLeft) {
  save(anna, kAppointments, "Budget review");
  save(anna, kTasks, "Write the report");
  SHOW_DAY_PREVIEW(*client);
  EXPECT_EQ(cells(15, 20, 13), "Budget review");
  EXPECT_EQ(client->view.last_hook, static_cast<HighlightHook>(SHOW_DAY_PREVIEW));
  CALL_HIGHLIGHT_HOOK(*client, PREVIEW_TASKS);
  EXPECT_EQ(cells(15, 20, 16), "Write the report");
  EXPECT_EQ(inst.session.client.item_kind, kTasks);
  RESTORE_PREVIEW_KIND(*client);
  EXPECT_EQ(inst.session.client.item_kind, kAppointments);
  // The restore only changed the kind and asked for a reload; the appointment is back on screen
  // after this draw.
  CALL_HIGHLIGHT_HOOK(*client, SHOW_DAY_PREVIEW);
  EXPECT_EQ(cells(15, 20, 13), "Budget review");
}

TEST_F(PreviewTest, AGuestWithoutTheKindsRightSeesAnEmptyList) {
  save(anna, kENotes, "Private mail");
  inst.session.client.item_kind = kENotes;
  inst.session.client.guest_access = true;
  inst.session.client.guest_rights = 0x02;
  // Changed rights alone do not make the list stale, so each change needs an explicit reload. With
  // 0x02 the eNote is hidden, with 0x08 it is listed.
  RELOAD_DAY_PREVIEW(*client);
  EXPECT_EQ(row_entry(0), nullptr);
  EXPECT_EQ(cells(15, 12, 12), "            ");
  inst.session.client.guest_rights = 0x08;
  RELOAD_DAY_PREVIEW(*client);
  EXPECT_NE(row_entry(0), nullptr);
}

TEST_F(PreviewTest, TheDayMarkHooksSuppressTheStatusLine) {
  PREVIEW_HOLIDAYS(*client);
  EXPECT_EQ(row_text(13).find("  STARTS \xB3 ENDS   \xB3  HOLIDAY NAME"), 1u);
  EXPECT_EQ(char_at(76, 15), ' ');
  EXPECT_TRUE(client->day_view.status_suppressed);
  CLEAR_DAY_MARK_KIND(*client);
  EXPECT_FALSE(client->day_view.status_suppressed);
  EXPECT_EQ(inst.session.edit.day_mark_kind, 0);
}

TEST_F(PreviewTest, AResetLeavesAPresetEntryOnce) {
  inst.session.edit.item.record.start_hour = 14;
  client->day_view.edit_preset = true;
  // The preset hour 14 outlives this reset but not the next, which shows that the flag is used up.
  RESET_EDIT_ITEM(*client);
  EXPECT_EQ(inst.session.edit.item.record.start_hour, 14);
  RESET_EDIT_ITEM(*client);
  EXPECT_EQ(inst.session.edit.item.record.start_hour, 0);
  EXPECT_EQ(inst.session.edit.item.record.duration, 1);
  EXPECT_TRUE(inst.session.edit.item.record.flags & kItemDeleted);
}

}  // namespace
}  // namespace mrv::dos::ui
