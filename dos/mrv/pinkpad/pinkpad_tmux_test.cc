// End to end: the client in a real terminal on the demo's data, its week three weeks ahead so that nothing of it
// rings or waits on today. Anna takes a phone message for Carl from the Pinkpad accessory; Carl reads it from
// his e-notes, dials the caller through a simulated modem on COM1 (his dial settings in NAMBOX.CFG, as the
// card file's set-up leaves them) and marks it done. Every key waits for what the screen shows before it.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dos/mrv/testing/terminal_fixture.h"
#include "tests/modem/hayes_modem.h"

namespace {

using mrv::testing::eventually;

constexpr int kCarl = 2;

class PinkpadTmuxTest : public mrv::dos::mrv_client::testing::TerminalTest {
 protected:
  PinkpadTmuxTest() : TerminalTest("DEMO") {}
  void prepare() override {
    char weeks_ahead[16];
    const std::time_t later = std::time(nullptr) + 21 * 24 * 60 * 60;
    std::strftime(weeks_ahead, sizeof weeks_ahead, "%Y-%m-%d", std::localtime(&later));
    demo(std::string("--today ") + weeks_ahead);
    write_dial_settings(kCarl, "ATDT", "ATH0");
  }
  // Port COM1 with the prefix and hang-up command in the user's dialling record of \F282\NAMBOX.CFG.
  void write_dial_settings(int user, const char* prefix, const char* hang_up) {
    std::vector<char> bytes(2048 + (user + 1) * 512, 0);
    char* record = bytes.data() + 2048 + user * 512;
    record[0] = 'A';  // a record that is filled in
    std::strcpy(record + 6, prefix);
    std::strcpy(record + 48, hang_up);
    std::filesystem::create_directories(data_dir() / "F282");
    std::ofstream(data_dir() / "F282" / "NAMBOX.CFG", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  bool shows(const std::string& text) { return session_->screen_shows(text); }
  // Logged on, past the review of new invitations that the demo leaves for everyone.
  void log_on(const std::string& name, const std::string& host_options = "") {
    start_alone("/U " + name, host_options);
    ASSERT_TRUE(shows("USER: " + name)) << session_->screen();
    ASSERT_TRUE(eventually([&] { return rows(13, 13).find("UNCONFIRMED") != std::string::npos; })) << session_->screen();
    session_->keys("Escape");
    ASSERT_TRUE(eventually([&] { return rows(13, 13).find("UNCONFIRMED") == std::string::npos; })) << session_->screen();
  }
  void log_off() {
    session_->keys("Escape");
    ASSERT_TRUE(shows("To Exit")) << session_->screen();
    session_->keys("Enter");
    EXPECT_EQ(exit_code(), 0) << session_->screen();
  }
  std::string carls_messages() {
    return mrv::testing::run_tool(std::string(MRVTOOL) + " phone --data " + data_dir().string() + " " +
                                      std::to_string(kCarl), "").first;
  }

  mrv::testing::HayesModem modem;
};

TEST_F(PinkpadTmuxTest, AnnaTakesAMessageForCarlWhoDialsTheCallerAndMarksItDone) {
  modem.reach("5551234", mrv::testing::DialResult::kConnect,
              std::make_shared<mrv::testing::ScriptedFarEnd>(std::vector<mrv::testing::ScriptedFarEnd::Step>{}));

  ASSERT_NO_FATAL_FAILURE(log_on("Anna Berg"));
  session_->keys("o");
  ASSERT_TRUE(shows("PERSONAL OPTIONS")) << session_->screen();
  session_->keys("a");
  ASSERT_TRUE(shows("ACCESSORIES")) << session_->screen();
  session_->keys("p");
  ASSERT_TRUE(shows("TELEPHONE MESSAGE")) << session_->screen();
  session_->keys("carl Enter");
  ASSERT_TRUE(eventually([&] { return rows(3, 3).find("Carl Dahl") != std::string::npos; })) << session_->screen();
  session_->keys("'Jan Holm' Enter");
  ASSERT_TRUE(eventually([&] { return rows(7, 7).find("Jan Holm") != std::string::npos; })) << session_->screen();
  session_->keys("Acme Enter");
  ASSERT_TRUE(eventually([&] { return rows(9, 9).find("Acme") != std::string::npos; })) << session_->screen();
  session_->keys("'555 1234' Enter");
  ASSERT_TRUE(eventually([&] { return rows(11, 11).find("555 1234") != std::string::npos; })) << session_->screen();
  session_->keys("Enter 'About the offer' Tab");  // Ext left empty
  ASSERT_TRUE(eventually([&] { return rows(14, 14).find("About the offer") != std::string::npos; })) << session_->screen();
  session_->keys("p");  // Please Call
  ASSERT_TRUE(eventually([&] { return rows(9, 9).find("\u25ba Please Call") != std::string::npos; })) << session_->screen();
  session_->keys("F10");
  ASSERT_TRUE(gone("TELEPHONE MESSAGE")) << session_->screen();
  ASSERT_TRUE(shows("ACCESSORIES")) << session_->screen();
  session_->keys("Escape");
  ASSERT_TRUE(gone("ACCESSORIES")) << session_->screen();
  session_->keys("Escape");
  ASSERT_TRUE(gone("PERSONAL OPTIONS")) << session_->screen();
  ASSERT_NO_FATAL_FAILURE(log_off());
  const std::string taken = carls_messages();
  EXPECT_NE(taken.find("\"taken_by\": \"Anna Berg\""), std::string::npos) << taken;
  EXPECT_NE(taken.find("\"please call\""), std::string::npos) << taken;
  EXPECT_NE(taken.find("\"done\": false"), std::string::npos) << taken;

  ASSERT_NO_FATAL_FAILURE(log_on("Carl Dahl", "--com 1=" + modem.device()));
  session_->keys("Down Down");
  ASSERT_TRUE(shows("Wants you to Call")) << session_->screen();
  session_->keys("Enter");
  ASSERT_TRUE(shows("F7Read")) << session_->screen();
  session_->keys("F7");
  ASSERT_TRUE(shows("TELEPHONE MESSAGE")) << session_->screen();
  ASSERT_TRUE(eventually([&] { return rows(7, 7).find("Jan Holm") != std::string::npos; })) << session_->screen();
  session_->keys("C-d");
  ASSERT_TRUE(shows("Dialing Finished.")) << session_->screen();
  EXPECT_TRUE(eventually([&] { return modem.in_call(); })) << modem.heard();
  EXPECT_EQ(modem.dialled(), std::vector<std::string>{"5551234"}) << modem.heard();
  session_->keys("Enter");
  ASSERT_TRUE(gone("Dialing Finished.")) << session_->screen();
  EXPECT_TRUE(eventually([&] { return !modem.in_call(); })) << "the lines dropped end the call: " << modem.heard();
  session_->keys("'rang back' F4");
  ASSERT_TRUE(gone("TELEPHONE MESSAGE")) << session_->screen();
  ASSERT_TRUE(shows("F7Read")) << session_->screen();
  session_->keys("Escape");
  ASSERT_TRUE(gone("F7Read")) << session_->screen();
  ASSERT_NO_FATAL_FAILURE(log_off());
  const std::string done = carls_messages();
  EXPECT_NE(done.find("\"done\": true"), std::string::npos) << done;
  EXPECT_NE(done.find("rang back"), std::string::npos) << done;
}

}  // namespace
