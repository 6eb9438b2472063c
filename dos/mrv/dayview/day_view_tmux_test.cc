// End to end: the client in a real terminal (tmux, 80x25) under vpchost on the demo data, the clock on the
// Monday of the demo's week (the day of its weekly planning with guests). The lower half of the screen is
// compared with small expected files (screens/), whose {MON} .. {FRI} stand for the week's dates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <iostream>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dos/mrv/testing/terminal_fixture.h"

namespace {

using mrv::testing::eventually;

// "2026-12-21" and a day offset, written by a strftime format: "%m/%d/%y" as the client shows it, "12/21/26".
std::string offset_date(const std::string& iso, int offset, const char* format = "%m/%d/%y") {
  std::tm t{};
  t.tm_year = std::stoi(iso.substr(0, 4)) - 1900;
  t.tm_mon = std::stoi(iso.substr(5, 2)) - 1;
  t.tm_mday = std::stoi(iso.substr(8, 2)) + offset;
  t.tm_hour = 12;
  std::mktime(&t);
  char text[16];
  std::strftime(text, sizeof text, format, &t);
  return text;
}

class DayViewTmuxTest : public mrv::dos::mrv_client::testing::TerminalTest {
 protected:
  DayViewTmuxTest() : TerminalTest("DEMO") {}
  void prepare() override {
    const std::string out = demo();
    const auto at = out.find("\"week\":\"");
    ASSERT_NE(at, std::string::npos) << out;
    monday_ = out.substr(at + 8, 10);
    const auto today_at = out.find("\"today\":\"");
    ASSERT_NE(today_at, std::string::npos) << out;
    demo_today_ = out.substr(today_at + 9, 10);
  }
  void SetUp() override {
    TerminalTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    set_clock(monday_, "09:30:00");
    start("/U Anna Berg");
    ASSERT_TRUE(session_->screen_shows("USER: Anna Berg")) << session_->screen();
    // The demo's invitations are new to Anna: the review at log-on lists them first, and Esc leaves it.
    ASSERT_TRUE(eventually([&] { return rows(13, 13).find("UNCONFIRMED") != std::string::npos; }))
        << session_->screen();
    session_->keys("Escape");
    ASSERT_TRUE(eventually([&] { return rows(13, 13).find("UNCONFIRMED") == std::string::npos; }))
        << session_->screen();
  }

  // The expected rows with the week's dates put in.
  std::string expected(const std::string& name) {
    std::ifstream in(std::string(DAYVIEW_SCREENS) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const char* days[] = {"{MON}", "{TUE}", "{WED}", "{THU}", "{FRI}"};
    for (int d = 0; d < 5; ++d)
      for (std::size_t p; (p = s.find(days[d])) != std::string::npos;) s.replace(p, 5, offset_date(monday_, d));
    char today[16];
    const std::time_t now = std::time(nullptr);
    std::strftime(today, sizeof today, "%m/%d/%y", std::localtime(&now));
    for (std::size_t p; (p = s.find("{TODAY}")) != std::string::npos;) s.replace(p, 7, today);
    return s;
  }
  bool shows_rows(int from, int to, const std::string& want) {
    return eventually([&] { return rows(from, to) == want; });
  }
  bool status_is(const std::string& text) {
    return eventually([&] { return rows(11, 11).find(text) != std::string::npos; });
  }

  // The rows that hold entries, without those of the demo's own day (its "today" and the holiday after it):
  // where that day falls in the week depends on the date the test runs.
  static std::vector<std::string> week_entries(const std::string& text) {
    static const char* const demo_day[] = {"Design review", "Customer visit", "Lunch with the suppliers",
                                           "Quarterly figures", "Founders day", "The minutes of the planning",
                                           "Team briefing", "Offsite lunch", "Partner call (imported)",
                                           "Check the offer figures"};
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      bool skip = std::none_of(line.begin(), line.end(), [](unsigned char c) { return std::isalnum(c); });
      for (const char* d : demo_day) skip = skip || line.find(d) != std::string::npos;
      if (!skip) out.push_back(line);
    }
    return out;
  }
  // Whether every row holds an entry: no line without a letter or digit but the heading's rule.
  static bool rows_full(const std::string& text) {
    std::istringstream in(text);
    int blank = 0;
    for (std::string line; std::getline(in, line);)
      blank += std::none_of(line.begin(), line.end(), [](unsigned char c) { return std::isalnum(c); });
    return blank <= 1;
  }
  // The week's entries in order; when the demo's day comes early in the week its entries fill the rows, and the
  // week's last entries lie below them.
  bool shows_week(int from, int to, const std::string& want) {
    const std::vector<std::string> wanted = week_entries(want);
    return eventually([&] {
      const std::string shown = rows(from, to);
      const std::vector<std::string> got = week_entries(shown);
      if (got == wanted) return true;
      return rows_full(shown) && got.size() < wanted.size() && std::equal(got.begin(), got.end(), wanted.begin());
    });
  }
  // Whether the demo's day lies after the week's first three days, whose rows the status line is walked over.
  bool demo_day_after_walk() const { return demo_today_ > offset_date(monday_, 2, "%Y-%m-%d"); }

  std::string monday_, demo_today_;
};

TEST_F(DayViewTmuxTest, ThePreviewsFollowTheBarAndTheDayViewWalksTheWeek) {
  EXPECT_TRUE(shows_week(13, 23, expected("appointments.txt"))) << rows(13, 23);
  // The demo's other task is dated the day before it was made, so only the week's own task is compared.
  session_->keys("Down");
  const std::string tasks = expected("tasks.txt");
  const std::string heading = tasks.substr(0, tasks.find('\n', tasks.find('\n') + 1) + 1);
  EXPECT_TRUE(shows_rows(13, 14, heading)) << rows(13, 14);
  // The heading is written before the rows: wait for the row, not only the heading.
  EXPECT_TRUE(eventually([&] { return rows(15, 23).find(tasks.substr(heading.size())) != std::string::npos; }))
      << rows(15, 23);
  session_->keys("Down");
  EXPECT_TRUE(shows_week(13, 23, expected("enotes.txt"))) << rows(13, 23);
  session_->keys("Up Up Enter");
  ASSERT_TRUE(session_->screen_shows("Create/Modify"));
  EXPECT_TRUE(shows_week(13, 23, expected("appointments.txt"))) << rows(13, 23);
  session_->keys("Enter");
  if (demo_day_after_walk()) {
    EXPECT_TRUE(status_is(" Status: Press <F8> for People/RSVP , <F9> Resources")) << rows(11, 11);
    session_->keys("Down");
    EXPECT_TRUE(status_is(" Status:  - Press <Y/N> to RSVP")) << rows(11, 11);
    session_->keys("Down");
    EXPECT_TRUE(status_is(" Status:  - Conflict")) << rows(11, 11);
    session_->keys("Up Up");
    EXPECT_TRUE(status_is(" Status: Press <F8> for People/RSVP")) << rows(11, 11);
  } else {
    std::cout << "the demo's day is among the week's first days: the status walk is left out today\n";
  }
  session_->keys("Right");
  EXPECT_TRUE(eventually([&] {
    const std::vector<std::string> week = week_entries(rows(15, 23));
    return !week.empty() && week.front().find("Budget review") != std::string::npos;
  })) << rows(15, 23);
  session_->keys("Left");
  EXPECT_TRUE(shows_week(13, 23, expected("appointments.txt"))) << rows(13, 23);
  // Ctrl-D asks a date and a typed day number takes a day of the month: the list follows both.
  session_->keys("C-d");
  ASSERT_TRUE(session_->screen_shows(" Enter Date: ")) << session_->screen();
  session_->keys("'" + offset_date(monday_, 1) + "' Enter");
  EXPECT_TRUE(eventually([&] {
    const std::vector<std::string> week = week_entries(rows(15, 23));
    return !week.empty() && week.front().find("Budget review") != std::string::npos;
  })) << rows(15, 23);
  if (offset_date(monday_, 1, "%Y-%m-%d").substr(5, 2) == monday_.substr(5, 2)) {
    session_->keys("'" + std::to_string(std::stoi(monday_.substr(8, 2))) + "'");
  } else {
    session_->keys("Left");
  }
  EXPECT_TRUE(shows_week(13, 23, expected("appointments.txt"))) << rows(13, 23);
  session_->keys("F7");
  EXPECT_TRUE(shows_rows(13, 23, expected("details.txt"))) << rows(13, 23);
  EXPECT_TRUE(session_->screen_shows("Press Anykey to continue"));
  session_->keys("Escape");
  EXPECT_TRUE(shows_week(13, 23, expected("appointments.txt"))) << rows(13, 23);
  // Escapes too close together reach the program as one Alt-Escape, so each comes after a pause.
  for (int i = 0; i < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    session_->keys("Escape");
  }
  EXPECT_TRUE(eventually([&] { return session_->screen().find("APPOINTMENTS") == std::string::npos; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  session_->keys("Escape");
  EXPECT_TRUE(session_->screen_shows("To Exit")) << session_->screen();
  session_->keys("Enter");
  EXPECT_TRUE(session_->screen_shows("C:\\>"));
}

TEST_F(DayViewTmuxTest, F6OnTheMainMenuShowsTheNewEntriesAgainAsAtStart) {
  // The invitations left unanswered at log-on are still new.
  ASSERT_TRUE(session_->screen_shows("MAIN MENU")) << session_->screen();
  session_->keys("F6");
  EXPECT_TRUE(eventually([&] { return rows(13, 13).find("UNCONFIRMED") != std::string::npos; })) << session_->screen();
  session_->keys("Escape");
  EXPECT_TRUE(eventually([&] { return rows(13, 13).find("UNCONFIRMED") == std::string::npos; })) << session_->screen();
  EXPECT_TRUE(session_->screen_shows("MAIN MENU")) << session_->screen();
}

}  // namespace
