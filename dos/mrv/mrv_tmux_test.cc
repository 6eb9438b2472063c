// End to end: the client in a real terminal (tmux, 80x25) under vpchost, on a data directory of drive C with two
// people, one with a password (set in upper case, as the client reads every answer): the name and the masked
// password asked on the main screen, wrong passwords refused, the banner once logged on, the exit box, and the
// refusals that end the program; the month calendar with its date keys, Ctrl-D's date and the midnight redraw.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "dos/mrv/testing/terminal_fixture.h"

namespace {

using mrv::testing::eventually;

// Each test starts the client itself. Derived fixtures replace prepare() whole, so Anna does not
// exist in their data.
class MrvTmuxTest : public mrv::dos::mrv_client::testing::TerminalTest {
 protected:
  void prepare() override {
    ASSERT_TRUE(tool("init"));
    ASSERT_TRUE(tool("adduser", "'Anna Berg' --password -", "SECRET"));
    ASSERT_TRUE(tool("adduser", "'Bo Lind'"));
  }
};

TEST_F(MrvTmuxTest, TwoWrongPasswordsThenTheRightOneReachTheMainScreenWithNoPasswordShown) {
  start();
  ASSERT_TRUE(session_->screen_shows("Enter Name:")) << session_->screen();
  EXPECT_TRUE(session_->screen_shows("Marovane")) << "the name is asked over the main screen";
  session_->keys("'anna berg' Enter");
  ASSERT_TRUE(session_->screen_shows("Enter Password:")) << session_->screen();
  // Two wrong tries, then the right one on the last try allowed: a third wrong password ends the
  // program, as a later test shows.
  for (const char* typed : {"wrongone", "nottheone", "secret"}) {
    session_->keys(std::string("'") + typed + "'");
    // The answer is still in the field, Enter not yet sent, so an echo would be visible now. The
    // check passes by running out the 300 ms without finding the text.
    EXPECT_FALSE(eventually([&] { return session_->screen().find(typed) != std::string::npos; }, std::chrono::milliseconds(300)));
    session_->keys("Enter");
    if (std::string(typed) != "secret") {
      ASSERT_TRUE(session_->screen_shows("Invalid password!")) << session_->screen();
      session_->keys("Enter");
      // The old box has to go first, or the next round could take it for the answer to its own
      // password.
      ASSERT_TRUE(gone("Invalid password!"));
      ASSERT_TRUE(session_->screen_shows("Enter Password:"));
    }
  }
  ASSERT_TRUE(session_->screen_shows("USER: Anna Berg")) << session_->screen();
  EXPECT_TRUE(gone("Enter Password:"));
  const std::string screen = session_->screen();
  EXPECT_EQ(screen.find("SECRET"), std::string::npos);
  EXPECT_EQ(screen.find("secret"), std::string::npos);
}

TEST_F(MrvTmuxTest, EscShowsTheExitBoxEscGoesBackAndEnterEndsWithTheScreenCleared) {
  start("/U Bo Lind");
  ASSERT_TRUE(session_->screen_shows("USER: Bo Lind")) << "no password: no question";
  session_->keys("Escape");
  ASSERT_TRUE(session_->screen_shows("To Exit")) << session_->screen();
  session_->keys("Escape");
  // Without this wait the first box could still satisfy the check for the second.
  ASSERT_TRUE(gone("To Exit"));
  EXPECT_TRUE(session_->screen_shows("USER: Bo Lind"));
  session_->keys("Escape");
  ASSERT_TRUE(session_->screen_shows("To Exit"));
  session_->keys("Enter");
  EXPECT_TRUE(back_at_prompt()) << session_->screen();
}

TEST_F(MrvTmuxTest, AGivenNameWithBlanksDollarsAndLowerCaseAsksOnlyThePassword) {
  start("/U  $anna berg");
  ASSERT_TRUE(session_->screen_shows("Enter Password:")) << session_->screen();
  EXPECT_EQ(session_->screen().find("Enter Name:"), std::string::npos);
  session_->keys("secret Enter");
  EXPECT_TRUE(session_->screen_shows("USER: Anna Berg"));
}

TEST_F(MrvTmuxTest, AGivenPasswordIsTheFirstTry) {
  start("/Uanna berg/Psecret");
  EXPECT_TRUE(session_->screen_shows("USER: Anna Berg")) << session_->screen();
}

TEST_F(MrvTmuxTest, AnUnknownNameAndThreeWrongPasswordsEndTheProgram) {
  start();
  for (const char* name : {"'Carl Nobody'", "'Nobody Else'", "'No One'"}) {  // three tries
    ASSERT_TRUE(session_->screen_shows("Enter Name:")) << name;
    session_->keys(std::string(name) + " Enter");
  }
  ASSERT_TRUE(session_->screen_shows("Invalid Login.")) << session_->screen();
  session_->keys("Enter");
  EXPECT_TRUE(back_at_prompt()) << session_->screen();

  start("/Uanna berg");
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(session_->screen_shows("Enter Password:")) << i;
    session_->keys("wrong Enter");
    // The first two refusals wait for Enter in a box. After the third no key is sent, so the
    // program must end by itself.
    if (i < 2) {
      ASSERT_TRUE(session_->screen_shows("Invalid password!")) << i << session_->screen();
      session_->keys("Enter");
      ASSERT_TRUE(gone("Invalid password!"));
    }
  }
  EXPECT_TRUE(back_at_prompt()) << session_->screen();
}

TEST_F(MrvTmuxTest, DataOfANewerVersionEndTheProgramWithEC03) {
  {
    // Opening with `in` as well as `out` keeps the file's contents, which `out` alone would
    // truncate. The block closes the file, so the bytes are written before the client starts.
    std::fstream file(data_file("NAMESTR.DAT"), std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(file.is_open());
    file.seekp(2);
    // Bytes 2 and 3 become 7 and 0, a level of 7 with the low byte first.
    file.put(7).put(0);  // the header's data level
  }
  start("/U Bo Lind");
  ASSERT_TRUE(session_->screen_shows("EC03")) << session_->screen();
  EXPECT_EQ(session_->screen().find("USER:"), std::string::npos);
  session_->keys("Enter");
  EXPECT_TRUE(back_at_prompt()) << session_->screen();
}

// The calendar on a data directory whose range runs from January 2027 to its last day, 29 September 2029, with
// a holiday of Bo's on 20 January 2028; the clock on 31 January 2028, a Saturday-started month in six rows.
class MrvCalendarTmuxTest : public MrvTmuxTest {
 protected:
  void prepare() override {
    ASSERT_TRUE(tool("init", "--range-start 2027-01"));
    ASSERT_TRUE(tool("adduser", "'Bo Lind' --number 1"));
    ASSERT_TRUE(tool("mark", "--user 1 --kind holiday --from 2028-01-20 --to 2028-01-20 --text 'Founders Day'"));
  }
  void SetUp() override {
    MrvTmuxTest::SetUp();
    // A skip or failure in the base SetUp only leaves that function, so it has to be asked about
    // here before the client is started.
    if (IsSkipped() || HasFatalFailure()) return;
    // Before the start, because the client takes its current date from the clock as it comes up.
    set_clock("2028-01-31", "09:00:00");
    start("/U Bo Lind");
    ASSERT_TRUE(session_->screen_shows("USER: Bo Lind")) << session_->screen();
  }
  // Columns 48..78 of a screen row.
  std::string panel_row(int row) {
    std::istringstream lines(session_->vpcctl("screen"));
    std::string line;
    for (int r = 0; r <= row && std::getline(lines, line); ++r) {}
    std::u32string wide;
    // Turns UTF-8 into one element per screen column, so that index 48 is column 48. A three-byte
    // frame character becomes one '?': i += 2 passes two of its bytes and the loop's own step the
    // third.
    for (std::size_t i = 0; i < line.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      if (c < 0x80) wide += c;
      else if ((c & 0xE0) == 0xC0) wide += U'?', ++i;
      else if ((c & 0xF0) == 0xE0) wide += U'?', i += 2;
      else wide += U'?', i += 3;
    }
    std::string out;
    for (std::size_t i = 48; i <= 78 && i < wide.size(); ++i) out += static_cast<char>(wide[i]);
    return out;
  }
  unsigned attribute_at(int column, int row) {
    std::istringstream lines(session_->vpcctl("screen --cells"));
    std::string line;
    for (int r = 0; r <= row && std::getline(lines, line); ++r) {}
    // A cell takes six characters, with the two hex digits of its attribute from the fourth on:
    // column 67 is read at 67 * 6 + 3 = 405.
    return static_cast<unsigned>(std::stoul(line.substr(static_cast<std::size_t>(column) * 6 + 3, 2), nullptr, 16));
  }
  // Polled, since a key is handled some time after it is sent. The title pads the month to nine
  // columns and the day to two, so the blanks in an expected text count: February and the 1st
  // stand three blanks apart.
  bool title_shows(const std::string& text) {
    return eventually([&] { return panel_row(2).find(text) != std::string::npos; });
  }
  void key(const std::string& name) { session_->vpcctl("key " + name); }
};

TEST_F(MrvCalendarTmuxTest, TheMainScreensCalendarFollowsTheDateKeys) {
  ASSERT_TRUE(title_shows("January   31, 2028")) << session_->screen();
  EXPECT_EQ(panel_row(4), "   26  27  28  29  30  31   1  ") << "the month begins on a Saturday";
  EXPECT_EQ(panel_row(9), "   30 [31]  1   2   3   4   5  ") << "in six rows, today bracketed";
  // Column 67 is 19 into the panel, the fifth day of its row. Row 7 holds 16 to 22, so this is the
  // 20th.
  EXPECT_EQ(attribute_at(67, 7), 0x1Cu) << "the holiday in the holiday colour";
  EXPECT_EQ(attribute_at(55, 9), 0x70u) << "today is the selected day";

  // A month on from January 31 there is no such day, so the step stops at the 29th.
  key("ctrl+right");
  EXPECT_TRUE(title_shows("February  29, 2028")) << "the leap year's last day";
  key("home");
  EXPECT_TRUE(title_shows("January   31, 2028"));
  key("right");
  EXPECT_TRUE(title_shows("February   1, 2028"));
  key("left");
  EXPECT_TRUE(title_shows("January   31, 2028"));
  key("ctrl+down");
  EXPECT_TRUE(title_shows("February   7, 2028"));
  key("ctrl+up");
  EXPECT_TRUE(title_shows("January   31, 2028"));
  key("ctrl+left");
  EXPECT_TRUE(title_shows("December  31, 2027"));

  // Typed days: 3 and 1 only where the month has a 31st, 2 and 9 in February 2028.
  key("home");
  key("ctrl+right");
  ASSERT_TRUE(title_shows("February  29, 2028"));
  // The 3 goes to the 3rd; 31 is no day of February, so the 1 leaves it there instead of moving to
  // the 1st.
  session_->keys("31");
  EXPECT_TRUE(title_shows("February   3, 2028"));
  session_->keys("29");
  EXPECT_TRUE(title_shows("February  29, 2028"));
  key("ctrl+right");
  ASSERT_TRUE(title_shows("March     29, 2028"));
  session_->keys("31");
  EXPECT_TRUE(title_shows("March     31, 2028"));

  // Ctrl-D with a typed date, then Right on the last installed day.
  key("ctrl+d");
  ASSERT_TRUE(session_->screen_shows("Enter Date:")) << session_->screen();
  session_->keys("'9/29/29' Enter");
  ASSERT_TRUE(title_shows("September 29, 2029")) << session_->screen();
  EXPECT_TRUE(gone("Enter Date:"));
  key("right");
  ASSERT_TRUE(session_->screen_shows("Sorry, moving beyond installed date range is not allowed.")) << session_->screen();
  session_->keys("Enter");
  EXPECT_TRUE(gone("Sorry, moving beyond"));
  EXPECT_TRUE(title_shows("September 29, 2029"));
}

TEST_F(MrvCalendarTmuxTest, OverMidnightTheBracketsMoveToTheNewToday) {
  session_->vpcctl("clock date 2028-02-14");
  key("home");
  ASSERT_TRUE(title_shows("February  14, 2028")) << session_->screen();
  // The 14th and 15th share row 6 in February 2028, which runs from 13 to 19, so one row shows the
  // brackets leave one day and reach the other.
  ASSERT_TRUE(eventually([&] { return panel_row(6).find("[14]") != std::string::npos; })) << panel_row(6);
  session_->vpcctl("clock set 23:59:58");
  // No key is sent here, so the redraw has to come from the idle loop. Ten seconds cover the two
  // left until midnight and the redraw.
  EXPECT_TRUE(eventually([&] { return panel_row(6).find("[15]") != std::string::npos; }, std::chrono::seconds(10)))
      << panel_row(6);
  EXPECT_EQ(panel_row(6).find("[14]"), std::string::npos);
  EXPECT_TRUE(title_shows("February  14, 2028")) << "the current date stays";
}

// The personal views from the appointments menu: the daily view with the day's meeting, F3 the month, F3 the
// week's graph, Esc back at the menu.
class MrvViewsTmuxTest : public MrvTmuxTest {
 protected:
  void prepare() override {
    ASSERT_TRUE(tool("init", "--range-start 2027-01"));
    ASSERT_TRUE(tool("adduser", "'Bo Lind' --number 1"));
    ASSERT_TRUE(tool("save", "--owner 1 --date 2028-01-31 --time 09:00 --quarters 4 --text 'Budget round'"));
  }
  void key(const std::string& name) { session_->vpcctl("key " + name); }
};

TEST_F(MrvViewsTmuxTest, F3StepsThroughTheDailyAndMonthlyViewsAndTheWeek) {
  // The clock stands on the meeting's date, so the menu's preview and the views open on the day
  // that has it.
  set_clock("2028-01-31", "08:00:00");
  start("/U Bo Lind");
  ASSERT_TRUE(session_->screen_shows("USER: Bo Lind")) << session_->screen();
  key("a");
  ASSERT_TRUE(session_->screen_shows("Personal Views")) << session_->screen();
  // The menu's preview lists the day: the menu waits for its next key.
  ASSERT_TRUE(session_->screen_shows("Budget round")) << session_->screen();
  key("p");
  ASSERT_TRUE(session_->screen_shows("Personal DAILY View")) << session_->screen();
  EXPECT_TRUE(session_->screen_shows("Budget round")) << session_->screen();
  // One blank before the day: the calendar panel's title has three there, so that title does not
  // match this text.
  EXPECT_TRUE(session_->screen_shows("January 31, 2028")) << session_->screen();
  key("f3");
  ASSERT_TRUE(session_->screen_shows("Personal MONTHLY View")) << session_->screen();
  EXPECT_TRUE(session_->screen_shows("[31]")) << session_->screen();
  key("f3");
  ASSERT_TRUE(session_->screen_shows("Group Appointment Graph")) << session_->screen();
  EXPECT_TRUE(session_->screen_shows("Bo Lind")) << session_->screen();
  // One Esc is enough: F3 put each view in the place of the one before, so the way back leads
  // straight to the appointments menu.
  session_->keys("Escape");
  EXPECT_TRUE(gone("Group Appointment Graph")) << session_->screen();
  EXPECT_TRUE(session_->screen_shows("Suggest Time")) << session_->screen();
}

}  // namespace
