// The frame over the view stand-ins, in a client started by its WinMain: view switches and their menus, the
// holiday-mode filter, the look-ahead guard, the help contexts, guests and the re-layout.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win/gdi/png_writer.h"
#include "platform/win/services/program_services.h"
#include "platform/win/core/system.h"
#include "platform/win/win16.h"
#include "store/base/intl_settings.h"
#include "store/base/texts.h"
#include "store/maintenance/user_maintenance.h"
#include "store/users/passwords.h"
#include "store/users/user_records.h"
#include "win/shell/frame/packed_date.h"
#include "win/views/year_navigator/year_navigator.h"
#include "win/shell/frame/views.h"
#include "win/views/daily/daily_view.h"
#include "tests/run_tool.h"
#include "store/base/clock.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "win/shell/program/client_fixture.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;

// Runs a shell command and returns what it writes to standard output. If popen fails the result is
// empty, and the exit status is not looked at, so a caller has to judge by the text.
std::string run_command(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, p)) > 0) out.append(chunk, n);
    pclose(p);
  }
  return out;
}

// The fixture adds SMITH and then JONES but does not start the client, because some tests first
// change the clock, the profile or a file. client_ and frame_ are valid after start_list, or after
// start when the test sets frame_ itself.
class FrameTest : public ClientTest {
 protected:
  FrameTest() {
    smith_ = install_.add("SMITH");
    jones_ = install_.add("JONES");
  }
  // Brings the client up as SMITH in the list view. A failed ASSERT leaves just this helper and
  // not the test, so frame_ is set last, after the client is known to run.
  void start_list() {
    write_ini("Marovane", "DefaultScreen", "list");
    start("/U smith");
    ASSERT_TRUE(desk_.running());
    ASSERT_TRUE(client_);
    frame_ = client_->shell.main_window;
  }
  // Posts to the frame and lets the desktop settle. With lParam 0 the command counts as a menu
  // pick; an accelerator has 1 in the high word.
  void command(WPARAM id, LPARAM lParam = 0) {
    desk_.post(frame_, WM_COMMAND, id, lParam);
    desk_.settle();
  }
  UINT state(UINT id) { return GetMenuState(client_->main_menu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED); }
  // Which windows exist, in the order list, navigator, button panel, daily, weekly, monthly; the
  // cases compare with this order.
  std::vector<bool> open() {
    return {bool(client_->shell.list_view), bool(client_->navigator_window), bool(client_->button_panel),
            bool(client_->shell.daily_view), bool(client_->weekly_view), bool(client_->monthly_view)};
  }
  // Counts exact matches in the recorded requests, so a test can compare with an earlier count
  // when start-up makes the same request.
  int count(const std::string& what) {
    int n = 0;
    for (const std::string& a : client_->stand_ins.asked) n += a == what;
    return n;
  }
  // The System Manager's password as a new installation has it.
  void set_manager_password() {
    install_.ui.prompt_answers = {"VUZDEQ", "VUZDEQ"};
    ASSERT_EQ(CHANGE_MANAGER_PASSWORD(install_.session, ManagerPassword::kSystemManager), 1);
  }
  int smith_ = 0, jones_ = 0;
  HWND frame_;
};

// The year fills the high word, the month the next byte and the day the lowest: 2025 is 0x07E9, 12
// is 0x0C, 31 is 0x1F.
TEST(PackedDate, DayMonthAndYearTravelInOneParameter) {
  LPARAM packed = PACK_DATE(DosDate{31, 12, 2025});
  EXPECT_EQ(static_cast<DWORD>(packed), 0x07E90C1Fu);
  DosDate d = UNPACK_DATE(packed);
  EXPECT_EQ(d.day, 31);
  EXPECT_EQ(d.month, 12);
  EXPECT_EQ(static_cast<int>(d.year), 2025);
}

// Command 51 comes last, so the loop leaves the list view open for the second part. Each row gives
// the mode, the open windows and the menu bits of the item kinds, copy and find; the monthly view
// is the one that turns off copy and find as well.
TEST_F(FrameTest, EachViewSwitchClosesTheOthersAndSetsItsMenus) {
  start_list();
  struct Case {
    WPARAM command;
    int mode;
    std::vector<bool> open;
    UINT kinds, copy, find;
  };
  const Case cases[] = {
      {50, 2, {false, false, false, true, false, false}, MF_GRAYED, 0, 0},
      {52, 3, {false, false, false, false, true, false}, MF_GRAYED, 0, 0},
      {53, 4, {false, false, false, false, false, true}, MF_GRAYED, MF_GRAYED, MF_GRAYED | MF_DISABLED},
      {51, 1, {true, true, true, false, false, false}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    command(c.command);
    EXPECT_EQ(client_->view_mode, c.mode) << c.command;
    EXPECT_EQ(open(), c.open) << c.command;
    for (UINT id : {32868u, 32878u, 32888u, 32938u}) EXPECT_EQ(state(id), c.kinds) << c.command << " " << id;
    EXPECT_EQ(state(39), c.copy) << c.command;
    EXPECT_EQ(state(33008), c.find) << c.command;
  }
  // The handle is kept to see that the same command a second time leaves the window alone;
  // comparing the mode would not show it.
  HWND list = client_->shell.list_view;
  command(51);
  EXPECT_EQ(client_->shell.list_view, list) << "the open view is not closed and opened again";
  EXPECT_EQ(client_->active_view, list);
}

// The frame as an icon: its own picture (a calendar page), its menu from a click on it, and Restore gives back the
// maximized frame with the daily view that was open, never a stand-in of another view.
TEST_F(FrameTest, AMinimizedFrameShowsItsIconOpensItsMenuAndRestoresTheOpenView) {
  start_list();
  command(50);
  HWND daily = client_->shell.daily_view;
  ASSERT_TRUE(daily);
  // Maximized before it is minimized, so Restore has to give back a maximized frame, not one of
  // the ordinary size.
  desk_.post(frame_, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  desk_.post(frame_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  desk_.settle();
  ASSERT_TRUE(IsIconic(frame_));
  RECT icon;
  GetWindowRect(frame_, &icon);
  // Taken before the click, because the opened menu could cover the icon. The pixels are counted
  // from the icon's own corner, wherever the desktop puts it.
  Surface screen = desk_.screen();
  write_png(screen, std::string(MRV_WIN_SHELL_TEST_OUTPUT_DIR) + "/frame_icon.png");
  EXPECT_EQ(screen.pixel(icon.left + 5, icon.top + 6), RGB(0, 0, 128)) << "the page's band";
  EXPECT_EQ(screen.pixel(icon.left + 12, icon.top + 17), RGB(192, 0, 0)) << "today's day";
  EXPECT_EQ(screen.pixel(icon.left + 20, icon.top + 25), RGB(255, 255, 255)) << "a day";

  // A click on the icon opens its system menu, and R picks Restore from it.
  desk_.click(GetDesktopWindow(), {icon.left + 16, icon.top + 16});
  desk_.key('R');
  desk_.settle();
  EXPECT_FALSE(IsIconic(frame_));
  EXPECT_TRUE(IsZoomed(frame_));
  EXPECT_EQ(client_->view_mode, 2);
  EXPECT_EQ(client_->shell.daily_view, daily);
  EXPECT_TRUE(IsWindowVisible(daily));
  EXPECT_EQ(open(), (std::vector<bool>{false, false, false, true, false, false}));
  RECT frame_client, view;
  GetClientRect(frame_, &frame_client);
  GetWindowRect(daily, &view);
  EXPECT_EQ(view.right - view.left, frame_client.right) << "the view fills the restored frame";
  write_png(desk_.screen(), std::string(MRV_WIN_SHELL_TEST_OUTPUT_DIR) + "/frame_restored.png");
}

// In the evening, with no working hours to end the day, the daily view opens on a full page that ends with the
// day, never on its last hours with empty rows below them.
TEST_F(FrameTest, InTheEveningTheDailyViewOpensWithNoEmptyRowsBelowTheDay) {
  // Set to 21:30 before the start, since the view picks its first hour from the time it finds.
  clock_.set(DosDateTime{{0, 0, 30, 21}, DosDate{10, 3, 2025}});
  start_list();
  command(50);
  // First hour and shown hours must add up to 25. A row covers quarters_per_row quarters: with 20
  // rows of 2 quarters, 10 hours are shown and the first hour has to be 15.
  views::DailyViewState* s = views::daily_view_state(client_->shell.daily_view);
  ASSERT_TRUE(s);
  desk_.settle();
  // The scroll range ends one row past midnight.
  EXPECT_EQ(s->first_hour + s->shown_rows * s->host->quarters_per_row / 4, 25) << "a full page, ending with the day";
}

// A program keeps no log of its stand-ins' requests (it would grow for the whole session); tests ask for it.
TEST_F(FrameTest, TheStandInsRequestsAreKeptOnlyWhereATestAsks) {
  // Switched off before the client starts, so the requests made while it opens are covered too.
  surroundings_.record_stand_ins = false;
  start_list();
  for (WPARAM view : {50, 52, 53, 51}) command(view);
  EXPECT_TRUE(client_->stand_ins.asked.empty()) << client_->stand_ins.asked.size();
}

TEST_F(FrameTest, OnWindows300ATimeViewGivesTheNoticeAndTheListView) {
  start_list();
  // Makes the running client take itself for Windows 3.00; the version is looked at when the view
  // is chosen.
  client_->windows_minor = 0;
  desk_.post(frame_, WM_COMMAND, 50, 0);
  desk_.settle();
  HWND notice = find("NOTICE");
  ASSERT_TRUE(notice);
  desk_.key(VK_RETURN);
  desk_.settle();
  EXPECT_EQ(client_->view_mode, 1);
  EXPECT_FALSE(client_->shell.daily_view);
  EXPECT_TRUE(client_->shell.list_view);
}

TEST_F(FrameTest, HolidayModeRunsOnlyItsEightCommands) {
  start_list();
  client_->shell.session.client.holiday_mode = true;
  command(50);
  EXPECT_EQ(client_->view_mode, 1) << "Daily Mode beeps";
  sys().services().help_requests.clear();
  command(10);
  ASSERT_EQ(sys().services().help_requests.size(), 1u) << "Help Index runs";
  EXPECT_EQ(sys().services().help_requests[0].command, 3u);
}

TEST_F(FrameTest, HelpIndexWithoutTheHelpFileNamesTheMissingFile) {
  start_list();
  command(10);
  HWND box = find("Help");
  ASSERT_TRUE(box) << "help is never silent";
  std::string shown;
  // Gathers the text of all the box's children, so the check does not depend on which control
  // holds the message.
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) shown += desk_.text(child);
  EXPECT_NE(shown.find("Cannot find the help file " + client_->data_directory + "\\Mrvw3.hlp."), std::string::npos)
      << shown;
  desk_.key(VK_RETURN);
  desk_.settle();
  EXPECT_FALSE(find("Help"));
}

TEST_F(FrameTest, TheKeyboardLookAheadRunsEverySecondPressTheMenuAlways) {
  start_list();
  // Each run of the list view's Look Ahead switches the appointments' look-ahead.
  auto off = [&] { return (client_->shell.session.intl.intl_flags & kIntlLookAheadOff) != 0; };
  // An lParam with 1 in the high word marks an accelerator. Ctrl+L runs, the next Ctrl+L is passed
  // over, the third runs; then Ctrl+V comes between, so the Ctrl+L after it runs although it would
  // have been the one passed over. The menu's lParam of 0 runs twice in a row.
  struct Step {
    int id;
    LPARAM lParam;
    bool runs;
    const char* what;
  } steps[] = {
      {32938, MAKELONG(0, 1), true, "Ctrl+L"},  {32938, MAKELONG(0, 1), false, "Ctrl+L again"},
      {32938, MAKELONG(0, 1), true, "Ctrl+L"},  {17014, MAKELONG(0, 1), false, "Ctrl+V"},
      {32938, MAKELONG(0, 1), true, "Ctrl+L after Ctrl+V"}, {32938, 0, true, "the menu pick"},
      {32938, 0, true, "the menu pick always"},
  };
  for (const Step& step : steps) {
    // A run shows as a change of the flag, so the value before each command is what counts, not on
    // or off.
    const bool before = off();
    command(step.id, step.lParam);
    EXPECT_EQ(off() != before, step.runs) << step.what;
  }
}

TEST_F(FrameTest, F1GivesEachViewsHelpContext) {
  start_list();
  // Pairs of view command and expected context number. The view is switched first and the requests
  // emptied after it, so just F1's own request is counted; its command 1 is HELP_CONTEXT, which
  // carries the number in data.
  for (auto [view, context] : {std::pair{51, 918u}, {50, 919u}, {52, 920u}, {53, 921u}}) {
    command(view);
    sys().services().help_requests.clear();
    command(14);
    ASSERT_EQ(sys().services().help_requests.size(), 1u) << view;
    EXPECT_EQ(sys().services().help_requests[0].command, 1u);
    EXPECT_EQ(sys().services().help_requests[0].data, context);
  }
}

TEST_F(FrameTest, AGuestsNewActivityIsNotPassedOnAndHisOwnerOnlyCommandsAreRefused) {
  start_list();
  // Sent first as an ordinary user, so last_activity holds 1; the 4 sent as a guest would replace
  // it if the frame passed it on.
  desk_.post(frame_, MSG_NEW_ACTIVITY, 1, 0);
  desk_.settle();
  EXPECT_EQ(client_->panel.last_activity, 1) << "the list view reported the word";
  client_->shell.session.client.guest_access = true;
  desk_.post(frame_, MSG_NEW_ACTIVITY, 4, 0);
  desk_.settle();
  EXPECT_EQ(client_->panel.last_activity, 1);
  for (WPARAM id : {29, 30, 31, 34, 35, 36, 54, 58, 32928}) {
    desk_.post(frame_, WM_COMMAND, id, 0);
    desk_.settle();
    HWND denied = GetActiveWindow();
    // Each refusal opens a box that Enter has to close; left open, it would be taken for the
    // answer to the next command.
    ASSERT_NE(denied, frame_) << id << " is refused with a message";
    desk_.key(VK_RETURN);
    desk_.settle();
  }
  command(23);
  EXPECT_EQ(GetActiveWindow(), frame_) << "Import/Export is refused without a word";
}

TEST_F(FrameTest, ARestoredFrameBelowTheLeastSizeIsEnlargedOnce) {
  start_list();
  desk_.send(frame_, WM_SIZE, 0, MAKELONG(300, 200));  // as a drag of the border would report it
  desk_.settle();
  RECT r{};
  GetClientRect(frame_, &r);
  EXPECT_GE(r.right, 480);
  EXPECT_GE(r.bottom, 360);
  RECT list{};
  GetWindowRect(client_->shell.list_view, &list);
  EXPECT_EQ(list.right - list.left, r.right) << "the list view keeps the full width";
}

TEST_F(FrameTest, AnUnbuiltCommandShowsTheSystemsBox) {
  start_list();
  desk_.post(frame_, WM_COMMAND, 99, 0);  // no command of the client has this number
  desk_.settle();
  HWND box = find("Mrvw3");
  ASSERT_TRUE(box);
  desk_.key(VK_RETURN);
  desk_.settle();
  EXPECT_EQ(count("command 99"), 1);
}

TEST_F(FrameTest, OutriderSynchronizeAsksForTheOtherDirectory) {
  start_list();
  desk_.post(frame_, WM_COMMAND, 60, 0);
  desk_.settle();
  HWND prompt = find("Outrider Sychronize");
  ASSERT_TRUE(prompt);
  desk_.key(VK_ESCAPE);
  desk_.settle();
  EXPECT_FALSE(find("Outrider Sychronize"));
  // No request for command 60 means that the prompt came from the command itself and not from the
  // not-built box.
  EXPECT_EQ(count("command 60"), 0);
}

TEST_F(FrameTest, TheYearlyNavigatorMovesTheListsDateToTheDayPicked) {
  start_list();
  const DosDate before = client_->shell.session.client.selected_date;
  desk_.post(frame_, WM_COMMAND, 57, 0);
  desk_.settle();
  HWND nav = find("Yearly Navigator");
  ASSERT_TRUE(nav);
  const views::YearNavigatorState* s = views::year_navigator_state(nav);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->year, before.year.get());
  // The 15th of the month after the selected one (the first row of the next month's area when it is December).
  const int month = before.month % 12 + 1;
  // The month comes from month % 12 + 1: 3 gives 4, 12 gives 1. The year stays the same, so from
  // December the date lies back in January of the year that the navigator shows.
  DosDate want{15, static_cast<std::uint8_t>(month), before.year};
  const RECT& area = s->areas[static_cast<std::size_t>(month - 1)];
  DosDate first = want;
  first.day = 1;
  // GET_WEEKDAY moves the cell of the 1st to its weekday's column, and 14 cells on is the 15th.
  const RECT cell = views::YEAR_CELL_RECT(area, 8 + GET_WEEKDAY(first) + 14);
  const POINT p{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
  desk_.press(nav, p);
  desk_.release(nav, p);
  desk_.settle();
  EXPECT_FALSE(IsWindow(nav));
  // The day may lie outside the range of dates that the book covers; then no date is expected.
  if (IS_VALID_DATE(client_->shell.session.range, want)) EXPECT_EQ(client_->shell.session.client.selected_date, want);
}

TEST_F(FrameTest, PrintReportsOpensTheReportOptionsAndKeepsTheDate) {
  start_list();
  const DosDate date = client_->shell.session.client.selected_date;
  desk_.key('P', {VK_CONTROL});
  desk_.settle();
  HWND options = find("Report Options");
  ASSERT_TRUE(options);
  desk_.key(VK_ESCAPE);
  desk_.settle();
  EXPECT_FALSE(find("Report Options"));
  EXPECT_EQ(client_->shell.session.client.selected_date, date);
}

// The options' Month button picks a date in "Select Date": the report then runs over that date's month.
TEST_F(FrameTest, TheReportOptionsMonthButtonTakesThePickedDatesMonth) {
  start_list();
  client_->shell.display.navigator = 0;  // "Navigator Screen: 2 Month": the date picker, not the yearly navigator
  // The picker starts in March, one step of ">>" leads to April, and the fields below show the
  // whole of that month, not the day picked.
  client_->shell.session.client.selected_date = DosDate{12, 3, 2025};
  desk_.key('P', {VK_CONTROL});
  desk_.settle();
  HWND options = find("Report Options");
  ASSERT_TRUE(options);
  desk_.click(GetDlgItem(options, 102), POINT{4, 4});  // Date Range - Summary
  desk_.settle();
  desk_.click(GetDlgItem(options, 519), POINT{4, 4});
  desk_.settle();
  HWND picker = find("Select Date");
  ASSERT_TRUE(picker);
  desk_.click(GetDlgItem(picker, 508), POINT{4, 4});  // ">>": a month on
  desk_.settle();
  desk_.click(GetDlgItem(picker, 1200), POINT{4, 4});
  desk_.settle();
  EXPECT_FALSE(IsWindow(picker));
  auto field = [&](int id) {
    char text[32] = {};
    GetDlgItemText(options, id, text, sizeof text);
    return std::string(text);
  };
  EXPECT_EQ(field(130), "04/01/25");
  EXPECT_EQ(field(131), "04/30/25");
  desk_.key(VK_ESCAPE);
  desk_.settle();
  EXPECT_FALSE(find("Report Options"));
  EXPECT_EQ(client_->shell.session.client.selected_date, (DosDate{12, 3, 2025}));
}

TEST_F(FrameTest, AltUAsksForANameAndCtrlURestoresTheLogOnUserWithoutAPassword) {
  start_list();
  client_->stand_ins.ask_user_name = [this] { return jones_; };
  desk_.key('U', {VK_MENU});
  desk_.settle();
  EXPECT_EQ(count("ASK_USER_NAME"), 1) << "the accelerator names no user";
  EXPECT_EQ(client_->shell.session.client.current_user, jones_);
  desk_.key('U', {VK_CONTROL});
  desk_.settle();
  EXPECT_FALSE(prompt());
  EXPECT_EQ(client_->shell.session.client.current_user, smith_);
  desk_.key('D', {VK_MENU});
  desk_.settle();
  EXPECT_EQ(client_->view_mode, 2) << "Alt+D reaches the daily view";
}

TEST_F(FrameTest, SwitchedOffAccessoriesAreGreyedAndTheirCommandsOpenAView) {
  const std::uint8_t options_c[] = {0x00, 0xE0};  // Zapchat, Nambox and Pinkpad off
  // Patched into the file before the start, so the client comes up with the accessories off.
  testing::patch_file(install_.data + "/NAMESTR.DAT", 1902, options_c);
  start_list();
  for (UINT id : {20u, 21u, 24u}) EXPECT_EQ(state(id), MF_GRAYED) << id;
  // The numbers of switched-off accessories still do something: 20, 21 and 24 lead to the daily,
  // weekly and monthly view.
  for (auto [id, view] : {std::pair{20, 2}, {21, 3}, {24, 4}}) {
    command(id);
    EXPECT_EQ(client_->view_mode, view) << id;
  }
}

TEST_F(FrameTest, FindSearchesFromNinetyDaysBackToThirtyAheadButNotInTheMonthlyView) {
  start_list();
  client_->shell.session.client.selected_date = DosDate{15, 3, 2025};
  desk_.post(frame_, WM_COMMAND, 33008, 0);
  desk_.settle();
  ASSERT_TRUE(find("Item Search"));
  // 90 days back from 15 March 2025: 15 to the end of February, 28 to the end of January, 31 to
  // the end of December, 16 more to 15 December. 30 ahead is 14 April.
  EXPECT_EQ(client_->shell.find_from.day, 15);
  EXPECT_EQ(client_->shell.find_from.month, 12);
  EXPECT_EQ(client_->shell.find_to.day, 14);
  EXPECT_EQ(client_->shell.find_to.month, 4);
  answer("lunch");
  // Nothing of the kind holds the text: the search says so once and the date comes back.
  HWND box = GetActiveWindow();
  ASSERT_TRUE(box);
  EXPECT_EQ(desk_.text(GetDlgItem(box, 100)), text_by_number(427));
  desk_.key(VK_RETURN);
  desk_.settle();
  EXPECT_EQ(client_->shell.session.client.selected_date, (DosDate{15, 3, 2025}));
  EXPECT_FALSE(client_->daily_host.editor.find_in_progress);
  command(53);
  // Posted past the menu, so greying alone would not stop it: the frame itself has to refuse the
  // search in the monthly view.
  desk_.post(frame_, WM_COMMAND, 33008, 0);
  desk_.settle();
  EXPECT_FALSE(find("Item Search"));
}

TEST_F(FrameTest, PrintScreenPrintsTheActiveWindowAsOnePicture) {
  const std::string out = install_.temp.path() + "/printed";
  std::filesystem::create_directories(out);
  // Sends the default printer's output as a PDF into an empty directory of this test, so whatever
  // file appears there was printed by command 61.
  WriteProfileString("windows", "device", "PDF File,PDFPRINT,FILE:");
  WriteProfileString("PDF File,FILE:", "directory", out.c_str());
  start_list();
  command(61);
  std::vector<std::filesystem::path> pdfs;
  for (const auto& e : std::filesystem::directory_iterator(out)) pdfs.push_back(e.path());
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(pdfs[0].filename().string().rfind("Marovane Report ", 0), 0u) << pdfs[0];
  RECT r{};
  GetWindowRect(frame_, &r);
  std::string list = run_command("pdfimages -list '" + pdfs[0].string() + "'");
  // As much of the window as the screen shows.
  int width_shown = std::min<int>(r.right, GetSystemMetrics(SM_CXSCREEN)) - std::max<int>(r.left, 0);
  int height_shown = std::min<int>(r.bottom, GetSystemMetrics(SM_CYSCREEN)) - std::max<int>(r.top, 0);
  std::string size = std::to_string(width_shown) + " " + std::to_string(height_shown);
  // The table's heading ends with a line of dashes; behind it comes the first picture's row, with
  // page, number, type, width, height and colour in this order.
  std::string row = list.substr(list.rfind("---\n") + 4);
  std::istringstream fields(row);
  std::string page, num, type, width, height, colour;
  fields >> page >> num >> type >> width >> height >> colour;
  EXPECT_EQ(width + " " + height, size) << list;
  EXPECT_EQ(colour, "rgb") << "the window's colours, not the bare desktop";
  EXPECT_FALSE(find("Marovane Reports")) << "the abort window is gone";
}

TEST_F(FrameTest, PrintScreenWithoutAPrinterSaysSo) {
  // Names a driver that does not exist, so no printer can be opened.
  WriteProfileString("windows", "device", "Gone,NODRIVER,LPT1:");
  start_list();
  command(61);
  HWND note = find("Please Note");
  ASSERT_TRUE(note);
  EXPECT_EQ(desk_.text(GetDlgItem(note, 100)), "Cannot Access Printer");
  desk_.key(VK_RETURN);
  desk_.settle();
  EXPECT_FALSE(find("Marovane Reports"));
  EXPECT_EQ(client_->print_job.state, 255);
}

TEST_F(FrameTest, ThePrinterChoiceListsThePrintersOnTheirPortsAndKeepsTheOneTaken) {
  // One printer has the port None beside LPT2: and must be listed for LPT2: alone; the other has
  // None alone and must not be listed at all.
  WriteProfileString("devices", "Old Laser", "HPPCL,None,LPT2:");
  WriteProfileString("devices", "Unplugged", "HPPCL,None");
  start_list();
  desk_.post(frame_, WM_COMMAND, 2, 0);
  desk_.settle();
  HWND dlg = find("Select Printer");
  ASSERT_TRUE(dlg);
  HWND list = GetDlgItem(dlg, 100);
  std::vector<std::string> shown;
  for (LRESULT i = 0, n = SendMessage(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
    char text[128];
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), ParamRef(text));
    shown.push_back(text);
  }
  std::vector<std::string> listed{"Old Laser on LPT2:", "PDF File on FILE:"};
  for (const std::string& s : shown) EXPECT_EQ(s.find("None"), std::string::npos) << s;
  EXPECT_TRUE(std::find(shown.begin(), shown.end(), listed[0]) != shown.end());
  EXPECT_TRUE(std::find(shown.begin(), shown.end(), listed[1]) != shown.end());
  EXPECT_TRUE(std::find(shown.begin(), shown.end(), "Unplugged on None") == shown.end());
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, 101))) << "the hidden list";
  // -1 starts the search at the top. LB_SELECTSTRING gives the row's index, and a negative value
  // when no row matches, hence the assert.
  LRESULT at = SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), ParamRef("PDF File on FILE:"));
  ASSERT_GE(at, 0);
  desk_.post(dlg, WM_COMMAND, IDOK, 0);
  desk_.settle();
  EXPECT_FALSE(find("Select Printer"));
  char device[81];
  GetPrivateProfileString("Marovane", "device", "", device, sizeof device, "Marovane.ini");
  // The choice is kept in the program's own profile as name, driver and port, not as the text
  // shown in the list.
  EXPECT_STREQ(device, "PDF File,PDFPRINT,FILE:");
}

TEST_F(FrameTest, CloseWaitsForTheOpenItemWindow) {
  start_list();
  client_->view_item_window = CreateWindow("MrvViewStandIn", "ViewItem", WS_POPUP | WS_VISIBLE, 10, 10, 100, 80,
                                           frame_, HMENU{}, client_->shell.instance, 0);
  HWND item = client_->view_item_window;
  desk_.post(frame_, WM_CLOSE, 0, 0);
  desk_.settle();
  EXPECT_TRUE(desk_.running()) << "the frame stays";
  EXPECT_FALSE(IsWindow(item)) << "the item window is closed";
  desk_.post(frame_, WM_CLOSE, 0, 0);
  desk_.settle();
  EXPECT_FALSE(desk_.running());
}

TEST_F(FrameTest, ChangedWindowsSettingsAreReadAgain) {
  int reads = 0;
  surroundings_.peers.read_intl_settings = [&] { ++reads; };
  start_list();
  const int at_start = reads;
  desk_.post(frame_, WM_WININICHANGE, 0, 0);
  desk_.settle();
  EXPECT_EQ(reads, at_start + 1);
}

TEST_F(FrameTest, ThePopUpsFollowTheLookAheadOptionAndTheWindowsVersion) {
  start_list();
  // The check mark is brought up to date when the pop-up opens, so the flag is changed first and
  // WM_INITMENUPOPUP posted before each look. The low word of lParam is the pop-up's place in the
  // menu bar: 2 here, 5 for the one with Help Search.
  auto checked = [&] { return (GetMenuState(client_->main_menu, 32938, MF_BYCOMMAND) & MF_CHECKED) != 0; };
  client_->shell.session.intl.intl_flags &= static_cast<std::uint16_t>(~kIntlLookAheadOff);
  desk_.post(frame_, WM_INITMENUPOPUP, 0, MAKELONG(2, 0));
  desk_.settle();
  EXPECT_TRUE(checked());
  client_->shell.session.intl.intl_flags |= kIntlLookAheadOff;
  desk_.post(frame_, WM_INITMENUPOPUP, 0, MAKELONG(2, 0));
  desk_.settle();
  EXPECT_FALSE(checked());
  desk_.post(frame_, WM_INITMENUPOPUP, 0, MAKELONG(5, 0));
  desk_.settle();
  EXPECT_EQ(state(15), 0u);
  client_->windows_minor = 0;
  desk_.post(frame_, WM_INITMENUPOPUP, 0, MAKELONG(5, 0));
  desk_.settle();
  EXPECT_EQ(state(15), MF_GRAYED) << "no Help Search on Windows 3.00";
}

TEST_F(FrameTest, AMissingNavigatorIsMadeAgainAtTheReLayout) {
  start_list();
  // Counted after the start, so that just the request made by the re-layout adds to it.
  const int shown = count("SET_NAVIGATOR_DATE");
  DestroyWindow(client_->navigator_window);
  client_->navigator_window = HWND{};
  desk_.send(frame_, WM_SIZE, 0, MAKELONG(600, 400));
  desk_.settle();
  EXPECT_TRUE(client_->navigator_window);
  EXPECT_EQ(count("SET_NAVIGATOR_DATE"), shown + 1) << "the selected date shown in it";
}

TEST_F(FrameTest, RestoreUserLeavesTheHolidayModeAndAnOrdinaryCommandForgetsTheManagersPassword) {
  set_manager_password();
  start_list();
  // SMITH has number 1, which is also the number the holiday mode uses, so the mode is seen by its
  // flag and not by the user.
  ASSERT_EQ(client_->shell.session.client.current_user, 1);
  command(8198);
  ASSERT_EQ(prompt_text(), "Enter System Mgr Password:");
  // Typed in small letters although it was set in capitals: case does not count.
  desk_.type("vuzdeq");
  desk_.key(VK_RETURN);
  desk_.settle();
  ASSERT_TRUE(client_->shell.session.client.holiday_mode);
  EXPECT_EQ(client_->shell.session.edit.day_mark_kind, 21);
  command(13);
  EXPECT_FALSE(client_->shell.session.client.holiday_mode);
  EXPECT_EQ(client_->shell.session.edit.day_mark_kind, 0);
  // Set by hand to stand for a password given earlier; command 37 is an ordinary one and must take
  // it back.
  client_->shell.session.client.manager_proved = true;
  command(37);
  EXPECT_FALSE(client_->shell.session.client.manager_proved);
  // The navigator asks for the date to go to; cancelled, nothing changes.
  const DosDate before = client_->shell.session.client.selected_date;
  // A window must be open here, or the Escape below would go to the frame and the check would
  // prove nothing.
  ASSERT_NE(GetActiveWindow(), frame_);
  desk_.key(VK_ESCAPE);
  desk_.settle();
  EXPECT_EQ(GetActiveWindow(), frame_);
  EXPECT_EQ(client_->shell.session.client.selected_date, before);
}

TEST_F(FrameTest, CtrlQWithTheQuickAlarmGreyedSendsNothing) {
  start_list();
  client_->shell.session.client.guest_access = true;
  // First with the command still enabled, to show that the key does reach the frame; only then
  // does silence after greying mean something.
  desk_.key('Q', {VK_CONTROL});
  desk_.settle();
  ASSERT_NE(GetActiveWindow(), frame_) << "enabled: the guest is refused";
  desk_.key(VK_RETURN);
  desk_.settle();
  EnableMenuItem(client_->main_menu, 32928, MF_GRAYED);  // as a guest's log-on leaves it
  // Windows sends no WM_COMMAND for an accelerator whose menu item is greyed.
  desk_.key('Q', {VK_CONTROL});
  desk_.settle();
  EXPECT_EQ(GetActiveWindow(), frame_) << "greyed: no command, no box";
}

TEST_F(FrameTest, BackFromAnIconTheHeaderAndNamesAreReadAgainButNotBackFromMaximised) {
  start_list();
  struct Case {
    int before;
    bool reread;
  };
  // Two different values, so the file differs from the header in memory in both rounds; with one
  // value a missing read in the second could not be told from a read that changed nothing.
  const std::uint8_t options[][2] = {{0x00, 0x20}, {0x00, 0x40}};
  // The numbers are WM_SIZE's wParam: 1 for an icon, 2 for maximised, and 0 below for restored.
  const Case cases[] = {{1, true}, {2, false}};
  for (int i = 0; i < 2; ++i) {
    const Case& c = cases[i];
    desk_.send(frame_, WM_SIZE, c.before, MAKELONG(600, 400));
    desk_.settle();
    // Changed between the two sizes, so the step back to 0 is the one that can bring the new bytes
    // in.
    testing::patch_file(install_.data + "/NAMESTR.DAT", 1902, options[i]);
    const int scans = count("SCAN_GATEWAY");
    const std::uint16_t options_c = client_->shell.session.directory.header.options_c;
    desk_.send(frame_, WM_SIZE, 0, MAKELONG(600, 400));
    desk_.settle();
    EXPECT_EQ(count("SCAN_GATEWAY"), scans + (c.reread ? 1 : 0)) << c.before;
    EXPECT_EQ(client_->shell.session.directory.header.options_c != options_c, c.reread) << c.before;
  }
}

TEST_F(FrameTest, AnOpenTimeViewIsToldOfTheNewSize) {
  start_list();
  command(52);
  ASSERT_TRUE(client_->weekly_view);
  desk_.send(frame_, WM_SIZE, 0, MAKELONG(600, 400));
  desk_.settle();
  RECT frame{}, view{};
  // Measured against the frame's real client area, because the sent WM_SIZE only reports a size
  // and does not itself change the window.
  GetClientRect(frame_, &frame);
  GetWindowRect(client_->weekly_view, &view);
  EXPECT_EQ(view.right - view.left, frame.right);
  EXPECT_EQ(view.bottom - view.top, frame.bottom);
}

TEST_F(FrameTest, TheUpgradeMarkerClosesTheClient) {
  for (UINT message : {UINT(WM_KILLFOCUS), UINT(MSG_NEW_ACTIVITY)}) {
    // The last round leaves the marker behind; it has to go before the client starts again, so
    // that it is the message that finds it.
    std::filesystem::remove(install_.data + "/UPGRADE");
    start_list();
    // An empty file is enough: its being there closes the client, at the loss of focus as well as
    // at a new-activity message.
    std::ofstream(install_.data + "/UPGRADE") << "";
    desk_.post(frame_, message, 0, 0);
    desk_.settle();
    EXPECT_FALSE(desk_.running()) << message;
  }
}

TEST_F(FrameTest, TheHolidayModeOpensTheManagersListAndItsLeavingPutsTheUserViewAndKindBack) {
  set_manager_password();
  write_ini("Marovane", "DefaultScreen", "list");
  start("/U jones");
  ASSERT_TRUE(client_);
  frame_ = client_->shell.main_window;
  // Leaves the start's view and kind first, so that what comes back at the end is what was in use
  // and not a default.
  command(52);
  command(32878);  // tasks
  ASSERT_EQ(client_->view_mode, 3);
  const int kind = client_->shell.session.client.item_kind;
  command(8198);
  desk_.type("VUZDEQ");
  desk_.key(VK_RETURN);
  desk_.settle();
  const ClientState& state = client_->shell.session.client;
  ASSERT_TRUE(state.holiday_mode);
  EXPECT_EQ(state.current_user, 1);
  EXPECT_EQ(state.item_kind, 1);
  EXPECT_EQ(client_->view_mode, 1);
  EXPECT_TRUE(client_->shell.list_view);
  EXPECT_FALSE(client_->weekly_view);
  EXPECT_EQ(client_->current_user_name, "System Manager");
  // Command 16 switches the bubbles; twice puts them back, and the manager's proof must outlast
  // both.
  command(16);
  command(16);
  EXPECT_TRUE(state.manager_proved) << "an ordinary command of the mode keeps the manager's proof";
  command(8199);  // the panel's Change User, behind the password again after an ordinary command
  ASSERT_EQ(prompt_text(), "Enter System Mgr Password:");
  desk_.type("VUZDEQ");
  desk_.key(VK_RETURN);
  desk_.settle();
  EXPECT_FALSE(state.holiday_mode);
  EXPECT_FALSE(state.manager_proved);
  EXPECT_EQ(state.current_user, jones_);
  EXPECT_EQ(state.item_kind, kind);
  EXPECT_EQ(client_->view_mode, 3);
  EXPECT_EQ(client_->current_user_name, "JONES");
}

TEST_F(FrameTest, InHolidayModeEveryOtherCommandBeeps) {
  start_list();
  client_->shell.session.client.holiday_mode = true;
  struct Case {
    WPARAM id;
    bool beeps;
  };
  const Case cases[] = {{1, true},    {6, true},   {12, true},  {20, true},     {50, true},  {51, true},
                        {8198, true}, {8200, true}, {32928, true}, {10, false}, {15, false}, {16, false},
                        {40, false},  {41, false}};
  for (const Case& c : cases) {
    desk_.clear_journal();
    command(c.id);
    bool beeped = false;
    for (const JournalEntry& e : desk_.journal()) beeped |= e.describe() == "beep 0";
    EXPECT_EQ(beeped, c.beeps) << c.id;
    // A command that runs opens its box; it is closed before the next, so none outlives the client.
    for (int n = 0; n < 3 && GetActiveWindow() != frame_; ++n) {
      desk_.key(VK_ESCAPE);
      desk_.settle();
    }
    EXPECT_EQ(GetActiveWindow(), frame_) << c.id;
  }
}

// Every command of the main menu, posted once: its dialog (the caption of the window it opens, or the prompt's
// text) or its effect, or the not-built box. The commands still answered by that box are listed; the list only
// shrinks as they are built.
TEST_F(FrameTest, EveryMenuCommandRunsItsDialogOrIsAnsweredByTheNotBuiltBox) {
  start_list();
  std::vector<UINT> ids;
  // Goes down into each sub-menu. Separators have id 0 and a pop-up 0xFFFF, so neither is a
  // command, and 5 is left out as well.
  std::function<void(HMENU)> walk = [&](HMENU menu) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      if (HMENU sub = GetSubMenu(menu, i)) walk(sub);
      else if (UINT id = GetMenuItemID(menu, i); id != 0 && id != 0xFFFF && id != 5) ids.push_back(id);
    }
  };
  walk(client_->main_menu);
  ASSERT_GT(ids.size(), 50u);
  // Captions or prompt texts the command must open with; the comparison covers the given length,
  // so a longer text passes too.
  const std::map<UINT, std::string> built = {
      {11, "About Marovane"},           {30, "Personal Defaults"},      {54, "Personal Working Hours"},
      {32, "Enter Master Password:"},   {33, "Enter Guest Password:"},  {1, "Enter Name:"},
      {34, "Enter Name:"},              {58, "Enter the name for the pool:"},
      {8193, "Enter System Mgr Password:"}, {8200, "Enter Resource Mgr Password:"},
      {32908, "People / Resource Group Graph"}};
  // The box is allowed for these and not required, so a command that gets its dialog does not
  // break the test; a number outside the list must not show the box.
  const std::set<UINT> may_be_not_built = {6,    23,   57,   60,   20,   21,   24,
                                           29,   31,   34,   35,   36,   58,   8193, 8194, 8195, 8196, 8197,
                                           8198, 8200, 8201, 8202, 8203, 8204, 8205, 8206};
  std::vector<UINT> not_built;
  for (UINT id : ids) {
    // An earlier command may have changed the view, so the list view is brought back and each
    // command starts from the same place.
    if (client_->view_mode != 1) command(51);
    client_->stand_ins.asked.clear();
    const bool bubbles = client_->shell.auto_bubble;
    command(id);
    HWND active = GetActiveWindow();
    std::string shown;
    if (active != frame_) shown = active == prompt() ? prompt_text() : desk_.text(active);
    const bool box = count("command " + std::to_string(id)) + count("SYSTEM_MANAGEMENT " + std::to_string(id)) > 0;
    if (box) {
      not_built.push_back(id);
      EXPECT_EQ(shown, "Mrvw3") << id << " says it is not built";
      EXPECT_TRUE(may_be_not_built.count(id)) << id << " was built and is answered by the box again";
    }
    if (auto it = built.find(id); it != built.end()) {
      EXPECT_FALSE(box) << id;
      EXPECT_EQ(shown.substr(0, it->second.size()), it->second) << id;
    }
    if (id == 16) {
      EXPECT_NE(client_->shell.auto_bubble, bubbles);
      EXPECT_EQ(GetMenuState(client_->main_menu, 16, MF_BYCOMMAND) & MF_CHECKED,
                client_->shell.auto_bubble ? UINT(MF_CHECKED) : 0u);
    }
    // Up to four Escapes, for a dialog that opens another; the assert then stops the test, as a
    // window left open would take the next command's place.
    for (int n = 0; n < 4 && GetActiveWindow() != frame_; ++n) {
      desk_.key(VK_ESCAPE);
      desk_.settle();
    }
    ASSERT_EQ(GetActiveWindow(), frame_) << id << " left a window open";
  }
  std::string list;
  for (UINT id : not_built) list += " " + std::to_string(id);
  std::printf("commands answered by the not-built box:%s\n", list.c_str());
}

TEST_F(FrameTest, ModifyMasterAndGuestPasswordStoreTheTypedPassword) {
  start_list();
  struct Case {
    WPARAM id;
    PasswordField field;
  };
  // Both commands ask twice, and the result is read back from the stored record through
  // READ_USER_NAME.
  for (const Case& c : {Case{32, PasswordField::kUser}, Case{33, PasswordField::kGuest}}) {
    command(c.id);
    ASSERT_TRUE(prompt()) << c.id;
    answer("SECRET");
    desk_.settle();
    ASSERT_TRUE(prompt()) << c.id << " asks again to verify";
    answer("SECRET");
    desk_.settle();
    EXPECT_FALSE(prompt());
    UserRecord record{};
    READ_USER_NAME(client_->shell.session, smith_, &record, false);
    const auto& stored = c.field == PasswordField::kUser ? record.password : record.guest_password;
    // The match takes the user, the field and the installation as well as the typed text, so the
    // test goes through PASSWORD_MATCHES instead of comparing bytes.
    EXPECT_TRUE(PASSWORD_MATCHES(stored, ClearPassword(std::string_view("SECRET")), smith_, c.field,
                                 client_->shell.session.directory.settings.installation))
        << c.id;
  }
}

TEST_F(FrameTest, ChangeUserAsksForTheNameAsTheLogOnDoes) {
  start_list();
  command(1);
  ASSERT_TRUE(prompt()) << "the name prompt";
  answer("JONES");
  desk_.settle();
  EXPECT_EQ(client_->shell.session.client.current_user, jones_);
  command(1);
  ASSERT_TRUE(prompt());
  desk_.key(VK_ESCAPE);
  desk_.settle();
  EXPECT_EQ(client_->shell.session.client.current_user, jones_) << "Cancel keeps the book";
}

// Another process saves two invitations for tomorrow for the user whose daily view is open on it (no notifier
// runs): within a poll the new-items button blinks and the appointment pane shows them.
TEST_F(FrameTest, InvitationsSavedByAnotherProcessReachTheOpenDailyViewWithinAPoll) {
  clock_.set(SystemClock().now());  // the other process dates by the real clock: the news must lie ahead of it
  DosDate tomorrow = clock_.now().date;
  ADD_DAYS(tomorrow, 1);
  char iso[16];
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", tomorrow.year, tomorrow.month, tomorrow.day);
  write_ini("Marovane", "DefaultScreen", "daily");
  start("/U smith");
  ASSERT_TRUE(client_);
  HWND view = client_->shell.daily_view;
  ASSERT_TRUE(view);
  client_->shell.session.client.selected_date = tomorrow;
  desk_.post(view, 1542, 0, 0);  // MSG_REFRESH_VIEW
  desk_.advance(250);
  desk_.settle();
  auto appointments = [&] { return desk_.text(GetDlgItem(view, 203)); };
  // Nothing is booked for tomorrow yet and the button is still; otherwise the checks at the end
  // could pass without the poll.
  ASSERT_EQ(appointments(), "0");
  EXPECT_FALSE(client_->shell.new_activity_animating);
  // Each run is a process of its own that writes to the same data directory, so the client can
  // learn of it just from the files.
  for (const char* text : {"Budget", "Review"}) {
    auto [out, status] = testing::run_tool(MRVTOOL_PROGRAM, "save --data " + install_.data + " --owner " +
                                                               std::to_string(jones_) + " --date " + iso +
                                                               " --time 10:00 --quarters 4 --text " + text +
                                                               " --guests " + std::to_string(smith_));
    ASSERT_EQ(status, 0) << out;
  }
  desk_.advance(76 * 125);  // one poll period
  desk_.settle();
  EXPECT_TRUE(client_->shell.new_activity_animating) << "the new-items button blinks";
  EXPECT_TRUE(client_->panel.appointments_new);
  EXPECT_EQ(appointments(), "2") << "the pane was reloaded";
}

// The daily view polls the activity file only while no monitor brings the news: a handle that names no live
// monitor window (the monitor ended, or the handle was never one) counts as none.
TEST_F(FrameTest, TheDailyViewPollsAgainOnceTheMonitorIsGone) {
  clock_.set(SystemClock().now());
  DosDate tomorrow = clock_.now().date;
  ADD_DAYS(tomorrow, 1);
  char iso[16];
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", tomorrow.year.get(), tomorrow.month, tomorrow.day);
  write_ini("Marovane", "DefaultScreen", "daily");
  start("/U smith");
  ASSERT_TRUE(client_);
  HWND view = client_->shell.daily_view;
  ASSERT_TRUE(view);
  // A live window of the monitor's class: while the client's handle names it, the whole poll
  // period passes without a poll.
  HWND monitor = desk_.add_outside_window("MrvwinWclass", "Mrvwin");
  client_->notifier_window = static_cast<WORD>(monitor);
  desk_.advance(250);
  desk_.settle();
  auto [out, status] = testing::run_tool(MRVTOOL_PROGRAM, "save --data " + install_.data + " --owner " +
                                                             std::to_string(jones_) + " --date " + iso +
                                                             " --time 10:00 --quarters 4 --text Budget --guests " +
                                                             std::to_string(smith_));
  ASSERT_EQ(status, 0) << out;
  // The invitation is already saved here, so that nothing blinks shows that the view did not look.
  desk_.advance(76 * 125);
  desk_.settle();
  EXPECT_FALSE(client_->shell.new_activity_animating) << "a live monitor brings the news itself";
  // Same saved invitation, a handle without a window: the next period finds what the last one left
  // unread.
  client_->notifier_window = 0x1234;  // no window at all
  desk_.advance(76 * 125);
  desk_.settle();
  EXPECT_TRUE(client_->shell.new_activity_animating) << "the view polled";
}

}  // namespace
}  // namespace mrv::shell
