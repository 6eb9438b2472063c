// End to end: the client in a real terminal (tmux, 80x25) under vpchost, on a data directory of drive C with two
// people, one with a password (set in upper case, as the client reads every answer): the name and the masked
// password asked on the main screen, wrong passwords refused, the banner once logged on, the exit box, and the
// refusals that end the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/tmux_session.h"

namespace {

using mrv::testing::eventually;
using mrv::testing::TmuxSession;

class MrvTmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    session_.emplace(MRV_VPC_PROGRAM_DIR);
    const std::string data = (session_->directory() / "data").string();
    ASSERT_EQ(std::system((std::string(MRVTOOL) + " init --data " + data + " >/dev/null").c_str()), 0);
    ASSERT_EQ(std::system(("echo SECRET | " + std::string(MRVTOOL) + " adduser --data " + data +
                           " 'Anna Berg' --password - >/dev/null").c_str()), 0);
    ASSERT_EQ(std::system((std::string(MRVTOOL) + " adduser --data " + data + " 'Bo Lind' >/dev/null").c_str()), 0);
    ASSERT_TRUE(session_->screen_shows("C:\\>"));
  }
  void start(const std::string& options = "") { session_->keys("'mrv /DC:\\DATA " + options + "' Enter"); }
  bool gone(const std::string& text) {
    return eventually([&] { return session_->screen().find(text) == std::string::npos; });
  }
  bool back_at_prompt() {
    return eventually([&] {
      const std::string s = session_->screen();
      return s.find("C:\\>") != std::string::npos && s.find("Marovane") == std::string::npos;
    });
  }
  std::optional<TmuxSession> session_;
};

TEST_F(MrvTmuxTest, TwoWrongPasswordsThenTheRightOneReachTheMainScreenWithNoPasswordShown) {
  start();
  ASSERT_TRUE(session_->screen_shows("Enter Name:")) << session_->screen();
  EXPECT_TRUE(session_->screen_shows("Marovane")) << "the name is asked over the main screen";
  session_->keys("'anna berg' Enter");
  ASSERT_TRUE(session_->screen_shows("Enter Password:")) << session_->screen();
  for (const char* typed : {"wrongone", "nottheone", "secret"}) {
    session_->keys(std::string("'") + typed + "'");
    EXPECT_FALSE(eventually([&] { return session_->screen().find(typed) != std::string::npos; }, std::chrono::milliseconds(300)));
    session_->keys("Enter");
    if (std::string(typed) != "secret") ASSERT_TRUE(session_->screen_shows("Enter Password:"));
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
  }
  EXPECT_TRUE(back_at_prompt()) << session_->screen();
}

TEST_F(MrvTmuxTest, DataOfANewerVersionEndTheProgramWithEC03) {
  {
    std::filesystem::path name = session_->directory() / "data" / "NAMESTR.DAT";
    if (!std::filesystem::exists(name)) name = session_->directory() / "data" / "namestr.dat";
    std::fstream file(name, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(file.is_open());
    file.seekp(2);
    file.put(7).put(0);  // the header's data level
  }
  start("/U Bo Lind");
  ASSERT_TRUE(session_->screen_shows("EC03")) << session_->screen();
  EXPECT_EQ(session_->screen().find("USER:"), std::string::npos);
  session_->keys("Enter");
  EXPECT_TRUE(back_at_prompt()) << session_->screen();
}

}  // namespace
