// Two post offices in one terminal: Anna Berg of NORTH invites Jan Holm of SOUTH, picked in the global
// directory; the mail mover carries the invitation, SOUTH's exchange cycle files it in his book, he accepts it
// at his log-on, and the same way back puts his answer into Anna's appointment, where her list shows it. The
// terminal is used for what only a person does; the moves and cycles run headless, checked with mrvtool. The
// demo's week lies three weeks after the session's day, so none of its meetings rings meanwhile.
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dos/mrv/testing/terminal_fixture.h"
#include "tests/run_tool.h"

namespace {

using mrv::testing::eventually;
using mrv::testing::run_tool;

constexpr const char* kDemoWeek = "2027-01-25";
constexpr const char* kWalkDay = "2027-01-04";

class TwoOfficesTmuxTest : public mrv::dos::mrv_client::testing::TerminalTest {
 protected:
  TwoOfficesTmuxTest() : TerminalTest("NORTH") {}

  std::string office(const std::string& name) const { return (session_->directory() / name).string(); }
  std::filesystem::path mover() const { return session_->directory() / "MOVER"; }

  void prepare() override {
    for (const char* name : {"NORTH", "SOUTH"}) {
      const auto [out, status] = run_tool(MRVTOOL, "demo " + office(name) + " --office " + name + " --today " + kDemoWeek);
      ASSERT_EQ(status, 0) << out;
    }
    ASSERT_EQ(run_tool(MRVTOOL, "wan link --data " + office("SOUTH") + " --peer " + office("NORTH")).second, 0);
    ASSERT_EQ(run_tool(MRVTOOL, "wan link --data " + office("NORTH") + " --peer " + office("SOUTH")).second, 0);
    // The mail mover on a drive of its own, with its list of the two post offices beside it.
    std::filesystem::create_directories(mover());
    std::filesystem::copy_file(std::string(MRV_VPC_PROGRAM_DIR) + "/wanmove", mover() / "wanmove");
    std::ofstream(mover() / "WANMOVE.DAT", std::ios::binary) << "NORTH:C:\\NORTH\\\r\nSOUTH:C:\\SOUTH\\\r\n";
  }

  // A DOS command run headless on drive C, the programs (or the mover) on T: its exit code.
  int headless(const std::string& command, const std::string& programs = MRV_VPC_PROGRAM_DIR) {
    const std::string line = std::string(MRV_VPC_PROGRAM_DIR) + "/vpchost --headless --drive C=" +
                             session_->directory().string() + " --drive T=" + programs +
                             " --env 'PATH=T:\\' --run '" + command + "' >/dev/null 2>&1";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int wanmove() { return headless("wanmove", mover().string()); }

  nlohmann::json tool_json(const std::string& command) {
    const auto [out, status] = run_tool(MRVTOOL, command);
    EXPECT_EQ(status, 0) << command << "\n" << out;
    return nlohmann::json::parse(out, nullptr, false);
  }
  // The walk's 10:00 appointment in the user's book at the office; null when it is not there.
  nlohmann::json walk_record(const std::string& name, int user) {
    const nlohmann::json book =
        tool_json("book --data " + office(name) + " " + std::to_string(user) + " appointments --date " + kWalkDay);
    if (!book.is_object()) return nullptr;
    for (const auto& day : book["days"])
      if (day["date"] == kWalkDay)
        for (const auto& r : day["records"])
          if (!r["deleted"].get<bool>() && r["start"] == "10:00") return r;
    return nullptr;
  }
  std::size_t waiting(const std::string& name, const std::string& folder) {
    return tool_json("wan status --data " + office(name))["waiting"][folder].get<std::size_t>();
  }

  // Waits until the screen shows the text, then presses the keys.
  ::testing::AssertionResult at(const std::string& text, const std::string& keys) {
    if (!session_->screen_shows(text))
      return ::testing::AssertionFailure() << "no \"" << text << "\" on the screen:\n" << session_->screen();
    session_->keys(keys);
    return ::testing::AssertionSuccess();
  }
  // Waits until the cursor stands in that column of that row, then presses the keys.
  ::testing::AssertionResult at_cursor(int column, int row, const std::string& keys) {
    const std::string place = std::to_string(column) + "," + std::to_string(row) + "\n";
    if (!eventually([&] { return session_->tmux("display -p '#{cursor_x},#{cursor_y}'") == place; }))
      return ::testing::AssertionFailure() << "the cursor never reached " << place << session_->screen();
    session_->keys(keys);
    return ::testing::AssertionSuccess();
  }
  // The screen's row that shows the text, once one does.
  std::string row_with(const std::string& text) {
    std::string found;
    eventually([&] {
      std::istringstream screen(session_->screen());
      for (std::string line; std::getline(screen, line);)
        if (line.find(text) != std::string::npos) return !(found = line).empty();
      return false;
    });
    return found;
  }
  // From the main menu: Esc, and Enter on the exit box.
  ::testing::AssertionResult leave() {
    auto left = at("►Appointments", "Escape");
    if (left) left = at("To Exit", "Enter");
    if (left && !back_at_prompt()) return ::testing::AssertionFailure() << session_->screen();
    return left;
  }
};

TEST_F(TwoOfficesTmuxTest, AnInvitationToAnotherOfficeAndItsAnswerGoThereAndBack) {
  set_clock(kWalkDay, "07:00:00");

  // 1. Anna Berg of NORTH: a 10:00 appointment with Jan Holm of SOUTH, picked in the global directory.
  session_->keys("'mrv /DC:\\NORTH /U Anna Berg' Enter");
  ASSERT_TRUE(at("NEW APPOINTMENT(S) STATUS", "Escape"));
  ASSERT_TRUE(at("►Appointments", "Enter"));
  ASSERT_TRUE(at("►Create/Modify", "Enter"));
  ASSERT_TRUE(at("InsCreate", "IC"));
  ASSERT_TRUE(at("Enter date in the following format", "'01/04/27' Enter"));
  ASSERT_TRUE(at("Enter time in the following format", "'10:00A' Enter"));
  ASSERT_TRUE(at_cursor(61, 13, "Enter"));  // the alarm as it is
  ASSERT_TRUE(at_cursor(77, 13, "Enter"));  // no repeat
  ASSERT_TRUE(at_cursor(3, 15, "'Walk to the south'"));
  ASSERT_TRUE(at("Walk to the south", "F8"));
  ASSERT_TRUE(at("Selected Person is originator", "F8"));
  ASSERT_TRUE(at("Global Directory", "Down Down Down Down Down"));
  ASSERT_TRUE(at("Remote: Jan Holm", "Space"));
  ASSERT_TRUE(at("Jan Holm          S", "F10"));
  ASSERT_TRUE(at("F8[Dir]", "F10"));
  ASSERT_TRUE(at("F8People   F9Resource", "F10"));
  ASSERT_TRUE(session_->screen_shows("Status:  OK"));
  ASSERT_TRUE(at("InsCreate", "Escape"));  // the list back, its keys shown
  ASSERT_TRUE(gone("InsCreate"));
  session_->keys("Escape");
  ASSERT_TRUE(leave());
  const nlohmann::json sent = walk_record("NORTH", 1);
  ASSERT_FALSE(sent.is_null());
  EXPECT_EQ(sent["accepted_or_note_length"], 0);
  EXPECT_EQ(waiting("NORTH", "OUT\\SOUTH"), 1u);

  // 2. The mover, then SOUTH's cycle without the gateway program: the copy in Jan Holm's book, his notice.
  ASSERT_EQ(wanmove(), 0);
  ASSERT_EQ(headless("mrv /DC:\\SOUTH /G2"), 0);
  EXPECT_EQ(waiting("SOUTH", "IN"), 0u);
  EXPECT_EQ(waiting("SOUTH", "IN\\BAD"), 0u);
  EXPECT_FALSE(walk_record("SOUTH", 1).is_null());
  EXPECT_NE(tool_json("activity --data " + office("SOUTH") + " 1").dump().find(kWalkDay), std::string::npos);

  // 3. Jan Holm logs on at SOUTH: the review lists the invitation first; Y, and no reply note.
  session_->keys("'mrv /DC:\\SOUTH /U Jan Holm' Enter");
  ASSERT_TRUE(session_->screen_shows("│Walk to the south"));
  ASSERT_TRUE(at("Press <Y/N> to RSVP", "Y"));
  ASSERT_TRUE(at("Attach reply note Y/[N]", "Enter"));
  ASSERT_TRUE(gone("Attach reply note"));
  ASSERT_TRUE(at("F8People / Forwarding", "Escape"));
  ASSERT_TRUE(leave());
  EXPECT_EQ(waiting("SOUTH", "OUT\\NORTH"), 1u);

  // 4. Back: SOUTH's cycle, the mover, NORTH's cycle; Anna's appointment counts the acceptance.
  ASSERT_EQ(headless("mrv /DC:\\SOUTH /G2"), 0);
  ASSERT_EQ(wanmove(), 0);
  ASSERT_EQ(headless("mrv /DC:\\NORTH /G2"), 0);
  EXPECT_EQ(waiting("NORTH", "IN"), 0u);
  EXPECT_EQ(waiting("NORTH", "IN\\BAD"), 0u);
  const nlohmann::json answered = walk_record("NORTH", 1);
  ASSERT_FALSE(answered.is_null());
  EXPECT_EQ(answered["accepted_or_note_length"], 1);
  EXPECT_EQ(answered["description_offset"], sent["description_offset"]);
  for (const char* name : {"NORTH", "SOUTH"})
    EXPECT_EQ(run_tool(MRVTOOL, "check --data " + office(name)).second, 0) << name;

  // 5. Anna sees it: her list gives the appointment Y.
  session_->keys("'mrv /DC:\\NORTH /U Anna Berg' Enter");
  ASSERT_TRUE(at("NEW APPOINTMENT(S) STATUS", "Escape"));
  ASSERT_TRUE(at("►Appointments", "Enter"));
  const std::string row = row_with("Walk to the south");
  EXPECT_NE(row.find("│Anna Berg       │Y"), std::string::npos) << row;
  session_->keys("Escape");
  ASSERT_TRUE(leave());
}

}  // namespace
