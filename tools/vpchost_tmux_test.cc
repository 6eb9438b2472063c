// End to end: vpchost in a real terminal (tmux, 80x25), the demo program drawn and typed at, a killed demo,
// and the clock rolling over midnight, seen through tmux and vpcctl as a person would.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/tmux_test.h"

namespace {

using mrv::testing::eventually;
using namespace std::chrono_literals;

class VpchostTmuxTest : public mrv::testing::TmuxTest {
 protected:
  std::string screen(bool escapes = false) { return session_->screen(escapes); }
  bool screen_shows(const std::string& text) { return session_->screen_shows(text); }
  void keys(const std::string& k) { session_->keys(k); }
  std::string vpcctl(const std::string& args) { return session_->vpcctl(args); }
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
  EXPECT_TRUE(back_at_prompt());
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

TEST_F(VpchostTmuxTest, TerminalTooSmallShowsANoticeAndGrowingItBackRedrawsTheScreen) {
  ASSERT_TRUE(screen_shows("C:\\>"));
  keys("vpcdemo Enter");
  ASSERT_TRUE(screen_shows("Marovane virtual PC"));
  session_->tmux("resize-window -x 60 -y 20");
  EXPECT_TRUE(eventually([&] {
    return screen().rfind("The PC's screen needs 80x25; this terminal is 60x20.", 0) == 0;
  })) << screen();
  EXPECT_EQ(screen().find("Marovane"), std::string::npos) << "not clipped, not shown";
  session_->tmux("resize-window -x 80 -y 25");
  EXPECT_TRUE(screen_shows("Marovane virtual PC"));
  EXPECT_TRUE(screen_shows("Ins insert or overwrite"));
  keys("Escape");
}

// The cursor's shape reaches the terminal: the demo's overwrite cursor is an underline, Ins makes it a block.
TEST_F(VpchostTmuxTest, InsertAndOverwriteCursorsDifferInTheTerminalStream) {
  ASSERT_TRUE(screen_shows("C:\\>"));
  std::filesystem::path stream = session_->directory() / "stream.out";
  session_->tmux("pipe-pane -O 'cat >> " + stream.string() + "'");
  keys("vpcdemo Enter");
  ASSERT_TRUE(screen_shows("Ins insert or overwrite"));
  keys("IC");
  ASSERT_TRUE(screen_shows("key 52E0 shift 80")) << "insert on";
  keys("IC");
  ASSERT_TRUE(screen_shows("key 52E0 shift 00  key 52E0 shift 80")) << "and off again";
  auto shapes = [&] {
    std::ifstream in(stream);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string out;
    for (std::size_t at = text.find(" q"); at != std::string::npos; at = text.find(" q", at + 1)) {
      if (at >= 3 && text.compare(at - 3, 2, "\x1b[") == 0) out += text[at - 1];
    }
    return out;
  };
  // The prompt's underline was sent before the stream was caught; the demo keeps it until Ins.
  EXPECT_TRUE(eventually([&] { return shapes() == "13"; })) << "a block (1), then an underline (3): " << shapes();
  keys("Escape");
}

// Through the terminal, with tmux passing extended keys: what interrupt 9 sees of keys that make no BIOS
// word, and of a Shift key pressed and released alone (as a terminal speaking the kitty protocol reports it).
class ExtendedKeysTmuxTest : public mrv::testing::TmuxTest {
 protected:
  ExtendedKeysTmuxTest() : TmuxTest(true) {}
  // Runs the probe that shows what reaches interrupt 9, until its hook is in.
  void start_scans(int count) {
    session_->keys("'vpcprobe SCANS " + std::to_string(count) + "' Enter");
    ASSERT_TRUE(eventually([&] {
      std::string t = session_->vpcctl("transcript");
      return t.size() >= 9 && t.compare(t.size() - 9, 9, "scanning\n") == 0;
    }));
  }
  // The probe's lines of what reached interrupt 9, once it has seen `count` bytes and ended.
  std::string scans(int count) {
    std::string start = "vpcprobe SCANS " + std::to_string(count) + "\nscanning";
    std::string t;
    eventually([&] {
      t = session_->vpcctl("transcript");
      std::size_t at = t.rfind(start);
      return at != std::string::npos && t.find("C:\\>", at) != std::string::npos;
    });
    std::size_t at = t.rfind(start);
    return at == std::string::npos ? t : t.substr(at + start.size() + 1);
  }
};

TEST_F(ExtendedKeysTmuxTest, CtrlDigitAndShiftAloneReachInterrupt9WithTheShiftBytesKeptPerKey) {
  start_scans(4);
  session_->keys("C-1");
  EXPECT_EQ(scans(4),
            "60=1D 17=00 18=00\n"  // Ctrl down
            "60=02 17=04 18=01\n"  // 1, with Ctrl held: no BIOS word, but interrupt 9 sees it
            "60=82 17=04 18=01\n"
            "60=9D 17=04 18=01\n"  // Ctrl up
            "C:\\>");
  EXPECT_NE(session_->vpcctl("bda").find("kbd_flags 00 kbd_head"), std::string::npos) << "no word stored";

  start_scans(4);
  session_->bytes("\x1b[57441;2u");  // left Shift pressed
  EXPECT_TRUE(eventually([&] { return session_->vpcctl("bda").find("kbd_flags 02 ") != std::string::npos; }))
      << "held down, the shift byte says so";
  session_->bytes("\x1b[57441;1:3u");  // and released
  session_->keys("x");
  EXPECT_EQ(scans(4),
            "60=2A 17=00 18=00\n"
            "60=AA 17=02 18=00\n"  // the shift byte set while it was down, cleared by its release
            "60=2D 17=00 18=00\n"
            "60=AD 17=00 18=00\n"
            "C:\\>x");
}

TEST_F(ExtendedKeysTmuxTest, SpaceAndShiftSpaceDifferInTheShiftByteAtInterrupt9) {
  start_scans(6);
  session_->keys("Space S-Space");
  EXPECT_EQ(scans(6),
            "60=39 17=00 18=00\n"
            "60=B9 17=00 18=00\n"
            "60=2A 17=00 18=00\n"
            "60=39 17=02 18=00\n"
            "60=B9 17=02 18=00\n"
            "60=AA 17=02 18=00\n"
            "C:\\>  ");  // both reach the prompt as spaces
}

}  // namespace
