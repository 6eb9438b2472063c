// End to end: the notifier's program file in a real terminal under vpchost. The loader shows its lines,
// chooses the part, and the part takes over its process and PSP and goes resident; F12 at the prompt runs the
// link's client over it, which reads the data directory, the flags and the pop-up stack through the link.
// Started again with /R, the program removes the resident part, or disables it while another resident is
// above it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tmux_test.h"

namespace {

using mrv::testing::eventually;

class MrvtsrTmuxTest : public mrv::testing::TmuxTest {
 protected:
  // Lines of the process table naming the program.
  std::vector<std::string> processes_of(const std::string& name) {
    std::vector<std::string> found;
    std::istringstream lines(session_->vpcctl("processes"));
    for (std::string line; std::getline(lines, line);) {
      if (line.find(" " + name + " ") != std::string::npos) found.push_back(line);
    }
    return found;
  }
  std::string memory_text(unsigned segment, unsigned length) {
    char args[32];
    std::snprintf(args, sizeof args, "dump %04X:0 %X", segment, length);
    std::string bytes;
    std::istringstream lines(session_->vpcctl(args));
    for (std::string line; std::getline(lines, line);) {
      std::istringstream hex(line.substr(10, 48));
      for (std::string b; hex >> b;) bytes.push_back(static_cast<char>(std::strtoul(b.c_str(), nullptr, 16)));
    }
    return bytes;
  }
  static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

TEST_F(MrvtsrTmuxTest, TheLoaderShowsItsLinesAndThePartStaysInItsPlaceAndF12RunsTheClientOverThePrompt) {
  session_->bytes("mrvtsr /#F /U* /DDC:\\DATA\r");
  ASSERT_TRUE(session_->screen_shows("RUNMRV: Load <T:\\MRVTSR.EXE>  (part #1)")) << session_->screen();
  EXPECT_TRUE(session_->screen_shows("        Data <C:\\DATA\\>"));
  ASSERT_TRUE(session_->screen_shows("        Exec <>  --- Press any key..."));
  std::vector<std::string> before;
  ASSERT_TRUE(eventually([&] { return (before = processes_of("MRVTSR")).size() == 1; }));
  session_->keys("x");
  ASSERT_TRUE(session_->screen_shows("MRVTSR part 1 is resident (F12 calls the client)\nC:\\>")) << session_->screen();
  // The part took the loader's slot: the same PSP and Linux process, now resident.
  std::vector<std::string> after;
  ASSERT_TRUE(eventually([&] { return (after = processes_of("MRVTSR")).size() == 1 && has(after[0], " resident "); }));
  EXPECT_EQ(after[0].substr(0, 30), before[0].substr(0, 30)) << before[0] << "\n" << after[0];
  const unsigned psp = static_cast<unsigned>(std::strtoul(after[0].c_str() + 4, nullptr, 16));

  session_->vpcctl("key f12");
  ASSERT_TRUE(session_->screen_shows("Link data <C:\\DATA\\> cut 00")) << session_->screen();
  EXPECT_TRUE(session_->screen_shows("Link flags 0083 request 0000 stack empty")) << session_->screen();
  session_->vpcctl("key esc");
  ASSERT_TRUE(gone("Link data")) << session_->screen();
  // The user's part of the path is whole again in the resident's memory.
  EXPECT_TRUE(has(memory_text(psp, 0x800), "C:\\DATA\\F001"));
}

TEST_F(MrvtsrTmuxTest, SlashRRemovesTheResidentPartAndF12ThenCallsNothingUp) {
  session_->bytes("mrvtsr /DDC:\\DATA\r");
  ASSERT_TRUE(session_->screen_shows("MRVTSR part 1 is resident (F12 calls the client)\nC:\\>")) << session_->screen();
  session_->vpcctl("key f12");
  ASSERT_TRUE(session_->screen_shows("Link data <C:\\DATA\\> cut 00")) << session_->screen();
  session_->vpcctl("key esc");
  ASSERT_TRUE(gone("Link data")) << session_->screen();

  session_->bytes("mrvtsr /R\r");
  ASSERT_TRUE(session_->screen_shows(" MRVTSR was removed.\nC:\\>")) << session_->screen();
  EXPECT_TRUE(eventually([&] { return processes_of("MRVTSR").empty(); })) << session_->vpcctl("processes");
  // F12 reaches the prompt as any key does; no client comes up.
  session_->vpcctl("key f12");
  session_->bytes("mrvtsr /r\r");
  ASSERT_TRUE(session_->screen_shows("Cannot remove: MRVTSR was not resident.\nC:\\>")) << session_->screen();
  EXPECT_FALSE(has(session_->screen(), "Link data"));
}

// With another resident loaded after it, /R only disables the part; a start without /R enables it again.
TEST_F(MrvtsrTmuxTest, APartWithAResidentAboveItIsDisabledAndEnabledAgain) {
  session_->bytes("mrvtsr /DDC:\\DATA\r");
  ASSERT_TRUE(session_->screen_shows("MRVTSR part 1 is resident")) << session_->screen();
  session_->bytes("vpctsr\r");
  ASSERT_TRUE(session_->screen_shows("VPCTSR is resident\nC:\\>")) << session_->screen();
  session_->bytes("mrvtsr /R\r");
  ASSERT_TRUE(session_->screen_shows(" MRVTSR is disabled (cannot unload).\nC:\\>")) << session_->screen();
  session_->vpcctl("key f12");
  session_->bytes("vpctsr /U\r");
  ASSERT_TRUE(session_->screen_shows("VPCTSR removed")) << session_->screen();
  EXPECT_FALSE(has(session_->screen(), "Link data")) << "a disabled part calls no client up";

  session_->bytes("mrvtsr\r");
  ASSERT_TRUE(session_->screen_shows("The resident MRVTSR was enabled.\nC:\\>")) << session_->screen();
  session_->vpcctl("key f12");
  ASSERT_TRUE(session_->screen_shows("Link data <C:\\DATA\\> cut 00")) << session_->screen();
  session_->vpcctl("key esc");
  ASSERT_TRUE(gone("Link data")) << session_->screen();
  session_->bytes("mrvtsr /R\r");
  ASSERT_TRUE(session_->screen_shows(" MRVTSR was removed.")) << session_->screen();
}

TEST_F(MrvtsrTmuxTest, TwoUsersLoadTheSecondPart) {
  session_->bytes("mrvtsr /UANNA /UBEN\r");
  ASSERT_TRUE(session_->screen_shows("MRVTSR part 2 is resident (F12 calls the client)")) << session_->screen();
}

}  // namespace
