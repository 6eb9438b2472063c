/*
 * Drives the windowed client from its log-on prompts to its exit steps on a headless desktop, and
 * checks the windows it shows, the state it keeps and the messages it sends. A test first prepares
 * passwords, user options or ini values, then start() launches the client with a command line, and
 * typed keys and posted messages play the user. What a test stores stays in install_ for its later
 * starts, so the order of steps within a test matters. Two tests build desktops of their own,
 * because they need other system options, and call WinMain directly.
 */
#include "win/shell/program/win_main.h"
#include "win/views/month_grid/month_grid.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/win/gdi/png_writer.h"
#include "platform/win/core/window_dump.h"
#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "store/users/passwords.h"
#include "store/users/system_activity.h"
#include "store/users/system_header.h"
#include "store/users/user_options.h"
#include "store/users/user_records.h"
#include "win/shell/program/client_fixture.h"
#include "win/shell/program/client_state_fixture.h"
#include "win/views/frame_commands.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;

// Puts together the switch by which the monitor announces itself: a slash, the character 0x7F, a
// five-digit flag, H and the window handle in five decimal digits. Handle 0x1234 with vouching
// gives 00001H04660 after the first two characters. A WORD is at most 65535, so the handle always
// fits its five digits.
std::string notifier_switch(HWND monitor, bool vouches) {
  char text[32];
  std::snprintf(text, sizeof text, "/%c%05dH%05u", 0x7F, vouches ? 1 : 0, static_cast<unsigned>(WORD(monitor)));
  return text;
}

// Gives each test two users whose numbers are kept for comparison with the session's current and
// logged-on user.
class WinMainTest : public ClientTest {
 protected:
  WinMainTest() {
    smith_ = install_.add("SMITH");
    jones_ = install_.add("JONES");
    GET_USER_NOTIFY_BITS(install_.session, smith_);  // the system activity file, as a used installation has it
  }
  // Loads the stored options, changes the one bit 0x0004 and saves them again, so the user's other
  // options survive. It writes to the store and not to a running client, so the tests call it
  // before start().
  void always_prompt(int user, bool on) {
    UserOptions options{};
    LOAD_USER_OPTIONS(install_.session, user, options);
    options.option_bits = on ? (options.option_bits | 0x0004) : (options.option_bits & ~0x0004);
    SAVE_USER_OPTIONS(install_.session, user, options);
  }
  int smith_ = 0, jones_ = 0;
};

TEST_F(WinMainTest, TheNamePromptTakesATypedNameAndTheDefaultScreenIsOpened) {
  write_ini("Marovane", "DefaultScreen", "daily");
  std::vector<std::string> splashes;
  // The hook has to be in place before start(), since the splash is painted while the client
  // starts.
  surroundings_.peers.paint_splash_bitmap = [&](HWND, int x, int y) {
    splashes.push_back(std::to_string(x) + " " + std::to_string(y));
  };
  start("");
  ASSERT_TRUE(prompt());
  EXPECT_EQ(prompt_text(), "Enter Name:");
  // The user was added as SMITH; the lower-case answer shows that case does not matter in a name.
  answer("smith");
  ASSERT_TRUE(desk_.running());
  ASSERT_TRUE(client_);
  EXPECT_EQ(client_->shell.session.client.current_user, smith_);
  EXPECT_EQ(client_->shell.session.client.logon_user, smith_);
  EXPECT_EQ(client_->current_user_name, "SMITH");
  EXPECT_EQ(client_->view_mode, 2);
  EXPECT_TRUE(client_->shell.daily_view);
  EXPECT_TRUE(asked(splashes, "-1 -1")) << "the splash centred in the lower half";
  EXPECT_TRUE(GET_USER_NOTIFY_BITS(client_->shell.session, smith_) & 0x0800);  // marked as in after the log-on
  HWND frame = find("Marovane");
  ASSERT_TRUE(frame);
  // A posted message has no effect until the client's loop fetches it, so settle() must come
  // before the check that the client has ended.
  desk_.post(frame, WM_CLOSE, 0, 0);
  desk_.settle();
  EXPECT_FALSE(desk_.running());
  EXPECT_TRUE(asked(asked_at_exit_, "close views"));
}

TEST_F(WinMainTest, AnUnknownNameOrCancelEndsTheClient) {
  // One failed answer is enough: no second prompt follows, and the early end still gives exit code
  // 0.
  for (const char* typed : {"NOBODY", ""}) {
    start("");
    ASSERT_TRUE(prompt()) << typed;
    answer(typed);
    EXPECT_FALSE(desk_.running()) << typed;
    EXPECT_EQ(desk_.exit_code(), 0);
    EXPECT_FALSE(find("Marovane")) << "the exit steps destroy the frame";
  }
}

TEST_F(WinMainTest, TheMonitorIsToldAtStartAndEndAndItsVouchingSkipsThePassword) {
  set_passwords(install_, smith_, "SECRET", "");
  HWND monitor = desk_.add_outside_window("MrvwinWclass", "Mrvwin");
  // The monitor vouches here, yet the password is asked, because the user's own option outranks
  // the vouching. The second start differs only in that option.
  start("/U smith " + notifier_switch(monitor, true));
  ASSERT_TRUE(prompt()) << "the user's option asks for the password always";
  desk_.key(VK_ESCAPE);
  EXPECT_FALSE(desk_.running());
  // Drops what the first run sent, so that the journal counts of 1 and 2 below belong to the
  // second run alone.
  desk_.clear_journal();
  always_prompt(smith_, false);
  start("/U smith " + notifier_switch(monitor, true));
  ASSERT_TRUE(desk_.running());
  EXPECT_FALSE(prompt()) << "the monitor vouches and the user does not always want the prompt";
  ASSERT_EQ(desk_.journal().size(), 1u);
  EXPECT_EQ(desk_.journal()[0].effect.message, MSG_NEW_ACTIVITY);
  EXPECT_EQ(desk_.journal()[0].effect.wParam, static_cast<WPARAM>(smith_));
  desk_.post(find("Marovane"), WM_CLOSE, 0, 0);
  desk_.settle();
  // The same message reports both ends of the session: wParam is the user's number after the
  // log-on and 0 once the client has ended.
  ASSERT_EQ(desk_.journal().size(), 2u);
  EXPECT_EQ(desk_.journal()[1].effect.message, MSG_NEW_ACTIVITY);
  EXPECT_EQ(desk_.journal()[1].effect.wParam, 0u);
}

TEST_F(WinMainTest, AForgedNotifierSwitchNeitherSkipsThePasswordNorIsSentTo) {
  set_passwords(install_, smith_, "SECRET", "");
  // With the option off, a password prompt can only mean that the vouching was not believed.
  always_prompt(smith_, false);
  HWND other = desk_.add_outside_window("SomeClass", "Mrvwin");  // a live window, but not the monitor's
  // The first handle is a bare number, the second belongs to a window with the monitor's title but
  // another class. Both switches carry the vouching flag, so the window class has to decide, not
  // the flag or the title.
  for (WORD handle : {WORD(0x1234), WORD(other)}) {
    desk_.clear_journal();
    start("/U smith " + notifier_switch(HWND(handle), true));
    ASSERT_TRUE(prompt()) << handle;
    EXPECT_EQ(prompt_text(), "Enter Password:");
    desk_.key(VK_ESCAPE);
    EXPECT_FALSE(desk_.running());
    EXPECT_TRUE(desk_.journal().empty());
    EXPECT_FALSE(GET_USER_NOTIFY_BITS(install_.session, smith_) & 0x0800) << "a refused user is not marked in";
  }
}

TEST_F(WinMainTest, APasswordFromTheCommandLineIsTriedFirstAndWipedAfterwards) {
  set_passwords(install_, smith_, "SECRET", "");
  // The password was set as SECRET, so this also shows that its case is ignored.
  start("/U smith /P secret");
  ASSERT_TRUE(desk_.running());
  EXPECT_FALSE(prompt());
  EXPECT_TRUE(client_->start_password.empty());
  desk_.post(find("Marovane"), WM_CLOSE, 0, 0);
  desk_.settle();

  // Without /P only this function can supply the password. The user's always-prompt option is left
  // as it was, so a right password given beforehand satisfies that option too.
  surroundings_.inherited_password = [] { return std::string("SECRET"); };
  start("/U smith");
  EXPECT_FALSE(prompt()) << "the inherited descriptor's password";
  desk_.post(find("Marovane"), WM_CLOSE, 0, 0);
  desk_.settle();
}

TEST_F(WinMainTest, AMissingLibraryEndsTheClientCleanly) {
  for (const char* library : {"TWIRL.DLL", "BWCC.DLL"}) {
    // The settings are the desktop's; a second desktop with the library absent.
    SystemOptions o = desk_options(install_.temp.path());
    // One library is missing in each round, so each must be enough by itself to end the start.
    o.services.libraries[library] = false;
    HeadlessDesktop missing(o);
    HINSTANCE app = add_mrvw3_module();
    // This start does not go through start(), so the data directory has to be named here with /DD.
    // WinMain takes a string_view, and the member keeps the text alive for it.
    line_ = "/DD" + install_.data + " /U smith";
    missing.start([&] { return WinMain(app, HINSTANCE{}, line_, SW_SHOWNORMAL, surroundings_); });
    EXPECT_FALSE(missing.running()) << library;
    EXPECT_EQ(missing.exit_code(), 0);
    EXPECT_TRUE(asked(asked_at_exit_, "free procedure instances"));
  }
}

TEST_F(WinMainTest, AFatalStoreErrorShowsItsMessageAndEndsThroughTheExitSteps) {
  // The directory is emptied but made again, so what fails is the opening of the store's files and
  // not the finding of their directory.
  std::filesystem::remove_all(install_.data);
  std::filesystem::create_directories(install_.data);
  start("/U smith");
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(desk_.exit_code(), 0);
  EXPECT_TRUE(asked(asked_at_exit_, "free procedure instances"));
}

TEST_F(WinMainTest, StartCommandsPostTheirCommand) {
  start("/U smith /E 5");
  ASSERT_TRUE(desk_.running());
  int commands = 0;
  // rfind with position 0 matches at the start of the text only, so an entry that has the word
  // further on is not counted.
  for (const std::string& a : client_->stand_ins.asked) commands += a.rfind("command ", 0) == 0;
  EXPECT_EQ(commands, 0);
  desk_.post(find("Marovane"), WM_CLOSE, 0, 0);
  desk_.settle();

  // /E 1 opens the card file on its find; leaving it ends the client.
  start("/U smith /E 1");
  ASSERT_TRUE(desk_.running());
  ASSERT_TRUE(find("Find Nambox Card"));
  // The first Escape closes the find dialog, the second leaves the card view, and that ends the
  // client without a WM_CLOSE.
  desk_.key(VK_ESCAPE);
  desk_.settle();
  ASSERT_TRUE(find("Nambox - Marovane's Name and Address Facility View"));
  desk_.key(VK_ESCAPE);
  desk_.settle();
  EXPECT_FALSE(desk_.running()) << "/E 1 closes the client after the card file";

  // The switch is taken in lower case too. Unlike /E 1 and /e 9, this run is closed by the test
  // itself after the pick is cancelled.
  start("/U smith /e 10");
  ASSERT_TRUE(desk_.running());
  EXPECT_TRUE(FindWindow(nullptr, "Local Users")) << "Zapchat: the partner is picked";
  desk_.key(VK_ESCAPE);
  desk_.settle();
  desk_.post(find("Marovane"), WM_CLOSE, 0, 0);
  desk_.settle();
  // Pinkpad: the addressee is picked; with no pick the client ends, as /E9 asks.
  start("/U smith /e 9");
  ASSERT_TRUE(desk_.running());
  EXPECT_TRUE(FindWindow(nullptr, "Local Users")) << "Pinkpad: the addressee is picked";
  desk_.key(VK_ESCAPE);
  desk_.settle();
  EXPECT_FALSE(desk_.running());
}

TEST_F(WinMainTest, TheStartSizeByScreenWidthAndShowCommand) {
  struct Case {
    int width;
    bool units_unequal;
    int show;
    int placement;
    bool zoomed;
    bool iconic;
  };
  // Placement 1 comes with the 1024 screen, and with the 800 one when the character units are
  // unequal; the other cases get placement 3, which is zoomed. The last case shows that a
  // minimized show command wins over zooming while the placement stays 3.
  const Case cases[] = {
      {1024, false, SW_SHOWNORMAL, 1, false, false},    {800, true, SW_SHOWNORMAL, 1, false, false},
      {800, false, SW_SHOWNORMAL, 3, true, false},      {640, false, SW_SHOWNORMAL, 3, true, false},
      {640, false, SW_SHOWMINNOACTIVE, 3, false, true},
  };
  for (const Case& c : cases) {
    SystemOptions o = desk_options(install_.temp.path());
    o.screen_width = c.width;
    o.screen_height = c.width * 3 / 4;
    HeadlessDesktop desk(o);
    HINSTANCE app = add_mrvw3_module();
    // Each case works on a copy, so its hooks do not leak into the next case or into the fixture's
    // surroundings.
    ClientSurroundings s = surroundings_;
    s.peers.char_units_unequal = [&] { return c.units_unequal; };
    s.peers.start_size = [] { return SIZE{830, 610}; };
    int placement = 0;
    s.on_client = [&](ClientShell& client) { client_ = &client; };
    line_ = "/DD" + install_.data + " /U smith";
    desk.start([&] { return WinMain(app, HINSTANCE{}, line_, c.show, s); });
    ASSERT_TRUE(desk.running());
    placement = client_->placement_mode;
    HWND frame = FindWindow("Mrvw3", "Marovane");
    RECT r;
    GetWindowRect(frame, &r);
    EXPECT_EQ(placement, c.placement) << c.width;
    EXPECT_EQ(IsZoomed(frame) != 0, c.zoomed) << c.width;
    EXPECT_EQ(IsIconic(frame) != 0, c.iconic) << c.width;
    // Only placement 1 takes its width from start_size. On the 800 screen the frame is then 830
    // wide, so it is not cut to the screen.
    if (c.placement == 1) {
      EXPECT_EQ(r.right - r.left, 830) << c.width;
    }
    // The client must end within the round, because WinMain holds a reference to s, which goes out
    // of scope here.
    desk.post(frame, WM_CLOSE, 0, 0);
    desk.settle();
    EXPECT_FALSE(desk.running());
  }
}

// The golden trees live beside the test; MRV_UPDATE_GOLDEN=1 writes them anew.
void expect_golden(const std::string& name, const std::string& tree) {
  // With MRV_UPDATE_GOLDEN set, the tree is written and nothing is compared, so such a run proves
  // nothing about the windows. A missing golden file reads as empty text and fails the comparison.
  std::string path = std::string(MRV_SOURCE_DIR) + "/win/shell/program/golden/" + name;
  if (std::getenv("MRV_UPDATE_GOLDEN")) {
    std::ofstream(path) << tree;
    return;
  }
  std::ifstream in(path);
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(tree, golden.str()) << path;
}

TEST_F(WinMainTest, GoldenWindowsAndAPictureOfTheStart) {
  set_passwords(install_, smith_, "SECRET", "");
  start("");
  ASSERT_TRUE(prompt());
  expect_golden("name_prompt.txt", dump_window_tree(find("Marovane")) + dump_window_tree(prompt()));
  write_png(desk_.screen(), std::string(MRV_WIN_SHELL_TEST_OUTPUT_DIR) + "/mrvw3_name_prompt.png");
  answer("smith");
  ASSERT_TRUE(prompt());
  // The letters are typed but not confirmed, so the field holds them while the tree is dumped. The
  // field's text must be abc, and the dump must not contain it, or passwords would end up in
  // golden files.
  desk_.type("abc");
  HWND masked = GetDlgItem(prompt(), 111);
  EXPECT_EQ(desk_.text(masked), "abc");
  std::string tree = dump_window_tree(prompt());
  EXPECT_EQ(tree.find("abc"), std::string::npos);
  expect_golden("password_prompt.txt", tree);
  write_png(desk_.screen(), std::string(MRV_WIN_SHELL_TEST_OUTPUT_DIR) + "/mrvw3_password_prompt.png");
  desk_.key(VK_ESCAPE);
  EXPECT_FALSE(desk_.running());
}

TEST_F(WinMainTest, GoldenFrameOfALoggedOnUserWithThePanelAndAPicture) {
  write_ini("Marovane", "DefaultScreen", "list");
  start("/U smith");
  ASSERT_TRUE(desk_.running());
  HWND frame = find("Marovane");
  ASSERT_TRUE(frame);
  expect_golden("logged_on_frame.txt", dump_window_tree(frame));
  write_png(desk_.screen(), std::string(MRV_WIN_SHELL_TEST_OUTPUT_DIR) + "/mrvw3_logged_on.png");
  // Alt+D switches the view inside the same frame, so the handle found above still serves for the
  // second tree.
  desk_.key('D', {VK_MENU});
  desk_.settle();
  expect_golden("daily_view.txt", dump_window_tree(frame));
  desk_.post(frame, WM_CLOSE, 0, 0);
  desk_.settle();
  EXPECT_FALSE(desk_.running());
}

TEST_F(WinMainTest, AClickOnADayOfTheNavigatorMovesTheSelectedDate) {
  write_ini("Marovane", "DefaultScreen", "list");
  start("/U smith");
  ASSERT_TRUE(desk_.running());
  ASSERT_TRUE(client_ && client_->navigator_window);
  HWND grid = GetDlgItem(client_->navigator_window, 1000);
  ASSERT_TRUE(grid);
  RECT r{};
  GetClientRect(grid, &r);
  // The grid is seven cells wide and seven high. For a client area of 140 by 105 the cells are 20
  // by 15, and the click lands at 10, 97, the middle of the first cell in row 6.
  int w = r.right / 7, h = r.bottom / 7;
  // Copied before the click, because the click changes the selected date from which the expected
  // one is worked out.
  DosDate first = client_->shell.session.client.selected_date;
  first.day = 1;
  desk_.click(grid, {w / 2, 6 * h + h / 2});  // the first cell of the last row
  desk_.settle();
  EXPECT_EQ(client_->shell.session.client.selected_date, views::grid_cell_date(first, 6, 0));
  desk_.post(find("Marovane"), WM_CLOSE, 0, 0);
  desk_.settle();
  EXPECT_FALSE(desk_.running());
}

TEST_F(WinMainTest, ThePersonalDefaultsShowTheScreenTheClientStartedWith) {
  // The ini value, the view opened at start, and the radio the dialog checks for it.
  const struct {
    const char* screen;
    int view;
    int radio;
  } cases[] = {{nullptr, 1, 152}, {"list", 1, 152}, {"daily", 2, 150}, {"weekly", 3, 190}, {"monthly", 4, 192}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen ? c.screen : "no DefaultScreen");
    write_ini("Marovane", "DefaultScreen", c.screen ? c.screen : "");
    start("/U smith");
    ASSERT_TRUE(desk_.running());
    EXPECT_EQ(client_->view_mode, c.view);
    desk_.post(find("Marovane"), WM_COMMAND, kCmdDefaults, 0);
    desk_.settle();
    HWND dlg = find("Personal Defaults");
    ASSERT_TRUE(dlg);
    // Going through all four radios proves that the right one is checked and the other three are
    // not.
    for (int radio : {150, 152, 190, 192})
      EXPECT_EQ(IsDlgButtonChecked(dlg, radio) != 0, radio == c.radio) << radio;
    desk_.key(VK_ESCAPE);
    desk_.settle();
    desk_.post(find("Marovane"), WM_CLOSE, 0, 0);
    desk_.settle();
    EXPECT_FALSE(desk_.running());
  }
}

}  // namespace
}  // namespace mrv::shell
