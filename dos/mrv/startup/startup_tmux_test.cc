// End to end: the client's start in a real terminal (tmux, 80x25), each run under its own vpchost whose exit
// code the pane shows once the terminal is restored. The installation: three people with passwords, a
// resource, a holiday and a deactivated account, at data level 4 as a new installation is. Refusals end with
// a non-zero code; a start code typed by anyone still meets the password question; only a session with the
// NetWare shell names the Linux account's user, whose password is still asked; the data level is brought to 6
// by the first start only, and data of a newer version end the start with "EC03".
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cctype>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "dos/mrv/testing/terminal_fixture.h"
#include "tests/run_tool.h"

namespace {

using mrv::testing::eventually;

constexpr std::uint32_t kNameRecords = 43008, kNameRecordSize = 64;
constexpr std::uint16_t kInactive = 0x0400;

class StartupTmuxTest : public mrv::dos::mrv_client::testing::TerminalTest {
 protected:
  void prepare() override {
    ASSERT_TRUE(tool("init"));
    const std::pair<const char*, const char*> people[] = {  // and their passwords
        {"'Anna Berg' --password -", "SECRET"}, {"'Bo Lind' --password -", "BOPASS"},
        {"'Carl Dahl' --password -", "CARLPW"}, {"'Room 1' --resource", ""},
        {"'Dora Gone' --password -", "DORAPW"}};
    for (const auto& [person, password] : people) ASSERT_TRUE(tool("adduser", person, password));
    ASSERT_TRUE(tool("mark", "--system --password - --kind holiday --from " + tomorrow() + " --to " + tomorrow() +
                                 " --text 'Bank Day'", "VUZDEQ"));
    set_flags(5, kInactive);  // Dora Gone's account is taken out of use
  }

  static std::string tomorrow() {
    const std::time_t t = std::time(nullptr) + 24 * 3600;
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&t));
    return text;
  }
  std::uint16_t word_at(std::uint32_t offset) {
    std::ifstream file(data_file("NAMESTR.DAT"), std::ios::binary);
    file.seekg(offset);
    unsigned char b[2] = {};
    file.read(reinterpret_cast<char*>(b), 2);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
  }
  void put_word(std::uint32_t offset, std::uint16_t value) {
    std::fstream file(data_file("NAMESTR.DAT"), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.put(static_cast<char>(value & 0xFF)).put(static_cast<char>(value >> 8));
  }
  void set_flags(int user, std::uint16_t flags) {
    const std::uint32_t at = kNameRecords + (user - 1) * kNameRecordSize;
    put_word(at, static_cast<std::uint16_t>(word_at(at) | flags));
  }
  int level() { return word_at(2); }

  bool shows(const std::string& text) { return session_->screen_shows(text); }
  static std::uint64_t inode(const std::filesystem::path& path) {
    struct stat s{};
    return ::stat(path.c_str(), &s) == 0 ? s.st_ino : 0;
  }
};

TEST_F(StartupTmuxTest, TwoWrongPasswordsThenTheRightOneReachTheMainScreenAndExitEndsWithZero) {
  start_alone("");
  ASSERT_TRUE(shows("Enter Name:")) << session_->screen();
  session_->keys("'bo lind' Enter");
  for (const char* typed : {"wrongone", "nottheone", "bopass"}) {
    ASSERT_TRUE(shows("Enter Password:")) << typed << session_->screen();
    session_->keys(std::string("'") + typed + "'");
    EXPECT_FALSE(eventually([&] { return session_->screen().find(typed) != std::string::npos; },
                            std::chrono::milliseconds(300)));
    session_->keys("Enter");
    if (std::string(typed) != "bopass") {
      ASSERT_TRUE(shows("Invalid password!")) << typed << session_->screen();
      session_->keys("Enter");
      ASSERT_TRUE(gone("Invalid password!")) << session_->screen();
    }
  }
  ASSERT_TRUE(shows(" [USER: Bo Lind] ")) << session_->screen();
  const std::string screen = session_->screen();
  EXPECT_NE(screen.find(" Marovane "), std::string::npos);
  for (const char* secret : {"BOPASS", "bopass", "wrongone"}) EXPECT_EQ(screen.find(secret), std::string::npos);
  session_->keys("Escape");
  ASSERT_TRUE(shows("To Exit"));
  session_->keys("Enter");
  EXPECT_EQ(exit_code(), 0) << session_->screen();
}

TEST_F(StartupTmuxTest, RefusedLogOnsEndWithANonZeroCode) {
  struct Case {
    const char* switches;
    std::vector<std::string> keys;  // after each, the run waits for the next question or the wrong-password box
    const char* last_box;           // shown before the run ends, or ""
  } cases[] = {
      {"/U dora gone", {}, "User account is deleted."},
      {"", {"'nobody here' Enter", "'no one' Enter", "'still nobody' Enter"}, "Invalid Login."},
      // The first two wrong answers are told so; the third ends with the tone only.
      {"/U carl dahl", {"wrong Enter", "Enter wrong Enter", "Enter wrong Enter"}, ""},
  };
  for (const Case& c : cases) {
    start_alone(c.switches);
    for (const std::string& k : c.keys) {
      ASSERT_TRUE(eventually([&] {
        const std::string s = session_->screen();
        return s.find("Enter Name:") != std::string::npos || s.find("Enter Password:") != std::string::npos ||
               s.find("Invalid password!") != std::string::npos;
      })) << c.switches << session_->screen();
      session_->keys(k);
    }
    if (*c.last_box) {
      ASSERT_TRUE(shows(c.last_box)) << c.switches << session_->screen();
      session_->keys("Enter");
    }
    EXPECT_EQ(exit_code(), 1) << c.switches << session_->screen();
  }
}

TEST_F(StartupTmuxTest, AStartCodeTypedByAnyoneStillAsksThePassword) {
  // The notifier's start code for user 1 and the guest code "no password question", typed at the prompt.
  start_alone("\xFD" "1\x7F" "65535 /U anna berg");
  ASSERT_TRUE(shows("Enter Password:")) << session_->screen();
  session_->keys("secret Enter");
  ASSERT_TRUE(shows(" [USER: Anna Berg] ")) << session_->screen();
  EXPECT_EQ(session_->screen().find("GUEST"), std::string::npos);
  session_->keys("Escape");
  ASSERT_TRUE(shows("To Exit"));
  session_->keys("Enter");
  EXPECT_EQ(exit_code(), 0);
}

// Only a session started with the NetWare shell names this Linux account's user; his password is still asked.
TEST_F(StartupTmuxTest, TheNetWareShellNamesTheAccountsUserAndThePasswordIsStillAsked) {
  std::string name = mrv::testing::run_tool("id", "-un").first;  // the account, from the password database
  while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
  name = name.substr(0, 16);
  ASSERT_FALSE(name.empty());
  ASSERT_TRUE(tool("adduser", "'" + name + "' --password -", "NETPW"));
  start_alone("", "--netware");
  ASSERT_TRUE(shows("Enter Password:")) << session_->screen();
  EXPECT_EQ(session_->screen().find("Enter Name:"), std::string::npos);
  session_->keys("netpw Enter");
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  ASSERT_TRUE(eventually([&] {
    std::string screen = session_->screen();
    for (char& c : screen) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return screen.find("[USER: " + upper) != std::string::npos;
  })) << session_->screen();
  session_->keys("Escape");
  ASSERT_TRUE(shows("To Exit"));
  session_->keys("Enter");
  EXPECT_EQ(exit_code(), 0);
}

TEST_F(StartupTmuxTest, LevelFourIsUpgradedByTheFirstStartOnly) {
  ASSERT_EQ(level(), 4);
  for (int run = 0; run < 2; ++run) {
    const std::uint64_t index_before = inode(data_file("CNAME.IDX"));
    start_alone("/U anna berg /P secret");
    ASSERT_TRUE(shows(" [USER: Anna Berg] ")) << run << session_->screen();
    EXPECT_EQ(session_->screen().find("Please Wait"), std::string::npos) << "the wait lines are gone";
    session_->keys("Escape");
    ASSERT_TRUE(shows("To Exit"));
    session_->keys("Enter");
    ASSERT_EQ(exit_code(), 0);
    EXPECT_EQ(level(), 6) << run;
    EXPECT_TRUE(tool("check")) << run;
    if (run == 1) {
      EXPECT_EQ(inode(data_file("CNAME.IDX")), index_before) << "the second start rebuilds nothing";
    }
  }
}

TEST_F(StartupTmuxTest, DataOfANewerVersionEndTheStartWithEC03) {
  put_word(2, 7);
  start_alone("/U anna berg");
  ASSERT_TRUE(shows("EC03")) << session_->screen();
  EXPECT_EQ(session_->screen().find("Enter Password:"), std::string::npos);
  session_->keys("Enter");
  EXPECT_EQ(exit_code(), 1);
  EXPECT_EQ(level(), 7) << "left as it was";
}

}  // namespace
