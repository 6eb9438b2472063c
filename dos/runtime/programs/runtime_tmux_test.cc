// End to end: programs of the run-time library in a real terminal (tmux, 80x25) under vpchost, seen through
// tmux and vpcctl as a person would: marked-up text, frames and a restored window, a program that stays
// resident with its kept memory and PSP marks, a resident's hot key popping up over a running clock, and the
// notifier link's client run by a resident's hot key.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tmux_test.h"

namespace {

using mrv::testing::eventually;

class RuntimeTmuxTest : public mrv::testing::TmuxTest {
 protected:
  // The PSP of a program from the process table; 0 when it is not there.
  unsigned psp_of(const std::string& name, const std::string& state) {
    std::istringstream lines(session_->vpcctl("processes"));
    for (std::string line; std::getline(lines, line);) {
      if (line.find(" " + state + " " + name) == std::string::npos) continue;
      return static_cast<unsigned>(std::strtoul(line.c_str() + 4, nullptr, 16));
    }
    return 0;
  }
  // The Linux process of a program from the process table; 0 when it is not there.
  int pid_of(const std::string& name) {
    std::istringstream lines(session_->vpcctl("processes"));
    for (std::string line; std::getline(lines, line);) {
      std::size_t at = line.find(" pid ");
      if (line.find(" " + name + " ") == std::string::npos || at == std::string::npos) continue;
      return std::atoi(line.c_str() + at + 5);
    }
    return 0;
  }
  // A resident pop-up and the clock under it, the clock showing 12:00:00.
  void start_popup_and_clock() {
    session_->keys("rtpopup Enter");
    ASSERT_TRUE(eventually([&] { return psp_of("RTPOPUP", "resident") != 0; }));
    session_->vpcctl("clock set 12:00:00");
    session_->vpcctl("clock speed 0.001");
    session_->keys("rtclock Enter");
    ASSERT_TRUE(session_->screen_shows("│ 12:00:00 │"));
  }
  // Typed keys reach the prompt (its echo is in the session's transcript; where on the screen depends on
  // the cursor a pop-up put back).
  bool prompt_takes_keys() {
    session_->keys("echo-typed");
    return eventually([&] {
      std::string t = session_->vpcctl("transcript");
      return t.size() >= 14 && t.compare(t.size() - 14, 14, "C:\\>echo-typed") == 0;
    });
  }

  // The memory chain's line of the block whose control block is at `mcb`.
  std::string memory_line(unsigned mcb) {
    char start[8];
    std::snprintf(start, sizeof start, "%04X ", mcb);
    std::istringstream lines(session_->vpcctl("memory"));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind(start, 0) == 0) return line;
    }
    return "";
  }
  // Bytes of memory through vpcctl dump.
  std::vector<unsigned> dump(unsigned segment, unsigned length) {
    char args[32];
    std::snprintf(args, sizeof args, "dump %04X:0 %X", segment, length);
    std::vector<unsigned> bytes;
    std::istringstream lines(session_->vpcctl(args));
    for (std::string line; std::getline(lines, line);) {
      std::istringstream hex(line.substr(10, 48));
      for (std::string b; hex >> b;) bytes.push_back(static_cast<unsigned>(std::strtoul(b.c_str(), nullptr, 16)));
    }
    return bytes;
  }
};

// A program's own block as the memory chain shows it.
std::string block_line(unsigned psp, unsigned paragraphs, const char* name) {
  char line[64];
  std::snprintf(line, sizeof line, "%04X M owner %04X size %04X %s", psp - 1, psp, paragraphs, name);
  return line;
}

bool has(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

std::vector<std::string> split_lines(const std::string& screen) {
  std::vector<std::string> rows;
  std::istringstream in(screen);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

std::string lines(const std::vector<std::string>& rows) {
  std::string out;
  for (const std::string& r : rows) out += r + "\n";
  return out;
}

TEST_F(RuntimeTmuxTest, ScreenProgramDrawsMarkupAndFramesRestoresAWindowAndStaysResidentWithItsKeptMemory) {
  session_->keys("rtscreen Enter");
  ASSERT_TRUE(session_->screen_shows("Keys: overwrite"));
  std::vector<std::string> rows(25);
  rows[1] = "   Marked-up text   green and red";
  rows[2] = "  <><><><><>";
  rows[3] = "  rule ---------|";
  rows[4] = "  [field]";
  rows[5] = "  " + std::string(31, '=');
  rows[6] = "  positions 2,4 9,4";
  rows[8] = "  ┌────────┐  ╔════════╗  ▄▄▄▄▄▄▄▄▄▄  ██████████  ▄▄▄▄▄▄▄▄▄▄  █▀▀▀▀▀▀▀▀█";
  rows[9] = "  │ style 0│  ║ style 1║  █ style 2█  ▀ style 3▄  █ style 4█  █ style 5█";
  rows[10] = "  │        │  ║        ║  █        █  ▀        ▄  █        █  █        █";
  rows[11] = "  └────────┘  ╚════════╝  ▀▀▀▀▀▀▀▀▀▀  ██████████  █▄▄▄▄▄▄▄▄█  ▀▀▀▀▀▀▀▀▀▀";
  rows[23] = "  Keys: overwrite, restore, stay resident";
  const std::string drawn = lines(rows);
  // The host draws frames while the program writes, so a frame may show a mix; the next one is whole.
  EXPECT_TRUE(eventually([&] { return session_->screen() == drawn; })) << session_->screen();
  std::string colours = session_->screen(true);
  EXPECT_NE(colours.find("\x1b[97m\x1b[44m Marked-up text "), std::string::npos) << "palette entry 1: 1Fh";
  EXPECT_NE(colours.find("\x1b[92mgreen"), std::string::npos) << "palette entry 3: 0Ah";
  EXPECT_NE(colours.find("\x1b[93m\x1b[41mred"), std::string::npos) << "palette entry 2: 4Eh";

  const std::string hashes(30, '#');
  std::vector<std::string> over = rows;
  over[1] = "   Marked-up text   " + hashes;
  over[2] = "  <><><><><>        " + hashes;
  over[3] = "  rule ---------|   " + hashes;
  over[4] = "  [field]           " + hashes;
  over[5] = "  " + std::string(18, '=') + hashes;
  over[6] = "  positions 2,4 9,4 " + hashes;
  over[7] = std::string(20, ' ') + hashes;
  over[8] = "  ┌────────┐  ╔═════" + hashes + "▄▄▄▄▄▄▄▄▄▄  █▀▀▀▀▀▀▀▀█";
  over[9] = "  │ style 0│  ║ styl" + hashes + "█ style 4█  █ style 5█";
  session_->keys("x");
  EXPECT_TRUE(eventually([&] { return session_->screen() == lines(over); })) << session_->screen();
  session_->keys("x");
  EXPECT_TRUE(eventually([&] { return session_->screen() == drawn; })) << session_->screen();

  session_->keys("x");
  unsigned psp = 0;
  ASSERT_TRUE(eventually([&] { return (psp = psp_of("RTSCREEN", "resident")) != 0; }));
  EXPECT_TRUE(session_->screen_shows("C:\\>"));
  // Kept: the PSP and the header (12h paragraphs), then the library's resident words, data-group offsets
  // 100h to 130h, moved down behind the header (3 paragraphs).
  EXPECT_EQ(memory_line(psp - 1), block_line(psp, 0x15, "RTSCREEN"));

  std::vector<unsigned> p = dump(psp, 0x140);
  ASSERT_EQ(p.size(), 0x140u);
  std::string banner;
  for (unsigned i = 0x5C; p[i] != 0; ++i) banner += static_cast<char>(p[i]);
  EXPECT_EQ(banner, "Hexaloom run-time library 1992");
  EXPECT_EQ((std::vector<unsigned>(p.begin() + 0x7D, p.begin() + 0x80)), (std::vector<unsigned>{0xB0, 0x03, 0xCF}));
  EXPECT_EQ((std::vector<unsigned>(p.begin() + 0x100, p.begin() + 0x108)),
            (std::vector<unsigned>{'R', 'T', 'Q', 'O', 'V', 'I', 0xFF, 0x00}));
  EXPECT_EQ(p[0x10A] | p[0x10B] << 8, psp + 2) << "the data group's segment once resident";
  EXPECT_EQ(p[0x10C] | p[0x10D] << 8, psp + 8) << "the hot-key table's segment";
  EXPECT_EQ(p[0x112], 0u) << "the state byte of a resident";
  // The signature block, at data-group offset 100h of the data group's new segment.
  EXPECT_EQ((std::vector<unsigned>(p.begin() + 0x120, p.begin() + 0x12E)),
            (std::vector<unsigned>{0x0C, 0, 'Q', 'O', 'V', 'I', 0xFF, 0, 0, 1, 0, 2, 0, 0}));
  unsigned environment = p[0x2C] | p[0x2D] << 8;
  EXPECT_NE(memory_line(environment - 1).find("owner 0000"), std::string::npos) << "the normal end freed it";
}

TEST_F(RuntimeTmuxTest, ResidentsHotKeyPopsABoxOverARunningClockHoldsItAndGivesTheAreaBack) {
  session_->keys("rtpopup Enter");
  ASSERT_TRUE(session_->screen_shows("RTPOPUP is resident"));
  unsigned popup = 0;
  ASSERT_TRUE(eventually([&] { return (popup = psp_of("RTPOPUP", "resident")) != 0; }));
  // PSP and header, then data-group offsets 100h to 530h: the library's words and the pop-up stack.
  EXPECT_EQ(memory_line(popup - 1), block_line(popup, 0x55, "RTPOPUP"));

  session_->vpcctl("clock set 12:00:00");
  session_->vpcctl("clock speed 0.001");  // a second lasts a quarter of an hour: the clock shows what is set
  session_->keys("rtclock Enter");
  std::string before;
  ASSERT_TRUE(eventually([&] {
    before = session_->screen();
    return has(before, "RTCLOCK: the time below runs") && has(before, "┌──────────┐") && has(before, "│ 12:00:00 │") &&
           has(before, "└──────────┘");
  })) << before;

  session_->vpcctl("key ctrl+shift+n");
  std::string frame;
  for (int i = 0; i < 30; ++i) frame += "═";
  std::vector<std::string> rows = split_lines(before);
  rows[8] = std::string(24, ' ') + "╔" + frame + "╗";
  rows[9] = std::string(24, ' ') + "║" + std::string(30, ' ') + "║";
  rows[10] = std::string(24, ' ') + "║  Pop-up: Esc closes it       ║";
  rows[11] = rows[9];
  rows[12] = std::string(24, ' ') + "╚" + frame + "╝";
  const std::string popped = lines(rows);
  ASSERT_TRUE(eventually([&] { return session_->screen() == popped; })) << session_->screen();
  EXPECT_FALSE(has(popped, "12:00:00")) << "the box lies over the clock";
  EXPECT_NE(session_->vpcctl("processes").find("running held RTCLOCK"), std::string::npos);
  session_->vpcctl("clock set 12:00:05");
  EXPECT_NE(session_->vpcctl("bda").find("time 12:00:05"), std::string::npos);
  EXPECT_EQ(session_->screen(), popped) << "the held clock does not draw";

  session_->vpcctl("key esc");
  // The area under the box comes back as it was, and the clock runs on.
  std::string after;
  EXPECT_TRUE(eventually([&] {
    after = session_->screen();
    std::size_t at = after.find("12:00:05");
    if (at == std::string::npos) return false;
    after.replace(at, 8, "12:00:00");
    return after == before;
  })) << after;
  EXPECT_EQ(session_->vpcctl("processes").find("held"), std::string::npos);

  session_->vpcctl("key ctrl+shift+d");
  EXPECT_TRUE(session_->screen_shows("pending 0620")) << "a hot key without a callback reaches its program";
  session_->vpcctl("key ctrl+shift+n");
  EXPECT_TRUE(session_->screen_shows("Pop-up: Esc closes it")) << "the resident pops up again";
  session_->vpcctl("key esc");
  EXPECT_TRUE(gone("Pop-up"));
  session_->vpcctl("key esc");
  EXPECT_TRUE(eventually([&] { return psp_of("RTCLOCK", "running") == 0; }));
  EXPECT_TRUE(session_->screen_shows("C:\\>"));
}

// The keyboard chain survives a resident that dies beneath a running program: the program's exit puts back
// no dead handler, and a new resident at the same place hooks cleanly.
TEST_F(RuntimeTmuxTest, F12RunsTheLinkClientOverARunningProgramWhichReadsTheNotifierAndGivesEverythingBack) {
  session_->keys("rtlink Enter");
  ASSERT_TRUE(session_->screen_shows("RTLINK is resident"));
  unsigned resident = 0;
  ASSERT_TRUE(eventually([&] { return (resident = psp_of("RTLINK", "resident")) != 0; }));
  session_->vpcctl("clock set 12:00:00");
  session_->vpcctl("clock speed 0.001");
  session_->keys("rtclock Enter");
  ASSERT_TRUE(session_->screen_shows("│ 12:00:00 │"));
  const std::string prompt = session_->screen();

  session_->vpcctl("key f12");
  std::string screen;
  ASSERT_TRUE(eventually([&] {
    screen = session_->screen();
    return has(screen, "Link data <C:\\DATA\\> cut 00") &&
           has(screen, "Link flags 0084 request 0004 stack empty");
  })) << screen << session_->vpcctl("processes");
  session_->vpcctl("key esc");
  ASSERT_TRUE(eventually([&] { return session_->screen() == prompt; })) << session_->screen();
  // The user's part of the path is whole again in the resident's memory.
  const std::vector<unsigned> memory = dump(resident, 0x800);
  const std::string text(memory.begin(), memory.end());
  EXPECT_NE(text.find("C:\\DATA\\F007"), std::string::npos);
  // The clock has its keys back: Esc ends it.
  session_->vpcctl("key esc");
  EXPECT_TRUE(prompt_takes_keys());
}

TEST_F(RuntimeTmuxTest, F12AtThePromptRunsTheLinkClientOverItAndTheKeysGoBackToThePrompt) {
  session_->keys("rtlink Enter");
  ASSERT_TRUE(eventually([&] { return psp_of("RTLINK", "resident") != 0; }));
  ASSERT_TRUE(session_->screen_shows("RTLINK is resident\nC:\\>"));
  session_->vpcctl("key f12");
  ASSERT_TRUE(session_->screen_shows("Link data <C:\\DATA\\> cut 00")) << session_->screen();
  EXPECT_TRUE(session_->screen_shows("Link flags 0084 request 0004 stack empty")) << session_->screen();
  session_->vpcctl("key esc");
  ASSERT_TRUE(gone("Link data")) << session_->screen();
  EXPECT_TRUE(prompt_takes_keys()) << session_->screen();
}

TEST_F(RuntimeTmuxTest, AStartCodeTypedAtThePromptLeavesTheClientOnItsOwnAndTheResidentAlone) {
  session_->keys("rtlink Enter");
  unsigned resident = 0;
  ASSERT_TRUE(eventually([&] { return (resident = psp_of("RTLINK", "resident")) != 0; }));
  // The resident's own block, as the memory chain gives its size.
  const std::string block = memory_line(resident - 1);
  const std::size_t at = block.find(" size ");
  ASSERT_NE(at, std::string::npos) << block;
  const unsigned bytes = static_cast<unsigned>(std::strtoul(block.c_str() + at + 6, nullptr, 16)) * 16;
  const std::vector<unsigned> before = dump(resident, bytes);
  session_->bytes("rtlink \xC2\xA0" "007\r");  // CP437 0xFF, the start code's byte, and a user number
  ASSERT_TRUE(session_->screen_shows("RTLINK on its own: flags 0000 request 0000")) << session_->screen();
  EXPECT_EQ(dump(resident, bytes), before);
}

TEST_F(RuntimeTmuxTest, ResidentKilledUnderTheClockLeavesTheKeysToThePromptAndTheNextResidentPopsUp) {
  start_popup_and_clock();
  unsigned popup = psp_of("RTPOPUP", "resident");
  ASSERT_EQ(kill(pid_of("RTPOPUP"), SIGKILL), 0);
  ASSERT_TRUE(eventually([&] { return psp_of("RTPOPUP", "resident") == 0; }));
  session_->vpcctl("key esc");
  ASSERT_TRUE(eventually([&] { return psp_of("RTCLOCK", "running") == 0; }));
  session_->keys("rtpopup Enter");
  ASSERT_TRUE(eventually([&] { return psp_of("RTPOPUP", "resident") == popup; })) << "at the same PSP";
  EXPECT_TRUE(prompt_takes_keys()) << session_->screen();
  session_->vpcctl("key ctrl+shift+n");
  EXPECT_TRUE(session_->screen_shows("Pop-up: Esc closes it"));
  session_->vpcctl("key esc");
  EXPECT_TRUE(gone("Pop-up"));
  EXPECT_EQ(session_->vpcctl("journal").find("comes back"), std::string::npos) << session_->vpcctl("journal");
}

TEST_F(RuntimeTmuxTest, PopUpOwnerKilledLetsTheHeldClockRunAndTakeItsKeys) {
  start_popup_and_clock();
  session_->vpcctl("key ctrl+shift+n");
  ASSERT_TRUE(session_->screen_shows("Pop-up: Esc closes it"));
  ASSERT_NE(session_->vpcctl("processes").find("running held RTCLOCK"), std::string::npos);
  ASSERT_EQ(kill(pid_of("RTPOPUP"), SIGKILL), 0);
  EXPECT_TRUE(eventually([&] { return session_->vpcctl("processes").find("held") == std::string::npos; }));
  session_->vpcctl("clock set 12:00:05");
  EXPECT_TRUE(session_->screen_shows("12:00:05")) << "the clock runs again";
  session_->vpcctl("key esc");
  EXPECT_TRUE(eventually([&] { return psp_of("RTCLOCK", "running") == 0; })) << "and takes its keys";
  EXPECT_TRUE(prompt_takes_keys()) << session_->screen();
}

TEST_F(RuntimeTmuxTest, HeldClockKilledDuringAPopUpLeavesTheKeysToThePrompt) {
  start_popup_and_clock();
  session_->vpcctl("key ctrl+shift+n");
  ASSERT_TRUE(session_->screen_shows("Pop-up: Esc closes it"));
  ASSERT_EQ(kill(pid_of("RTCLOCK"), SIGKILL), 0);
  ASSERT_TRUE(eventually([&] { return psp_of("RTCLOCK", "running") == 0; }));
  session_->vpcctl("key esc");
  EXPECT_TRUE(gone("Pop-up"));
  EXPECT_TRUE(prompt_takes_keys()) << session_->screen();
}

// With tmux passing extended keys, Ctrl+Shift+N typed at the terminal (not injected) reaches the resident's
// hot key through interrupt 9.
class RuntimeExtendedKeysTmuxTest : public mrv::testing::TmuxTest {
 protected:
  RuntimeExtendedKeysTmuxTest() : TmuxTest(true) {}
};

TEST_F(RuntimeExtendedKeysTmuxTest, CtrlShiftNTypedAtTheTerminalPopsTheBoxOverTheClock) {
  session_->keys("rtpopup Enter");
  ASSERT_TRUE(session_->screen_shows("RTPOPUP is resident"));
  session_->keys("rtclock Enter");
  ASSERT_TRUE(session_->screen_shows("RTCLOCK: the time below runs"));
  session_->keys("C-S-n");
  EXPECT_TRUE(session_->screen_shows("Pop-up: Esc closes it")) << session_->screen();
  EXPECT_NE(session_->vpcctl("processes").find("running held RTCLOCK"), std::string::npos);
  session_->keys("Escape");
  EXPECT_TRUE(gone("Pop-up"));
  session_->keys("C-S-d");
  EXPECT_TRUE(session_->screen_shows("pending 0620")) << "the clock's own hot key, typed";
  session_->keys("Escape");
  EXPECT_TRUE(session_->screen_shows("C:\\>"));
}

}  // namespace
