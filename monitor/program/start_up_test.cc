/*
 * Starts the monitor on a headless desktop from made-up command lines and checks what the start
 * leaves behind: the icon window, its system menu, the INI files, the monitor's state or the exit
 * code. Files, profile keys and option bits a test needs at the start are put in place before it,
 * because the start builds the menu and the state from them. Boxes and the clock are driven by
 * hand: a key closes a box, advance() moves the time, and settle() follows a posted message so
 * that its effect can be seen.
 */
#include "monitor/program/start_up.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "monitor/program/monitor_fixture.h"
#include "monitor/program/monitor_ini.h"
#include "monitor/program/monitor_menu.h"
#include "monitor/program/pager_secret.h"
#include "platform/win/services/profile.h"
#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "store/users/system_activity.h"
#include "store/users/system_header.h"

namespace mrv::monitor {
namespace {

using namespace mrv::win;

class StartUp : public MonitorTest {
 protected:
  // Reads WIN.INI. The default "(none)" tells a key that is missing from one that is there but
  // empty.
  std::string win_ini(const char* section, const char* key) {
    char value[256] = {};
    GetProfileString(section, key, "(none)", value, sizeof value);
    return value;
  }
  // The same for the monitor's own section and file; the pager test relies on the difference
  // between "(none)" and an empty value.
  std::string ini(const char* key) {
    char value[256] = {};
    GetPrivateProfileString(kMonitorSection, key, "(none)", value, sizeof value, kMonitorIni);
    return value;
  }
  // Changes one word of the system header on disk. The header is read fresh first so that its
  // other fields go back as they were, and the seek to 0 makes the block land on the old one
  // instead of wherever the file position stands.
  void set_system_options(std::uint16_t word) {
    Session& s = install_.session;
    SharedFile f = OPEN_DATA_FILE(s, kNameFile, 0, 0x12);
    read_header_fresh(s, f.handle());
    s.directory.header.options_c = word;
    SEEK_FILE(s, f.handle(), nullptr, 0, dosfs::kFromStart);
    WRITE_SYSTEM_HEADER_BLOCK(s, f.handle());
  }
};

TEST_F(StartUp, TheMonitorSitsAsAnIconWithItsSystemMenu) {
  start("/UAnna Berg");
  ASSERT_TRUE(desk_->running());
  ASSERT_FALSE(box()) << box_text();
  HWND window = monitor_window();
  ASSERT_TRUE(window);
  EXPECT_TRUE(IsIconic(window));
  EXPECT_EQ(desk_->text(window), "Mrvwin");
  EXPECT_EQ(GetClassWord(window, GCW_HICON), static_cast<WORD>(monitor_->icons[0]));
  HMENU menu = GetSystemMenu(window, FALSE);
  // Item ids and texts in menu order. An id of 0 is a separator, and 0xFFFF is what GetMenuItemID
  // answers for an item that opens a popup, so the three popups can only be told apart by text and
  // position.
  const std::vector<std::pair<UINT, std::string>> expected = {
      {SC_RESTORE, "Run Marovane"}, {SC_MOVE, "&Move"}, {SC_CLOSE, "&Close\tAlt+F4"}, {SC_TASKLIST, "S&witch To...\tCtrl+Esc"},
      {0, ""}, {kCmdRunDos, "Run &Dos Marovane..."}, {kCmdRunWindows, "Run &Windows Marovane..."},
      {kCmdPinkpad, "Run Pinkpa&d"}, {kCmdNambox, "Run Nambo&x"}, {kCmdZapchat, "Run Zapcha&t"}, {0, ""},
      {0xFFFF, "Users [ANNA BERG]..."}, {0xFFFF, "User N&otification"}, {0xFFFF, "&Pager notification"},
      {kCmdMiniMonitor, "&Mini Appointment Monitor"}, {kCmdSetIn, "&Set IN Status"}, {kCmdHelp, "&Help"},
      {kCmdAbout, "&About..."}};
  ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(GetMenuItemID(menu, static_cast<int>(i)), expected[i].first) << i;
    // Separators have no text to compare; their id of 0 is checked above.
    if (expected[i].first != 0) {
      EXPECT_EQ(menu_text(menu, static_cast<int>(i)), expected[i].second) << i;
    }
  }
  HMENU users = GetSubMenu(menu, kUsersPosition);
  EXPECT_EQ(menu_text(users, 0), "ANNA BERG");
  // The only user is also the current one, so his item carries the check mark.
  EXPECT_TRUE(GetMenuState(users, kCmdFirstUser, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(GetMenuState(menu, kCmdMiniMonitor, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(menu, kCmdPinkpad, MF_BYCOMMAND) & MF_GRAYED);
  // Positions count from 0 in the list above: 12 is "User N&otification" and 13 "&Pager
  // notification". An item added before them shifts both numbers.
  HMENU notify = GetSubMenu(menu, 12);
  EXPECT_EQ(GetMenuItemID(notify, 0), kCmdNotifyOn);
  EXPECT_EQ(GetMenuItemID(notify, 2), kCmdNotifySetup);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 13), 1), kCmdPagerOff);
  EXPECT_TRUE(desk_->timers(window).size() >= 1);
}

TEST_F(StartUp, AccessoriesAreGreyedByTheOptionBitsAndTheStatusItemShowsIn) {
  // 0xA000 is the two bits 0x8000 and 0x2000; 0x4000 between them stays clear, and Nambox stays
  // usable.
  set_system_options(0xA000);  // no Pinkpad, no Zapchat
  GET_USER_NOTIFY_BITS(install_.session, people_[0]);  // the system activity file, as a used installation has it
  // 0x0800 marks the user as in, so the status item must offer the opposite step, "Set OUT".
  SET_USER_NOTIFY_BITS(install_.session, people_[0], 0x0800);
  start("/UAnna Berg");
  HMENU menu = GetSystemMenu(monitor_window(), FALSE);
  EXPECT_TRUE(GetMenuState(menu, kCmdPinkpad, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(GetMenuState(menu, kCmdNambox, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(menu, kCmdZapchat, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_EQ(GetMenuItemID(menu, kStatusPosition), kCmdSetOut);
  EXPECT_EQ(menu_text(menu, kStatusPosition), "&Set OUT Status");
}

// A sound player is supplied on purpose: the sound must stay off because of the Windows version,
// not because nothing could play it.
TEST_F(StartUp, WindowsThreeNoughtHasNoHelpItemAndNoSound) {
  windows_30_ = true;
  sound_player_ = "true";
  start("/UCarl Dahl");
  HMENU menu = GetSystemMenu(monitor_window(), FALSE);
  // GetMenuState answers -1 for an item that does not exist, which differs from an item that is
  // merely grey.
  EXPECT_EQ(GetMenuState(menu, kCmdHelp, MF_BYCOMMAND), static_cast<UINT>(-1));
  // Help comes after the status item, so leaving it out does not move kStatusPosition.
  EXPECT_EQ(GetMenuItemID(menu, kStatusPosition), kCmdSetIn);
  EXPECT_FALSE(monitor_->sound_available);
}

// A default is written only where WIN.INI has no value. Each value is "file,description", the file
// being the /DE directory, a backslash and the name: "/DE/opt/mrv" gives "/opt/mrv\MRVWIN.WAV".
TEST_F(StartUp, SoundsAreWrittenBackWithTheirDefaultsAndAChangedOneStays) {
  WriteProfileString("sounds", "MrvNewTask", "C:\\MINE.WAV,My own");
  start("/UAnna Berg /DE/opt/mrv");
  EXPECT_EQ(win_ini("sounds", "MrvNewTask"), "C:\\MINE.WAV,My own");
  const std::pair<const char*, const char*> defaults[] = {
      {"MrvNewAppt", "/opt/mrv\\MRVWIN.WAV,Marovane New Appt."},
      {"MrvNewNote", "/opt/mrv\\MRVWIN.WAV,Marovane New Enote"},
      {"MrvNewPinkpad", "/opt/mrv\\MRVWIN.WAV,Marovane New Pinkpad"},
      {"MrvQuickAlarm", "/opt/mrv\\ATIME.WAV,Marovane Quick Alarm"},
      {"MrvNegRSVP", "/opt/mrv\\MRVWIN.WAV,Marovane Negative RSVP"},
      {"MrvApptTime", "/opt/mrv\\ATIME.WAV,Marovane Appt. Time"},
      {"MrvZapchat", "/opt/mrv\\ZAPCHAT.WAV,Marovane Zapchat"},
      {"MrvDelete", "/opt/mrv\\COMPACT.WAV,Marovane Delete"}};
  for (auto [key, value] : defaults) EXPECT_EQ(win_ini("sounds", key), value) << key;
}

// A password typed into the INI file in plain text is taken into use and then replaced in the file
// by its sealed form. Pager keys that are missing get defaults, while PagerBaud, set here
// beforehand, keeps its value.
TEST_F(StartUp, PagerKeysAppearAndThePasswordIsNeverKeptInTheClear) {
  WritePrivateProfileString(kMonitorSection, "PagerPassword", "hunter2", kMonitorIni);
  WritePrivateProfileString(kMonitorSection, "PagerBaud", "9600", kMonitorIni);
  // Opens the file to other readers first, so that the mode 0600 found below must come from the
  // start itself.
  chmod(profile_path(kMonitorIni).c_str(), 0644);
  start("/UAnna Berg");
  EXPECT_EQ(monitor_->pager.password, "hunter2");
  EXPECT_EQ(ini("PagerPort"), "1");
  EXPECT_EQ(ini("PagerBaud"), "9600");
  EXPECT_EQ(ini("PagerParity"), "N");
  EXPECT_EQ(ini("PagerDataBits"), "8");
  EXPECT_EQ(ini("PagerStopBits"), "1");
  EXPECT_EQ(ini("PagerPhone"), "");
  // This key is not created: "(none)" is the helper's own default. PagerPhone above does exist,
  // with an empty value.
  EXPECT_EQ(ini("PagerPreDial"), "(none)");
  const std::string stored = ini("PagerPassword");
  EXPECT_TRUE(is_sealed(stored)) << stored;
  EXPECT_EQ(stored.find("hunter2"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat(profile_path(kMonitorIni).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The sealed text must also open again with the same directory, or the password would be lost at
  // the next start.
  EXPECT_EQ(open_pager_secret(stored, install_.temp.path()), "hunter2");
}

TEST_F(StartUp, EachStartFailureIsToldAndEndsWithANonzeroCode) {
  struct Case {
    std::string switches;
    std::string text;
  };
  const Case cases[] = {
      {"/UNOBODY", "User name 'NOBODY' is not a valid user.\r\n Run the DOS Marovane and add this user."},
      {"/MNOFILE", "Could not open user name file NOFILE."},
  };
  for (const Case& c : cases) {
    // The start is still waiting in its box when this returns; the exit code exists only after the
    // Return key below closes it.
    start(c.switches, false);
    ASSERT_TRUE(box()) << c.switches;
    EXPECT_EQ(box_text(), c.text);
    desk_->key(VK_RETURN);
    EXPECT_FALSE(desk_->running()) << c.switches;
    EXPECT_EQ(desk_->exit_code(), kStartFailed) << c.switches;
  }
}

TEST_F(StartUp, NoDataDirectoryIsTold) {
  // The old desktop is destroyed before the new one is built. The assignment alone would build the
  // new one first, and two would exist for a moment.
  desk_.reset();
  desk_ = std::make_unique<HeadlessDesktop>(options());
  instance_ = add_mrvwin_module();
  // The /DD directory is never made. The test gives the whole command line itself and calls
  // WinMain directly.
  line_ = "/DD" + install_.temp.path() + "/missing /UAnna Berg";
  desk_->start([this] { return WinMain(instance_, HINSTANCE{}, line_, SW_SHOWMINNOACTIVE, surroundings_); });
  ASSERT_TRUE(box());
  EXPECT_EQ(box_text(), "A valid 'MarovaneServerPathSpec' must be specified in your MAROVANE.INI.");
  desk_->key(VK_RETURN);
  EXPECT_EQ(desk_->exit_code(), kStartFailed);
}

TEST_F(StartUp, ASecondMonitorIsRefused) {
  desk_.reset();
  desk_ = std::make_unique<HeadlessDesktop>(options());
  // A foreign window with the monitor's class and title stands for the one already running. It
  // must exist before WinMain looks for it.
  desk_->add_outside_window(kMonitorClass, kMonitorTitle);
  instance_ = add_mrvwin_module();
  line_ = "/DD" + install_.data + " /UAnna Berg";
  desk_->start([this] { return WinMain(instance_, HINSTANCE{}, line_, SW_SHOWMINNOACTIVE, surroundings_); });
  ASSERT_TRUE(box());
  EXPECT_EQ(box_text(), "Mrvwin is already running!!");
  desk_->key(VK_RETURN);
  EXPECT_FALSE(desk_->running());
  EXPECT_EQ(desk_->exit_code(), kStartFailed);
}

TEST_F(StartUp, TheUpgradeMarkerEndsTheStartQuietly) {
  // The marker is an empty file; its presence alone counts. Unlike the failures above, this end
  // gives exit code 0.
  std::ofstream(install_.data + "/upgrade") << "";
  start("/UAnna Berg", false);
  EXPECT_FALSE(desk_->running());
  EXPECT_EQ(desk_->exit_code(), 0);
}

TEST_F(StartUp, TheAboutBoxClosesItselfAfterTwoSeconds) {
  start("/UAnna Berg", false);
  ASSERT_TRUE(about());
  // Looks at 1900 ms and again at 2100 ms, 100 ms either side of the two seconds. Closing the box
  // must leave the monitor running.
  desk_->advance(1900);
  EXPECT_TRUE(about());
  desk_->advance(200);
  EXPECT_FALSE(about());
  EXPECT_TRUE(desk_->running());
}

// The first start has no /P and takes the inherited password; the second has both, and the switch
// wins.
TEST_F(StartUp, ThePasswordComesFromTheInheritedDescriptorWhenNotGiven) {
  surroundings_.inherited_password = [] { return std::string("s3cret"); };
  start("/UAnna Berg");
  EXPECT_EQ(monitor_->users.front().password, "s3cret");
  // The first monitor must be gone before the next start, as a second one is refused.
  desk_->post(monitor_window(), WM_CLOSE, 0, 0);
  desk_->settle();
  start("/UAnna Berg /Pother");
  EXPECT_EQ(monitor_->users.front().password, "other");
}

TEST_F(StartUp, UsersFromAFileMakeThePopupAndTheSetupsAreTheFirstUsers) {
  // A DOS text file: lines end in CR LF and byte 0x1A marks the end. The switch gives the bare
  // name TEAM, and the file found is TEAM.USR.
  std::ofstream(install_.data + "/TEAM.USR") << "carl dahl:/IAQ\r\neva fisk:\r\nnobody:\r\n\x1a";
  start("/MTEAM");
  ASSERT_TRUE(box());  // the unknown name, skipped
  EXPECT_EQ(box_text(), "User name 'NOBODY' in user name file TEAM is not valid.");
  desk_->key(VK_RETURN);
  if (about()) desk_->advance(2000);
  ASSERT_TRUE(desk_->running());
  HMENU menu = GetSystemMenu(monitor_window(), FALSE);
  HMENU users = GetSubMenu(menu, kUsersPosition);
  // Three names were listed, but the unknown one gets no item and no place in the users vector.
  EXPECT_EQ(GetMenuItemCount(users), 2);
  EXPECT_EQ(menu_text(menu, kUsersPosition), "Users [CARL DAHL]...");
  // The two letters of /IAQ clear two bits: 0xFFFF without 0x0003 is 0xFFFC.
  EXPECT_EQ(monitor_->users[0].alarm_mask, 0xFFFF & ~0x0003);
  // A user's command is kCmdFirstUser plus his index, so + 1 picks Eva Fisk, users[1]. The popup's
  // title and the check mark must move with the choice.
  desk_->post(monitor_window(), WM_SYSCOMMAND, kCmdFirstUser + 1, 0);
  desk_->settle();
  EXPECT_EQ(monitor_->current_user, 1u);
  EXPECT_EQ(menu_text(menu, kUsersPosition), "Users [EVA FISK]...");
  EXPECT_TRUE(GetMenuState(users, kCmdFirstUser + 1, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(users, kCmdFirstUser, MF_BYCOMMAND) & MF_CHECKED);
  // Both setups belong to the first user, so they go grey while another user is current.
  EXPECT_TRUE(GetMenuState(menu, kCmdNotifySetup, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(menu, kCmdPagerSetup, MF_BYCOMMAND) & MF_GRAYED);
}

// The warning does not stop the start: the password is still used. It depends on the file's mode,
// for the same text at 0600 brings no box.
TEST_F(StartUp, AUserFileWithPasswordsThatOthersMayReadIsWarnedAbout) {
  const std::string path = install_.data + "/DESK.USR";
  std::ofstream(path) << "anna berg:/Psecret /IAQ\n";
  // Sets the mode outright, since the mode of a newly made file depends on the umask of the test
  // run.
  chmod(path.c_str(), 0644);
  start("/MDESK", false);
  ASSERT_TRUE(box());
  EXPECT_EQ(box_text(), "The user name file DESK holds passwords and can be read by other users.");
  EXPECT_EQ(box_text().find("secret"), std::string::npos);
  desk_->key(VK_RETURN);
  if (about()) desk_->advance(2000);
  ASSERT_TRUE(desk_->running());
  EXPECT_EQ(monitor_->users[0].password, "secret");
  EXPECT_EQ(monitor_->users[0].alarm_mask, 0xFFFC);
  desk_->post(monitor_window(), WM_CLOSE, 0, 0);
  desk_->settle();
  chmod(path.c_str(), 0600);
  start("/MDESK", false);
  EXPECT_FALSE(box());
}

TEST_F(StartUp, OpeningTheIconNeverOpensItButAsksForTheDefaultClient) {
  start("/UAnna Berg");
  desk_->post(monitor_window(), WM_SYSCOMMAND, SC_RESTORE, 0);
  desk_->settle();
  EXPECT_TRUE(IsIconic(monitor_window()));
  ASSERT_EQ(execs_.size(), 1u);  // the DOS client: no windowed client in the programs
  // Compares only the beginning, because arguments may follow the program on the line.
  EXPECT_EQ(execs_.back().line.substr(0, monitor_->dos_client_pif.size()), monitor_->dos_client_pif);
}

// A stored place is left, top, width, height, and becomes a RECT of edges: "10, 20, 200, 100"
// gives 10, 20, 210, 120. The size is kept when a place is moved onto the screen.
TEST_F(StartUp, MiniMonitorPlacesAreBroughtOntoTheScreen) {
  const std::pair<const char*, const char*> keys[] = {
      {"MrvwinMiniMonitorLocation", "10, 20, 200, 100"},  // serves user 1
      {"MrvwinMiniMonitorLocation2", "1900, 1100, 200, 100"},  // stored on a larger screen
      {"MrvwinMiniMonitorLocation3", "-50, -8, 200, 100"},  // left of and above the screen
      {"MrvwinMiniMonitorLocation4", "nonsense"}};
  for (auto [key, value] : keys) WritePrivateProfileString(kMonitorSection, key, value, kMonitorIni);
  start("/UAnna Berg");
  const auto& places = monitor_->mini_positions;
  EXPECT_EQ(places[0], (RECT{10, 20, 210, 120}));
  // On the 640 by 480 screen the window goes to the lower right corner with 5 pixels to spare:
  // 435, 375, 635, 475.
  EXPECT_EQ(places[1], (RECT{640 - 205, 480 - 105, 640 - 5, 480 - 5}));
  EXPECT_EQ(places[2], (RECT{0, 0, 200, 100}));
  // A value that cannot be read as a place leaves the entry empty.
  EXPECT_FALSE(places[3]);
}

TEST_F(StartUp, TheUpgradeMarkerEndsARunningMonitorWithinFivePasses) {
  start("/UAnna Berg");
  ASSERT_TRUE(desk_->running());
  // The marker appears only after the start, so it must be found by the running poll. Five passes
  // is the longest it may take.
  std::ofstream(install_.data + "/upgrade") << "";
  desk_->advance(5 * kOnePass);
  EXPECT_FALSE(desk_->running());
}

TEST_F(StartUp, TheLocalCopyIsBroughtUpToDateAndTheClientsStartFromIt) {
  const std::string programs = install_.temp.path() + "/programs", local = install_.temp.path() + "/local";
  std::filesystem::create_directories(programs);
  std::filesystem::create_directories(local);
  // The client exists only in the program directory, so finding it in the local one below proves
  // the copy.
  std::ofstream(programs + "/MRVW3.EXE") << "the windowed client";
  start("/UAnna Berg /DE" + programs + " /DS" + local);
  ASSERT_TRUE(desk_->running());
  EXPECT_TRUE(std::filesystem::exists(local + "/MRVW3.EXE"));
  EXPECT_EQ(monitor_->windows_client, local + "\\MRVW3.EXE");
  EXPECT_EQ(monitor_->dos_client_pif, local + "\\Mrv.pif");
  // 'W' follows from the windowed client being there; the next test, without it, gets 'D'.
  EXPECT_EQ(monitor_->default_client, 'W');
  // The progress window must not outlive the copying.
  EXPECT_FALSE(FindWindow(nullptr, "Updating Local File - Please Wait"));
}

TEST_F(StartUp, WithoutTheWindowedClientTheDefaultIsTheDosClient) {
  start("/UAnna Berg /DE" + install_.temp.path());
  EXPECT_EQ(monitor_->default_client, 'D');
  EXPECT_FALSE(monitor_->windows_client_exists);
}

}  // namespace
}  // namespace mrv::monitor
