// End to end: vpchost in a real terminal (tmux, 80x25), the demo program drawn and typed at, a killed demo,
// and the clock rolling over midnight, seen through tmux and vpcctl as a person would.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}

template <typename Predicate>
bool eventually(Predicate p, std::chrono::milliseconds limit = 10000ms) {
  auto give_up = std::chrono::steady_clock::now() + limit;
  while (!p()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

class VpchostTmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (run("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    name_ = "tm" + std::to_string(getpid());
    dir_ = std::filesystem::temp_directory_path() / name_;
    std::filesystem::create_directories(dir_);
    tmux_ = "tmux -L " + name_ + " -f /dev/null ";
    std::string host = std::string(MRV_VPC_PROGRAM_DIR) + "/vpchost --session " + name_ +
                       " --drive C=" + dir_.string() + " --drive T=" + MRV_VPC_PROGRAM_DIR + " --env 'PATH=T:\\'";
    run(tmux_ + "new-session -d -x 80 -y 25 \"" + host + "\"");
    started_ = true;
  }

  void TearDown() override {
    if (!started_) return;
    run(tmux_ + "kill-server 2>/dev/null");
    std::filesystem::remove_all(dir_);
  }

  std::string screen(bool escapes = false) { return run(tmux_ + "capture-pane -p" + (escapes ? " -e" : "")); }
  bool screen_shows(const std::string& text) {
    return eventually([&] { return screen().find(text) != std::string::npos; });
  }
  void keys(const std::string& k) { run(tmux_ + "send-keys " + k); }
  std::string vpcctl(const std::string& args) {
    return run(std::string(MRV_VPC_PROGRAM_DIR) + "/vpcctl " + name_ + " " + args + " 2>/dev/null");
  }

  std::string name_;
  std::filesystem::path dir_;
  std::string tmux_;
  bool started_ = false;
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
  EXPECT_TRUE(eventually([&] { return run(tmux_ + "list-sessions 2>/dev/null").empty(); }));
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
