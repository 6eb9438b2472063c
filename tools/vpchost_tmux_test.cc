// End to end: vpchost in a real terminal (tmux, 80x25), the demo program drawn and typed at, a killed demo,
// and the clock rolling over midnight, seen through tmux and vpcctl as a person would.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/tmux_session.h"

namespace {

using mrv::testing::eventually;
using mrv::testing::TmuxSession;
using namespace std::chrono_literals;

class VpchostTmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    session_.emplace(MRV_VPC_PROGRAM_DIR);
  }

  std::string screen(bool escapes = false) { return session_->screen(escapes); }
  bool screen_shows(const std::string& text) { return session_->screen_shows(text); }
  void keys(const std::string& k) { session_->keys(k); }
  std::string vpcctl(const std::string& args) { return session_->vpcctl(args); }

  std::optional<TmuxSession> session_;
};

TEST_F(VpchostTmuxTest, DemoShowsGlyphsAndColoursTakesKeysAndAKilledDemoGivesThePromptBack) {
  ASSERT_TRUE(screen_shows("C:\\>"));
  keys("vpcdemo Enter");
  ASSERT_TRUE(screen_shows("Marovane virtual PC"));
  std::string text = screen();
  for (const char* glyphs : {"╔════", "┌────", "☺☻♥♦♣♠", "░▒▓│┤╡", "αßΓπΣσµτΦΘΩδ∞φε∩", "▄▄▄▄▄▄"}) {
    EXPECT_NE(text.find(glyphs), std::string::npos) << glyphs;
  }
  // Row of background 1: blue behind every foreground, bright yellow for 1E; row 9 blinks.
  std::string colours = screen(true);
  EXPECT_NE(colours.find("\x1b[44m 10"), std::string::npos);
  EXPECT_NE(colours.find("\x1b[93m 1E"), std::string::npos);
  EXPECT_NE(colours.find("\x1b[5m\x1b[30m\x1b[44m 90"), std::string::npos);
  keys("b");
  ASSERT_TRUE(eventually([&] { return screen(true).find("\x1b[30m\x1b[104m 90") != std::string::npos; }));

  keys("F12");
  EXPECT_TRUE(screen_shows("key 8600"));
  keys("C-Up");
  EXPECT_TRUE(screen_shows("key 8DE0"));
  vpcctl("key ctrl+shift+n");
  EXPECT_TRUE(screen_shows("key 310E"));
  vpcctl("scan 3B");
  EXPECT_TRUE(screen_shows("key 3B00"));

  std::string processes = vpcctl("processes");
  std::size_t at = processes.find(" running VPCDEMO");
  ASSERT_NE(at, std::string::npos) << processes;
  std::size_t line = processes.rfind('\n', at) + 1;
  int pid = std::atoi(processes.c_str() + processes.find("pid ", line) + 4);
  ASSERT_GT(pid, 0);
  kill(pid, SIGKILL);
  EXPECT_TRUE(eventually([&] {
    std::string s = screen();
    return s.find("C:\\>") != std::string::npos && s.find("Marovane") == std::string::npos;
  }));
  EXPECT_TRUE(eventually([&] { return vpcctl("processes").find("VPCDEMO") == std::string::npos; }));
  keys("exit Enter");
  EXPECT_TRUE(eventually([&] { return session_->tmux("list-sessions").empty(); }));
  EXPECT_TRUE(eventually([&] { return vpcctl("bda").empty(); })) << "the session is gone";
}

TEST_F(VpchostTmuxTest, ClockSetTo235958RollsTheTickCountOverMidnight) {
  ASSERT_TRUE(screen_shows("C:\\>"));
  std::string before = vpcctl("bda");
  ASSERT_NE(before.find("midnight 0"), std::string::npos) << before;
  vpcctl("clock set 23:59:58");
  vpcctl("clock speed 10");
  std::string after;
  EXPECT_TRUE(eventually(
      [&] {
        after = vpcctl("bda");
        return after.find("midnight 1") != std::string::npos;
      },
      6000ms))
      << after;
  EXPECT_NE(after.find("time 00:00:"), std::string::npos) << after;
}

}  // namespace
