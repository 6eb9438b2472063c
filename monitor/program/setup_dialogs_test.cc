/*
 * Drives both setup dialogs the way a user does and checks what is left behind. A test starts the
 * monitor, opens a dialog through its menu command, changes controls by id and posts IDOK or
 * IDCANCEL. It then looks at the stored block, the ini entries and the running monitor. Posted
 * messages take effect only once the desk has settled, so each post is followed by settle() before
 * anything is checked.
 */
#include "monitor/program/setup_dialogs.h"

#include <fstream>

#include "monitor/program/monitor_fixture.h"
#include "monitor/program/monitor_ini.h"
#include "monitor/program/monitor_menu.h"
#include "monitor/settings/notification_settings.h"
#include "platform/win/gdi/png_writer.h"
#include "platform/win/core/window_dump.h"

namespace mrv::monitor {
namespace {

using namespace mrv::win;

class SetupDialogs : public MonitorTest {
 protected:
  // The result tests false when no window has that title, which is how a refused dialog is
  // noticed.
  HWND open(UINT command, const char* title) {
    desk_->post(monitor_window(), WM_SYSCOMMAND, command, 0);
    desk_->settle();
    return titled(title);
  }
  void picture(HWND dlg, const char* name) {
    const std::string base = std::string(MRV_MONITOR_TEST_OUTPUT_DIR) + "/" + name;
    write_png(desk_->picture(dlg), base + ".png");
    std::ofstream(base + ".txt") << dump_window_tree(dlg);
  }
  bool on(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) != 0; }
  // A missing key reads as "", so a test can tell that nothing was written.
  std::string ini(const char* key) {
    char value[64] = {};
    GetPrivateProfileString(kMonitorSection, key, "", value, sizeof value, kMonitorIni);
    return value;
  }
  std::string combo(HWND dlg, int id) {
    char text[32] = {};
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
  }
  // Reads the block afresh from the files, not from the monitor's memory, so it shows what was
  // really stored. The block must exist, as the result is dereferenced unchecked.
  NotificationSettings block() {
    MonitorFiles files(install_.session, [] { return std::int64_t{0}; });
    return *load_notification_settings(files, people_[0]);
  }
};

TEST_F(SetupDialogs, NotificationSetupShowsTheBlockAndOkStoresItAndTheSnoozeTime) {
  start("/UAnna Berg");
  HWND dlg = open(kCmdNotifySetup, "Notification Setup");
  ASSERT_TRUE(dlg);
  picture(dlg, "notify_setup");
  for (int id : {200, 201, 202, 203, 204, 205, 206, 207, 208}) EXPECT_TRUE(on(dlg, id)) << id;
  EXPECT_FALSE(on(dlg, 209));
  EXPECT_FALSE(on(dlg, 210));
  EXPECT_EQ(GetDlgItemInt(dlg, 220, nullptr, TRUE), 5u);
  CheckDlgButton(dlg, 201, 0);  // no tasks
  CheckDlgButton(dlg, 204, 0);  // no FYI notices
  CheckDlgButton(dlg, 208, 0);  // no quick alarm
  CheckDlgButton(dlg, 210, 1);
  // The focus never leaves the field here, so it is the correction made at OK that turns 99 into
  // 60.
  SetDlgItemText(dlg, 220, "99");
  desk_->post(dlg, WM_COMMAND, IDOK, 0);
  desk_->settle();
  EXPECT_FALSE(titled("Notification Setup"));
  const NotificationSettings b = block();
  // Tasks off clears 0x0002 and FYI off sets 0x1000: 0xEFFF becomes 0xEFFD, then 0xFFFD.
  EXPECT_EQ(b.notify_mask, (0xEFFF & ~0x0002) | 0x1000);
  EXPECT_EQ(b.alarm_mask, 0xFFFF & ~0x0002);
  EXPECT_EQ(monitor_->users[0].notify_mask, b.notify_mask);
  EXPECT_EQ(ini("MrvwinSnoozeTime"), "60");
  EXPECT_EQ(ini("MrvwinNotifyPersistant"), "Yes");
  EXPECT_EQ(ini("MrvwinMiniMonitorOnTop"), "No");
  EXPECT_TRUE(monitor_->notify_persistent);
}

TEST_F(SetupDialogs, TheSnoozeTimeIsKeptBetweenOneAndSixty) {
  // "-3" also checks that the sign survives the unsigned result of GetDlgItemInt; without that it
  // would be taken for a large number and kept as 60.
  const std::pair<const char*, const char*> cases[] = {{"0", "1"}, {"-3", "1"}, {"99", "60"}, {"17", "17"}};
  start("/UAnna Berg");
  for (auto [typed, kept] : cases) {
    HWND dlg = open(kCmdNotifySetup, "Notification Setup");
    ASSERT_TRUE(dlg);
    SetDlgItemText(dlg, 220, typed);
    desk_->post(dlg, WM_COMMAND, IDOK, 0);
    desk_->settle();
    EXPECT_EQ(ini("MrvwinSnoozeTime"), kept) << typed;
  }
}

TEST_F(SetupDialogs, CancelKeepsEverything) {
  start("/UAnna Berg");
  HWND dlg = open(kCmdNotifySetup, "Notification Setup");
  ASSERT_TRUE(dlg);
  CheckDlgButton(dlg, 200, 0);
  desk_->post(dlg, WM_COMMAND, IDCANCEL, 0);
  desk_->settle();
  EXPECT_EQ(block().notify_mask, 0xEFFF);
  // The snooze time was never written, so even the default of 5 has not reached the ini file.
  EXPECT_EQ(ini("MrvwinSnoozeTime"), "");
}

TEST_F(SetupDialogs, PagerSetupPresetsTheListsAndTheKindEnablesItsFields) {
  // 1234 is not in the baud list and must fall back to 2400; "E" must find "Even" by its first
  // letter. They are written before the start so that the monitor picks them up.
  WritePrivateProfileString(kMonitorSection, "PagerBaud", "1234", kMonitorIni);
  WritePrivateProfileString(kMonitorSection, "PagerParity", "E", kMonitorIni);
  WritePrivateProfileString(kMonitorSection, "PagerPort", "3", kMonitorIni);
  start("/UAnna Berg");
  HWND dlg = open(kCmdPagerSetup, "Pager Notification Setup");
  ASSERT_TRUE(dlg);
  picture(dlg, "pager_setup");
  EXPECT_FALSE(on(dlg, 100));
  EXPECT_TRUE(on(dlg, 301));
  EXPECT_EQ(combo(dlg, 314), "3");
  EXPECT_EQ(combo(dlg, 315), "2400");
  EXPECT_EQ(combo(dlg, 316), "Even");
  EXPECT_EQ(combo(dlg, 317), "8");
  EXPECT_EQ(combo(dlg, 318), "1");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 311)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 500)));
  // CheckDlgButton sets a button without sending WM_COMMAND, so both radio buttons are set by hand
  // and the click is posted after them.
  CheckDlgButton(dlg, 301, 0);
  CheckDlgButton(dlg, 302, 1);
  desk_->post(dlg, WM_COMMAND, 302, 0);
  desk_->settle();
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 311)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 318)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 500)));
  CheckDlgButton(dlg, 100, 1);
  SetDlgItemText(dlg, 500, "Anna's beeper");
  // Field 311 is disabled by now, yet its text must still be stored at OK.
  SetDlgItemText(dlg, 311, "12345");
  // Index 3 of None, Even, Odd, Mark, stored as "M".
  SendDlgItemMessage(dlg, 316, CB_SETCURSEL, 3, 0);  // Mark
  desk_->post(dlg, WM_COMMAND, IDOK, 0);
  desk_->settle();
  const NotificationSettings b = block();
  EXPECT_EQ(b.pager_enabled, 1);
  EXPECT_EQ(b.pager_kind, kOutsidePager);
  EXPECT_STREQ(b.pager_name, "Anna's beeper");
  EXPECT_STREQ(b.pager_id, "12345");
  EXPECT_EQ(ini("PagerParity"), "M");
  EXPECT_EQ(ini("PagerPort"), "3");
  EXPECT_EQ(ini("PagerBaud"), "2400");
  EXPECT_TRUE(monitor_->pager_on);
}

TEST_F(SetupDialogs, OnlyTheFirstUserHasSetups) {
  std::ofstream(install_.data + "/TWO.USR") << "carl dahl:\neva fisk:\n";
  start("/MTWO");
  // Moves on to the second user of the list, for whom the setup command must open nothing.
  desk_->post(monitor_window(), WM_SYSCOMMAND, kCmdFirstUser + 1, 0);
  desk_->settle();
  EXPECT_FALSE(open(kCmdNotifySetup, "Notification Setup"));
}

}  // namespace
}  // namespace mrv::monitor
