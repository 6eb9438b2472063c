// The personal defaults and working hours dialogs on a fixture installation: the record set up on opening,
// the stores written in their order on Accept, the working-hours maps and the availability update, guests
// refused, and pictures of both dialogs.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/gdi/png_writer.h"
#include "store/files/opener.h"
#include "store/schedule/avail_format.h"
#include "store/users/system_activity.h"
#include "store/users/system_header.h"
#include "store/users/user_options.h"
#include "tests/installation.h"
#include "win/shell/defaults/personal_defaults.h"
#include "win/shell/defaults/working_hours.h"
#include "win/shell/personal/personal_settings.h"
#include "win/shell/shell_test_fixture.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;

// Listed first among the bases of DefaultsTest, so the installation exists before ShellTest is
// built from inst.data.
struct InstalledData {
  testing::Installation inst;
  int smith = inst.add("SMITH");
};

class DefaultsTest : public InstalledData, public ShellTest {
 protected:
  DefaultsTest() : ShellTest(inst.data) {
    session_.retry.pause = {};
    LOAD_SYSTEM_HEADER(session_);
    session_.client.current_user = smith;
    session_.client.logon_user = smith;
    GET_USER_NOTIFY_BITS(session_, smith);  // as the log-on does: the system activity file exists
  }
  std::vector<std::uint8_t> c001() { return testing::file_bytes(inst.path(kUserSettings, smith)); }
  // Joins two bytes, the low one first: 0x0E then 0x00 gives 0x000E.
  int word_at(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | b[at + 1] << 8; }
  void save(HWND dlg, const std::string& name) {
    write_png(desk_.picture(dlg), std::string(MRV_WIN_SHELL_TEST_OUTPUT_DIR) + "/" + name + ".png");
  }
  // The keys of [Marovane] in the order the file holds them.
  std::vector<std::string> ini_keys() {
    // Both spellings are tried, since the case of a name matters on some file systems. With
    // neither there the list is empty, which the cancel test relies on.
    std::ifstream f(windows_dir_.path() + "/MAROVANE.INI");
    if (!f) f.open(windows_dir_.path() + "/Marovane.ini");
    std::vector<std::string> keys;
    std::string line;
    while (std::getline(f, line))
      if (auto eq = line.find('='); eq != std::string::npos) keys.push_back(line.substr(0, eq));
    return keys;
  }
};

// Opening alone writes the user settings: the word at offset 6 goes from 0 to 0x000E and the one
// at 368 holds the 15 that field 120 shows, though Escape ends the dialog with 0. The INI file
// must stay without keys.
TEST_F(DefaultsTest, RecordSetUpEvenWhenCancelled) {
  ASSERT_EQ(word_at(c001(), 6), 0);
  desk_.start([this] { return RUN_PERSONAL_DEFAULTS_DLG(shell_); });
  HWND dlg = dialog("Personal Defaults");
  ASSERT_TRUE(dlg);
  EXPECT_EQ(item_text(dlg, 120), "15");
  SetFocus(GetDlgItem(dlg, 120));
  desk_.key(VK_F1);
  EXPECT_EQ(posted_to_main().back(), (Posted{kit::MSG_SHOW_HELP, 1, kPersonalDefaultsHelp}));
  save(dlg, "PersonalDefaultsDlg");
  desk_.key(VK_ESCAPE);
  EXPECT_EQ(desk_.exit_code(), 0);
  const auto bytes = c001();
  EXPECT_EQ(word_at(bytes, 6), 0x000E);
  EXPECT_EQ(word_at(bytes, 368), 15);
  EXPECT_TRUE(ini_keys().empty());
}

// Changes fields and buttons, accepts, and then reads back the INI file, the user settings and the
// user options, together with the copies held in memory.
TEST_F(DefaultsTest, AcceptSavesTheThreeStoresInOrder) {
  int reopened = 0;
  shell_.reopen_views = [&] { ++reopened; };
  desk_.start([this] { return RUN_PERSONAL_DEFAULTS_DLG(shell_); });
  HWND dlg = dialog("Personal Defaults");
  ASSERT_TRUE(dlg);
  SetDlgItemText(dlg, 110, "10");
  SetDlgItemText(dlg, 120, "30");
  SetDlgItemText(dlg, 201, "x");  // no number: the installation's top hour
  SetDlgItemText(dlg, 202, "8");
  CheckDlgButton(dlg, 140, 1);  // DDMonYY
  CheckDlgButton(dlg, 130, 1);  // text buttons
  CheckDlgButton(dlg, 100, 0);  // no incoming chats
  CheckDlgButton(dlg, 102, 1);  // always the password
  CheckDlgButton(dlg, 103, 0);  // look-ahead off
  CheckDlgButton(dlg, 150, 0);
  CheckDlgButton(dlg, 190, 1);                       // weekly
  SendDlgItemMessage(dlg, 162, CB_SETCURSEL, 1, 0);  // 30 minutes
  SendDlgItemMessage(dlg, 174, CB_SETCURSEL, 0, 0);  // weekly: none
  PostMessage(dlg, WM_COMMAND, IDOK, 0);
  desk_.settle();
  EXPECT_EQ(desk_.exit_code(), 1);
  // Comparing the whole list checks the order of writing as well as the names; a missing, extra or
  // moved key fails.
  EXPECT_EQ(
      ini_keys(),
      (std::vector<std::string>{
          "TaskLookahead",  "TaskLookBehind",          "TopHourDaily",      "TopHourWeekly",   "TopHourMonthly",
          "DefaultScreen",  "DailyViewButtons",        "DailyTimePeriod",   "NonWorkPattern",  "WeeklyViewButtons",
          "MonthlyButtons", "WeeklyDisplayEntry",      "WeeklyFYI",         "WeeklyRolling",   "DailyDOY",
          "DailyShowDate",  "PreserveSizeAndLocation", "DailyDisplayEntry", "NavigatorOption", "DeleteMovieNumber"}));
  auto value = [](const char* key) {
    char v[16];
    GetPrivateProfileString("Marovane", key, "", v, sizeof v, "Marovane.ini");
    return std::string(v);
  };
  // The x typed in field 201 falls back to 7, while 202 keeps the 8 typed there.
  EXPECT_EQ(value("TopHourDaily"), "7");
  EXPECT_EQ(value("TopHourWeekly"), "8");
  EXPECT_EQ(value("DefaultScreen"), "W");
  // Entry 1 of the list, 30 minutes, is stored as 2, in the file and in the shell's display
  // settings alike.
  EXPECT_EQ(value("DailyTimePeriod"), "2");
  EXPECT_EQ(value("WeeklyDisplayEntry"), "N");
  EXPECT_EQ(shell_.display.daily_time_period, 2);
  const auto bytes = c001();
  EXPECT_EQ(word_at(bytes, 368), 30);
  // Tested for equality, not through a mask: with the incoming-chats box cleared, no bit beyond
  // these two may be set.
  EXPECT_EQ(word_at(bytes, 6), kMiniMonitorAllowed | kSettingsSetUp);
  EXPECT_EQ(word_at(bytes, 374), kTextButtons | kDisplayDDMonYY);
  EXPECT_EQ(session_.intl.display_flags, kTextButtons | kDisplayDDMonYY);
  UserOptions options;
  LOAD_USER_OPTIONS(session_, smith, options);
  EXPECT_EQ(options.lead_minutes, 10);
  // The mask keeps bits 1 to 3, and 2, 4 and 8 together make 0x0E, so these three must be set;
  // other bits are not looked at.
  EXPECT_EQ(options.option_bits & 0x000E, 0x0002 | 0x0004 | 0x0008);
  EXPECT_EQ(reopened, 1);
}

// Return closes the first notice so that the second dialog can be tried; the exit code checked at
// the end is that of the working-hours run.
TEST_F(DefaultsTest, GuestsAreRefused) {
  session_.client.guest_access = true;
  desk_.start([this] { return RUN_PERSONAL_DEFAULTS_DLG(shell_); });
  EXPECT_FALSE(dialog("Personal Defaults"));
  EXPECT_TRUE(dialog("Please Note"));
  desk_.key(VK_RETURN);
  desk_.start([this] { return RUN_WORKING_HOURS_DLG(shell_); });
  EXPECT_FALSE(dialog("Personal Working Hours"));
  desk_.key(VK_RETURN);
  EXPECT_EQ(desk_.exit_code(), 0);
}

TEST(NonWorkMap, QuarterHours) {
  const SlotMap day = nonwork_map(make_hour_minute(9, 0), make_hour_minute(17, 0));
  // Quarter q is bit q % 8 of byte q / 8, set for time off. 9:00 is quarter 9 * 4 = 36 and 17:00
  // is 68, so bits 36 to 67 are clear; 36 itself is bit 4 of byte 4.
  for (int q = 0; q < 96; ++q) EXPECT_EQ((day.bits[q / 8] >> (q % 8)) & 1, q < 36 || q >= 68 ? 1 : 0) << q;
  // Start and end both 0 give a day wholly off, while 0:00 to 24:00 clears the 96 bits.
  const SlotMap off = nonwork_map(0, 0);
  for (auto b : off.bits) EXPECT_EQ(b, 0xFF);
  const SlotMap all_day = nonwork_map(0, make_hour_minute(24, 0));
  for (auto b : all_day.bits) EXPECT_EQ(b, 0);
}

TEST_F(DefaultsTest, WorkingHoursSavedAsMapsWithAnAvailabilityUpdate) {
  session_.directory.settings.availability_publishing = true;
  desk_.start([this] { return RUN_WORKING_HOURS_DLG(shell_); });
  HWND dlg = dialog("Personal Working Hours");
  ASSERT_TRUE(dlg);
  EXPECT_TRUE(IsDlgButtonChecked(dlg, 601));
  // Fields 201 to 207 and 301 to 307 run from Sunday to Saturday, so 202 is Monday. The times are
  // typed in several forms, and 5p and 17 must be stored as the same end.
  SetDlgItemText(dlg, 202, "9a");
  SetDlgItemText(dlg, 302, "5p");
  for (int d = 2; d <= 6; ++d) {
    SetDlgItemText(dlg, 201 + d, "9:00A");
    SetDlgItemText(dlg, 301 + d, "17");
  }
  CheckDlgButton(dlg, 401, 1);  // Sunday off
  CheckDlgButton(dlg, 407, 1);  // Saturday off
  // CheckDlgButton sends no WM_COMMAND, so the click on Sunday is posted by hand to make the
  // dialog disable that day's field.
  PostMessage(dlg, WM_COMMAND, 401, 0);
  desk_.settle();
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 201)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 202)));
  save(dlg, "WorkingHours");
  PostMessage(dlg, WM_COMMAND, IDOK, 0);
  desk_.settle();
  EXPECT_FALSE(dialog("Please Note"));
  EXPECT_EQ(desk_.exit_code(), 1);
  WorkHours r;
  ASSERT_EQ(READ_WORK_HOURS(session_, smith, r), 1);
  EXPECT_EQ(r.applies, 1);
  EXPECT_EQ(r.start[1], make_hour_minute(9, 0));
  EXPECT_EQ(r.end[1], make_hour_minute(17, 0));
  EXPECT_EQ(r.end[5], make_hour_minute(17, 0));
  EXPECT_EQ(r.start[0], 0);
  EXPECT_EQ(r.day_off[0], 1);
  for (auto b : r.nonwork[0].bits) EXPECT_EQ(b, 0xFF);
  const SlotMap expected = nonwork_map(make_hour_minute(9, 0), make_hour_minute(17, 0));
  EXPECT_EQ(std::vector<std::uint8_t>(r.nonwork[1].bits, r.nonwork[1].bits + 12),
            std::vector<std::uint8_t>(expected.bits, expected.bits + 12));
  // A log the size of one AvailUpdate shows that the whole week made a single record.
  EXPECT_EQ(testing::file_bytes(BUILD_DATA_PATH(session_, kAvailUpdateLog, 0)).size(), sizeof(AvailUpdate));
}

// 75 minutes make no time, so Accept must leave the dialog open with the focus on field 203 and
// store no record at all.
TEST_F(DefaultsTest, AnUnreadableTimeKeepsTheDialogOnIt) {
  desk_.start([this] { return RUN_WORKING_HOURS_DLG(shell_); });
  HWND dlg = dialog("Personal Working Hours");
  ASSERT_TRUE(dlg);
  SetDlgItemText(dlg, 203, "9:75");
  PostMessage(dlg, WM_COMMAND, IDOK, 0);
  desk_.settle();
  EXPECT_TRUE(desk_.running());
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 203));
  WorkHours r;
  EXPECT_EQ(READ_WORK_HOURS(session_, smith, r), 0);
  PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
  desk_.settle();
  EXPECT_EQ(desk_.exit_code(), 0);
}

}  // namespace
}  // namespace mrv::shell
