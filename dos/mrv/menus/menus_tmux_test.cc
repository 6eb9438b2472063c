// End to end: the menus of the client in a real terminal (tmux, 80x25) under vpchost, logged on as a person
// with no password. Each screen is compared, over the region its expected file names, with a small text file
// in screens/: the first line "rows A-B columns C-D", then the text of those rows. The marker "►" shows the
// bar's item.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dos/mrv/testing/terminal_fixture.h"

namespace {

using mrv::testing::eventually;

// A UTF-8 line cut into its characters.
std::vector<std::string> characters(const std::string& line) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < line.size();) {
    const unsigned char lead = static_cast<unsigned char>(line[i]);
    const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    out.push_back(line.substr(i, n));
    i += n;
  }
  return out;
}

struct Region {
  int top = 0, bottom = 0, left = 0, right = 0;
  std::vector<std::string> lines;
};

Region expected_region(const std::string& name) {
  std::ifstream file(std::string(MENU_SCREENS) + "/" + name + ".txt");
  Region r;
  std::string header;
  std::getline(file, header);
  std::sscanf(header.c_str(), "rows %d-%d columns %d-%d", &r.top, &r.bottom, &r.left, &r.right);
  for (std::string line; std::getline(file, line);) r.lines.push_back(line);
  return r;
}

std::string cut(const std::string& screen, const Region& r) {
  std::istringstream in(screen);
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  std::string out;
  for (int row = r.top; row <= r.bottom; ++row) {
    std::vector<std::string> cells = row < static_cast<int>(rows.size()) ? characters(rows[row]) : std::vector<std::string>{};
    cells.resize(80, " ");
    for (int column = r.left; column <= r.right; ++column) out += cells[static_cast<std::size_t>(column)];
    out += '\n';
  }
  return out;
}

class MenusTmuxTest : public mrv::dos::mrv_client::testing::TerminalTest {
 protected:
  void prepare() override {
    ASSERT_TRUE(tool("init"));
    ASSERT_TRUE(tool("adduser", "'Bo Lind'"));
    std::filesystem::copy_file(MRV_HELP_FILE, data_dir() / "mrv.hlp");
  }
  void SetUp() override {
    TerminalTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    start("/U Bo Lind");
    ASSERT_TRUE(session_->screen_shows("MAIN MENU")) << session_->screen();
  }
  // Waits until the region shows the expected file's text.
  ::testing::AssertionResult shows(const std::string& name) {
    const Region r = expected_region(name);
    if (r.lines.empty()) return ::testing::AssertionFailure() << "no expected screen " << name;
    std::string want;
    for (const std::string& line : r.lines) want += line + '\n';
    std::string got;
    if (eventually([&] { return (got = cut(session_->screen(), r)) == want; }, std::chrono::milliseconds(5000)))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << ": expected\n" << want << "but the screen shows\n" << got;
  }
  // One key, then a moment for the client to take it: the menus drop keys typed while the bar moves.
  void key(const std::string& k) {
    session_->keys(k);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  int tones() {
    const std::string log = session_->vpcctl("speaker");
    return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
  }
};

TEST_F(MenusTmuxTest, HotLettersOpenTheMenusAndEqualsIsMore) {
  EXPECT_TRUE(shows("main_menu"));
  key("a");
  EXPECT_TRUE(shows("appointments"));
  key("=");
  EXPECT_TRUE(shows("appointments_more"));
}

TEST_F(MenusTmuxTest, TheBarWrapsAtBothEndsAndEscOutOfASubMenuResetsIt) {
  key("Up");
  EXPECT_TRUE(shows("main_on_exit"));
  key("Down");
  EXPECT_TRUE(shows("main_menu"));
  key("a");
  key("Down");
  key("Down");
  EXPECT_TRUE(shows("appointments_on_personal_views"));
  key("Escape");
  EXPECT_TRUE(shows("main_menu"));
  key("a");
  EXPECT_TRUE(shows("appointments"));
}

// Quick Reminder needs the resident notifier: a client started at the prompt says so in the box below the
// menu, and choosing it gives the two-tone. O then Q is Ctrl-Q.
TEST_F(MenusTmuxTest, OThenQIsCtrlQAndQuickReminderWantsTheNotifier) {
  int before = tones();
  key("o");
  key("q");
  EXPECT_TRUE(shows("quick_reminder"));
  EXPECT_TRUE(shows("quick_reminder_box"));
  EXPECT_TRUE(eventually([&] { return tones() > before; })) << "the two-tone";
  key("Escape");
  EXPECT_TRUE(shows("main_on_options"));
  before = tones();
  key("a");
  key("C-q");
  EXPECT_TRUE(shows("quick_reminder"));
  EXPECT_TRUE(eventually([&] { return tones() > before; })) << "the two-tone";
}

TEST_F(MenusTmuxTest, F1ShowsTheItemsHelpPageAndF2TheSecondKeyLine) {
  key("o");
  key("s");
  key("m");
  key("F1");
  EXPECT_TRUE(shows("help_passwords"));
  key("Escape");
  EXPECT_TRUE(shows("password_change"));
  key("F2");
  EXPECT_TRUE(shows("key_line_2"));
}

// Row 24 tells the keys of the screen shown: what a closed screen pushed there goes with it, on every way out.
TEST_F(MenusTmuxTest, EveryScreenTakesItsKeyLineWithItOnEveryWayOut) {
  EXPECT_TRUE(shows("key_line_none")) << "the menus have no line: the frame runs along the row";
  key("F2");
  EXPECT_TRUE(shows("key_line_2"));
  key("F2");
  EXPECT_TRUE(shows("key_line_none")) << "after F2's pause";
  key("C-d");
  EXPECT_TRUE(session_->screen_shows("Enter date in the following format")) << session_->screen();
  key("Escape");
  EXPECT_TRUE(shows("key_line_none")) << "after Esc in Ctrl-D's date";
  key("F1");
  EXPECT_TRUE(session_->screen_shows("Press Anykey to continue")) << session_->screen();
  key("Escape");
  EXPECT_TRUE(shows("key_line_none")) << "after the help page";
}

TEST_F(MenusTmuxTest, CtrlXTwoMenusDeepGoesBackToTheMainMenu) {
  key("a");
  key("=");
  EXPECT_TRUE(shows("appointments_more"));
  key("C-x");
  EXPECT_TRUE(shows("main_menu"));
  key("Escape");
  EXPECT_TRUE(session_->screen_shows("To Exit")) << "Esc is the main menu's";
  key("Enter");
  EXPECT_TRUE(back_at_prompt()) << session_->screen();
}

TEST_F(MenusTmuxTest, EscOnExitOnlySoundsTheErrorTone) {
  key("Up");
  EXPECT_TRUE(shows("main_on_exit"));
  const int before = tones();
  key("Escape");
  EXPECT_TRUE(eventually([&] { return tones() == before + 8; })) << "the error tone: two two-tones of two notes";
  key("Down");
  EXPECT_TRUE(shows("main_menu")) << "no exit box waits for its key";
}

TEST_F(MenusTmuxTest, ExitEndsWithCodeZeroAndTheScreenCleared) {
  key("Escape");
  ASSERT_TRUE(session_->screen_shows("To Exit"));
  key("Escape");
  EXPECT_TRUE(eventually([&] { return session_->screen().find("To Exit") == std::string::npos; }));
  EXPECT_TRUE(shows("main_menu"));
  key("Escape");
  ASSERT_TRUE(session_->screen_shows("To Exit"));
  key("Enter");
  ASSERT_TRUE(back_at_prompt()) << session_->screen();
  EXPECT_EQ(session_->screen().find("Marovane"), std::string::npos) << "the screen was cleared";
}

// The exit code, from a host of its own that runs only mrv and says how it ended.
TEST_F(MenusTmuxTest, ExitGivesTheExitCodeZero) {
  start_alone("/U Bo Lind");
  ASSERT_TRUE(eventually([&] { return session_->screen().find("MAIN MENU") != std::string::npos; }))
      << session_->screen();
  key("Escape");
  ASSERT_TRUE(session_->screen_shows("To Exit"));
  key("Enter");
  EXPECT_TRUE(session_->screen_shows("CODE=0")) << session_->screen();
}

}  // namespace
