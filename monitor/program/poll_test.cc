/*
 * Runs the monitor on a test desktop with a clock set by hand. A test typically prepares items or
 * flags in the user files, starts the monitor with a command line, sets the time and lets the
 * desktop advance by kOnePass, then looks at the alert box, the files or the recorded effects. The
 * clock must be set before the advance, since the pass compares its alarms with it. Changes come
 * through the installation's own session or another client, as they would from a user elsewhere.
 */
#include <cstring>
#include <fstream>

#include "monitor/program/alert.h"
#include "monitor/program/mini_monitor.h"
#include "monitor/program/monitor_fixture.h"
#include "monitor/program/monitor_menu.h"
#include "monitor/readers/monitor_files.h"
#include "monitor/settings/notification_settings.h"
#include "platform/win/gdi/png_writer.h"
#include "platform/win/services/program_services.h"
#include "store/base/bitmap.h"
#include "store/items/remove_item.h"
#include "store/items/save_item.h"
#include "store/users/activity_queue.h"
#include "tests/new_appointment.h"

namespace mrv::monitor {
namespace {

using namespace mrv::win;

constexpr DosDate kToday{10, 3, 2025};

class Poll : public MonitorTest {
 protected:
  Poll() { at(9, 0); }
  void at(int hour, int minute, DosDate date = kToday) {
    // The inner braces end with minute and hour, in that order.
    clock_.set(DosDateTime{{0, 0, static_cast<std::uint8_t>(minute), static_cast<std::uint8_t>(hour)}, date});
  }
  // Saves an appointment as its owner from another client's session, so the monitor has to find it
  // in the files. The alarm is the record's code, not minutes: 11 rings ten minutes ahead.
  ItemRecord save(int owner, int hour, int minute, const std::string& text, std::uint8_t alarm) {
    auto other = install_.another_client();
    Session& s = other->session;
    s.client.current_user = owner;
    testing::put_new_appointment(s, owner, kToday, UserSet{}, UserSet{}, text);
    ItemRecord& r = s.edit.item.record;
    r.start_hour = static_cast<std::uint8_t>(hour);
    r.start_minute = static_cast<std::uint8_t>(minute);
    r.alarm = alarm;
    r.flags = static_cast<std::uint16_t>(r.flags & ~kItemHasGuests);
    TOGGLE_BIT(s.edit.item.guests.bits, owner);
    EXPECT_TRUE(static_cast<bool>(SAVE_ITEM(s)));
    return s.edit.item.record;
  }
  // Writes minute and hour into bytes 2 and 3 of the activity file, then raises kOptionsSaved,
  // because check_user takes up a changed quick alarm only with that flag.
  void set_quick_alarm(int user, int hour, int minute) {
    const std::uint8_t time[2] = {static_cast<std::uint8_t>(minute), static_cast<std::uint8_t>(hour)};
    testing::patch_file(install_.path(kActivityFile, user), 2, time);
    UPDATE_ACTIVITY_FLAGS(install_.session, user, 0xFFFF, kOptionsSaved);
  }
  // Joins the two bytes with the hour on top: 9:30 is 30 and 9, read as 0x091E. No alarm reads as
  // 0xFFFF.
  std::uint16_t quick_alarm_of(int user) {
    const auto bytes = testing::file_bytes(install_.path(kActivityFile, user));
    return static_cast<std::uint16_t>(bytes[2] | bytes[3] << 8);
  }
  // In the alert box, 200 is the first line and 201 the second.
  std::string line(int id) { return desk_->text(GetDlgItem(alert(), id)); }
  void screenshot(HWND hwnd, const char* name) {
    write_png(desk_->picture(hwnd), std::string(MRV_MONITOR_TEST_OUTPUT_DIR) + "/" + name + ".png");
  }
};

TEST_F(Poll, TheQuickAlarmRingsAtItsTimeAndIsThenNone) {
  start("/UAnna Berg");
  set_quick_alarm(people_[0], 9, 30);
  // At 9:00 this pass only takes the alarm up; the pending bit shows that it waits for 9:30.
  desk_->advance(kOnePass);
  EXPECT_FALSE(alert());
  EXPECT_TRUE(monitor_->users[0].pending_alarms & kQuickAlarm);
  at(9, 30);
  desk_->advance(kOnePass);
  ASSERT_TRUE(alert());
  EXPECT_EQ(line(200), "Quick-alarm time for ANNA BERG!! ");
  EXPECT_EQ(quick_alarm_of(people_[0]), 0xFFFF);
}

TEST_F(Poll, AQuickAlarmSetMeanwhileIsNotCleared) {
  set_quick_alarm(people_[0], 10, 15);
  // The file holds 10:15, so a clear meant for 9:30 must fail and change nothing. With the
  // matching time the same call succeeds.
  EXPECT_FALSE(clear_rung_quick_alarm(install_.session, people_[0], make_hour_minute(9, 30)));
  EXPECT_EQ(quick_alarm_of(people_[0]), make_hour_minute(10, 15));
  EXPECT_TRUE(clear_rung_quick_alarm(install_.session, people_[0], make_hour_minute(10, 15)));
  EXPECT_EQ(quick_alarm_of(people_[0]), 0xFFFF);
}

TEST_F(Poll, AnAppointmentTimeTellsTheStartAndDescription) {
  save(people_[0], 9, 40, "Review of the plans", 11);  // ten minutes ahead
  start("/UAnna Berg");
  // Start 9:40 less ten minutes is 9:30, so 9:29 is the last silent minute. The box then names the
  // start, not the time it rang.
  at(9, 29);
  desk_->advance(kOnePass);
  EXPECT_FALSE(alert());
  at(9, 30);
  desk_->advance(kOnePass);
  ASSERT_TRUE(alert());
  EXPECT_EQ(line(200), "Appointment time for ANNA BERG!! ");
  EXPECT_EQ(line(201), "9:40 AM Review of the plans");
}

TEST_F(Poll, ADeletedItemStaysSilent) {
  ItemRecord saved = save(people_[0], 9, 40, "Cancelled", 11);
  start("/UAnna Berg");
  auto other = install_.another_client();
  other->session.client.current_user = people_[0];
  // Deleted after the monitor has started, so an alarm it already holds must not ring. The second
  // pass covers the one after a reload.
  ASSERT_TRUE(DELETE_ITEM_FOR(other->session, people_[0], saved, 1));
  at(9, 30);
  desk_->advance(kOnePass);
  desk_->advance(kOnePass);
  EXPECT_FALSE(alert());
}

TEST_F(Poll, AProgramItemRunsItsWordsWithoutAShellForTheFirstUserOnly) {
  save(people_[0], 9, 30, "$xterm -e top;rm", kNoAlarm);
  save(people_[1], 9, 30, "$xterm -e carl", kNoAlarm);
  std::ofstream(install_.temp.path() + "/users.usr") << "Anna Berg\nCarl Dahl\n";
  start("/M" + install_.temp.path() + "/users.usr");
  at(9, 30);
  desk_->advance(kOnePass);
  // A second pass in the same minute shows that the command does not run twice. Carl's item is due
  // as well but must not run, and the semicolon stays inside its word.
  desk_->advance(kOnePass);
  ASSERT_EQ(commands_.size(), 1u);
  EXPECT_EQ(commands_[0], (std::vector<std::string>{"xterm", "-e", "top;rm"}));
  EXPECT_FALSE(alert()) << "a program item rings no alert";
}

TEST_F(Poll, SnoozeBringsTheAlertBackAfterItsTimeAlsoAcrossMidnight) {
  at(23, 58);
  start("/UAnna Berg");
  UPDATE_ACTIVITY_FLAGS(install_.session, people_[0], 0xFFFF, 0x0001);
  desk_->advance(kOnePass);
  ASSERT_TRUE(alert());
  desk_->post(alert(), WM_COMMAND, kAlertSnoozeButton, 0);
  EXPECT_TRUE(monitor_->snoozing);
  // 23:58 is minute 1438 and 0:01 is minute 1, so (1 - 1438 + 1440) % 1440 = 3. At 0:03 it is 5
  // and the alert returns. The second snooze starts there and is over at 0:08.
  at(0, 1, DosDate{11, 3, 2025});
  desk_->advance(kOnePass);
  EXPECT_FALSE(alert()) << "three minutes of five";
  at(0, 3, DosDate{11, 3, 2025});
  desk_->advance(kOnePass);
  ASSERT_TRUE(alert());
  EXPECT_EQ(line(200), "ANNA BERG has a new appointment!! ");
  desk_->post(alert(), WM_COMMAND, kAlertSnoozeButton, 0);
  at(0, 8, DosDate{11, 3, 2025});
  desk_->advance(kOnePass);
  EXPECT_TRUE(alert()) << "snoozed twice, back again";
}

TEST_F(Poll, WithNotificationsOffOnlyAChatCallIsTaken) {
  start("/UAnna Berg /N0");
  desk_->post(monitor_window(), WM_SYSCOMMAND, kCmdNotifyOff, 0);
  // 0x0041 is the chat bit 0x0040 with an appointment's 0x0001. The quiet pass must leave the
  // second in the file for later.
  UPDATE_ACTIVITY_FLAGS(install_.session, people_[0], 0xFFFF, 0x0041);
  desk_->advance(kOnePass);
  EXPECT_EQ(GET_ACTIVITY_FLAGS(install_.session, people_[0]) & 0x0041, 0x0001) << "the chat bit alone is taken";
}

TEST_F(Poll, OneOtherUserIsCheckedEachMinute) {
  std::ofstream(install_.temp.path() + "/users.usr") << "Anna Berg\nCarl Dahl\nEva Fisk\n";
  start("/M" + install_.temp.path() + "/users.usr /N0");
  for (int i : {1, 2}) UPDATE_ACTIVITY_FLAGS(install_.session, people_[static_cast<std::size_t>(i)], 0xFFFF, 0x0001);
  at(9, 1);
  desk_->advance(kOnePass);
  // Two passes within 9:01 may take the news of only one other user. Which one is left open, so
  // the test compares the two.
  desk_->advance(kOnePass);
  const auto taken = [&](int i) {
    return (GET_ACTIVITY_FLAGS(install_.session, people_[static_cast<std::size_t>(i)]) & 0x0001) == 0;
  };
  EXPECT_TRUE(taken(1) != taken(2)) << "one a minute";
  at(9, 2);
  desk_->advance(kOnePass);
  EXPECT_TRUE(taken(1) && taken(2));
}

TEST_F(Poll, TheMiniMonitorListsTodayAndADoubleClickStartsTheClient) {
  // At 9:00 this alarm, thirty minutes ahead of 9:15, is already due, which gives its row the dark
  // background checked below. The other two have no alarm and keep the light one.
  save(people_[0], 9, 15, "Standup", 31);
  save(people_[0], 11, 0, "*Dentist", kNoAlarm);
  save(people_[0], 14, 30, "Budget review", kNoAlarm);
  start("/UAnna Berg");
  HWND mini = monitor_->users[0].mini_window;
  ASSERT_TRUE(mini);
  char title[80] = {};
  GetWindowText(mini, title, sizeof title);
  EXPECT_EQ(std::string(title), "9:00 AM 10Mar25 ANNA BERG");
  EXPECT_EQ(desk_->text(GetDlgItem(mini, kFirstTimeField)), "9:15 AM");
  EXPECT_EQ(desk_->text(GetDlgItem(mini, kFirstTextField)), "   Standup");
  EXPECT_EQ(desk_->text(GetDlgItem(mini, kFirstTextField + 1)), "   Private Appointment");
  // Three items were saved, so the fourth row is empty.
  EXPECT_EQ(desk_->text(GetDlgItem(mini, kFirstTextField + 3)), "");
  EXPECT_EQ(desk_->pixel(GetDlgItem(mini, kFirstTextField), {2, 2}), RGB(0, 0, 128)) << "its alarm time has come";
  EXPECT_EQ(desk_->pixel(GetDlgItem(mini, kFirstTextField + 1), {2, 2}), RGB(255, 255, 198));
  screenshot(mini, "mini_monitor");
  desk_->double_click(mini, {4, 4});
  desk_->settle();
  ASSERT_EQ(execs_.size(), 1u);
  EXPECT_NE(execs_[0].line.find(" /uANNA BERG"), std::string::npos);
  // The menu command must both close the window and switch the setting off.
  desk_->post(monitor_window(), WM_SYSCOMMAND, kCmdMiniMonitor, 0);
  EXPECT_FALSE(monitor_->users[0].mini_window);
  EXPECT_FALSE(monitor_->users[0].mini_monitor_on);
}

TEST_F(Poll, TheOutsidePagingProgramTakesEachPageAtOnce) {
  paging_library_ = true;
  {
    // The settings are written in a block of their own, so this file access is gone before the
    // monitor starts and reads them.
    MonitorFiles files(install_.session, [] { return std::int64_t{0}; });
    ASSERT_TRUE(read_system_header(files));
    NotificationSettings block = *load_notification_settings(files, people_[0]);
    block.pager_enabled = 1;
    block.pager_kind = kOutsidePager;
    std::strcpy(block.pager_name, "ANNA-PAGER");
    ASSERT_TRUE(save_notification_settings(files, people_[0], block));
  }
  start("/UAnna Berg /N0");
  ASSERT_TRUE(monitor_->pager_on);
  // Only the flag is set and no item saved, so page_news finds nothing pending and falls back on
  // the alert's line.
  UPDATE_ACTIVITY_FLAGS(install_.session, people_[0], 0xFFFF, 0x0001);
  desk_->advance(kOnePass);
  const auto& pages = desk_->system().services().pages;
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].pager, "ANNA-PAGER");
  EXPECT_EQ(pages[0].text, "ANNA BERG has a new appointment!! ") << "no item found: the alert's text";
}

TEST_F(Poll, AUserWorkingInTheClientGetsNoBoxButHisNewsIsStillTaken) {
  start("/UAnna Berg");
  HWND client = desk_->add_outside_window("Mrvw3", "Marovane", 4343);
  // user_in_client goes by the title of the active window, so an outside window titled "Marovane"
  // is enough to hold the box back.
  desk_->activate_outside(client);
  UPDATE_ACTIVITY_FLAGS(install_.session, people_[0], 0xFFFF, 0x0001);
  desk_->advance(kOnePass);
  EXPECT_FALSE(alert());
  EXPECT_EQ(GET_ACTIVITY_FLAGS(install_.session, people_[0]) & 0x0001, 0) << "taken all the same";
  desk_->activate_outside(HWND{});
  // The flag is set again because the pass above has already taken the first one.
  UPDATE_ACTIVITY_FLAGS(install_.session, people_[0], 0xFFFF, 0x0001);
  desk_->advance(kOnePass);
  EXPECT_TRUE(alert()) << "back in no client: the box";
}

TEST_F(Poll, AnAlertWakesTheScreenAndSendsNoInputElsewhere) {
  start("/UAnna Berg /N0");
  // Cleared after the start, so the loop below sees only what the alert caused. No message may be
  // posted to an outside window.
  desk_->clear_journal();
  UPDATE_ACTIVITY_FLAGS(install_.session, people_[0], 0xFFFF, 0x0001);
  desk_->advance(kOnePass);
  bool woke = false;
  for (const JournalEntry& e : desk_->journal()) {
    woke = woke || e.effect.kind == OutsideEffect::Kind::kWakeScreen;
    EXPECT_NE(e.effect.kind, OutsideEffect::Kind::kPost) << e.describe();
  }
  EXPECT_TRUE(woke);
}

}  // namespace
}  // namespace mrv::monitor
