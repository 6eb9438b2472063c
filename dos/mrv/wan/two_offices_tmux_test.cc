// Two post offices in one terminal, NORTH an hour east of the zero meridian and SOUTH three: Anna Berg of NORTH
// invites Jan Holm of SOUTH, picked in the global directory; the mail mover carries the invitation, SOUTH's
// exchange cycle files it in his book two hours later, he accepts it at his log-on, and the same way back puts
// his answer into Anna's appointment. A second invitation he declines brings Anna the answer's notice; her
// list shows both answers, and her delete of the first reaches him as a cancellation. The terminal is used for
// what only a person does; the moves, cycles and the second invitation run headless, checked with mrvtool.
// The demo's week lies three weeks after the session's day, so none of its meetings rings meanwhile.
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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
    for (const auto& [name, zone] : {std::pair{"NORTH", "1"}, std::pair{"SOUTH", "3"}}) {
      const std::string config = "wan config --data " + office(name) + " --server " + name + " --gateway " + name;
      ASSERT_EQ(run_tool(MRVTOOL, config + " --time " + zone).second, 0) << name;
    }
    ASSERT_EQ(run_tool(MRVTOOL, "wan link --data " + office("SOUTH") + " --peer " + office("NORTH")).second, 0);
    const auto [linked, status] = run_tool(MRVTOOL, "wan link --data " + office("NORTH") + " --peer " + office("SOUTH"));
    ASSERT_EQ(status, 0) << linked;
    const nlohmann::json link = nlohmann::json::parse(linked);
    for (const auto& remote : link["remote"])
      if (remote["name"] == "Jan Holm") jan_at_north = remote["id"].get<int>();
    ASSERT_NE(jan_at_north, 0) << linked;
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
  // The walk's appointment at that time in the user's book at the office; null when it is not there.
  nlohmann::json walk_record(const std::string& name, int user, const std::string& start) {
    const nlohmann::json book =
        tool_json("book --data " + office(name) + " " + std::to_string(user) + " appointments --date " + kWalkDay);
    if (!book.is_object()) return nullptr;
    for (const auto& day : book["days"])
      if (day["date"] == kWalkDay)
        for (const auto& r : day["records"])
          if (!r["deleted"].get<bool>() && r["start"] == start) return r;
    return nullptr;
  }
  std::size_t waiting(const std::string& name, const std::string& folder) {
    return tool_json("wan status --data " + office(name))["waiting"][folder].get<std::size_t>();
  }

  // The user's records of the walk's day, deleted ones left out.
  std::vector<nlohmann::json> day_records(const std::string& name, int user) {
    std::vector<nlohmann::json> records;
    const nlohmann::json book =
        tool_json("book --data " + office(name) + " " + std::to_string(user) + " appointments --date " + kWalkDay);
    if (book.is_object())
      for (const auto& day : book["days"])
        if (day["date"] == kWalkDay)
          for (const auto& r : day["records"])
            if (!r["deleted"].get<bool>()) records.push_back(r);
    return records;
  }
  // SOUTH's cycle, the mover, NORTH's cycle: an answer's way back.
  void carry_back() {
    ASSERT_EQ(headless("mrv /DC:\\SOUTH /G2"), 0);
    ASSERT_EQ(wanmove(), 0);
    ASSERT_EQ(headless("mrv /DC:\\NORTH /G2"), 0);
    EXPECT_EQ(waiting("NORTH", "IN"), 0u);
    EXPECT_EQ(waiting("NORTH", "IN\\BAD"), 0u);
  }
  // The mover, then SOUTH's cycle: the way there.
  void carry_there() {
    ASSERT_EQ(wanmove(), 0);
    ASSERT_EQ(headless("mrv /DC:\\SOUTH /G2"), 0);
    EXPECT_EQ(waiting("SOUTH", "IN"), 0u);
    EXPECT_EQ(waiting("SOUTH", "IN\\BAD"), 0u);
  }
  // Jan Holm at SOUTH: his log-on's review lists the entry first; the answer, and no reply note.
  ::testing::AssertionResult jan_answers(const std::string& text, const std::string& answer) {
    session_->keys("'mrv /DC:\\SOUTH /U Jan Holm' Enter");
    if (!session_->screen_shows("│" + text)) return ::testing::AssertionFailure() << session_->screen();
    auto done = at("Press <Y/N> to RSVP", answer);
    if (done) done = at("Attach reply note Y/[N]", "Enter");
    if (done && !gone("Attach reply note")) return ::testing::AssertionFailure() << session_->screen();
    if (done) done = at("F8People / Forwarding", "Escape");
    return done ? leave() : done;
  }

  int jan_at_north = 0;  // his remote entry in NORTH's directory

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
  const nlohmann::json sent = walk_record("NORTH", 1, "10:00");
  ASSERT_FALSE(sent.is_null());
  EXPECT_EQ(sent["accepted_or_note_length"], 0);
  EXPECT_EQ(waiting("NORTH", "OUT\\SOUTH"), 1u);

  // 2. The mover, then SOUTH's cycle without the gateway program: the copy in Jan Holm's book at 12:00 (SOUTH
  // lies two hours east), his notice.
  carry_there();
  EXPECT_FALSE(walk_record("SOUTH", 1, "12:00").is_null());
  EXPECT_NE(tool_json("activity --data " + office("SOUTH") + " 1").dump().find(kWalkDay), std::string::npos);

  // 3. Jan Holm accepts it at his log-on.
  ASSERT_TRUE(jan_answers("Walk to the south", "Y"));
  EXPECT_EQ(waiting("SOUTH", "OUT\\NORTH"), 1u);

  // 4. Back: Anna's appointment counts the acceptance.
  carry_back();
  const nlohmann::json answered = walk_record("NORTH", 1, "10:00");
  ASSERT_FALSE(answered.is_null());
  EXPECT_EQ(answered["accepted_or_note_length"], 1);
  EXPECT_EQ(answered["description_offset"], sent["description_offset"]);

  // 5. A second invitation, made headless, at 14:00: he declines it, and Anna gets the answer's notice.
  const std::string save = "save --data " + office("NORTH") + " --owner 1 --date " + kWalkDay +
                           " --time 14:00 --quarters 4 --text 'Lunch in the south' --guests d" +
                           std::to_string(jan_at_north);
  ASSERT_EQ(run_tool(MRVTOOL, save).second, 0);
  EXPECT_EQ(waiting("NORTH", "OUT\\SOUTH"), 1u);
  carry_there();
  ASSERT_FALSE(walk_record("SOUTH", 1, "16:00").is_null());
  ASSERT_TRUE(jan_answers("Lunch in the south", "N"));
  carry_back();
  const nlohmann::json declined = walk_record("NORTH", 1, "14:00");
  ASSERT_FALSE(declined.is_null());
  EXPECT_EQ(declined["accepted_or_note_length"], 0);
  EXPECT_EQ(declined["answers_or_note_offset"].get<std::uint32_t>() & 0xFFFF, 1u);  // one declined
  const nlohmann::json news = tool_json("activity --data " + office("NORTH") + " 1");
  bool told = false;
  for (const auto& notice : news)
    told |= notice["offset"] == declined["description_offset"] && notice["notice"] == 16;  // an answer
  EXPECT_TRUE(told) << news.dump();

  // 6. Anna's list gives the first Y and the second N; she deletes the first in her day's list.
  session_->keys("'mrv /DC:\\NORTH /U Anna Berg' Enter");
  ASSERT_TRUE(at("NEW APPOINTMENT(S) STATUS", "Escape"));
  ASSERT_TRUE(at("►Appointments", "Enter"));
  const std::string yes = row_with("Walk to the south"), no = row_with("Lunch in the south");
  EXPECT_NE(yes.find("│Anna Berg       │Y"), std::string::npos) << yes;
  EXPECT_NE(no.find("│Anna Berg       │N"), std::string::npos) << no;
  ASSERT_TRUE(at("►Create/Modify", "Enter"));
  ASSERT_TRUE(at("InsCreate", "DC"));  // Del on the first row, the 10:00
  ASSERT_TRUE(at("You are about to delete the selected entry", "Enter"));
  ASSERT_TRUE(gone("Walk to the south"));
  ASSERT_TRUE(at("InsCreate", "Escape"));
  ASSERT_TRUE(gone("InsCreate"));
  session_->keys("Escape");
  ASSERT_TRUE(leave());
  EXPECT_EQ(waiting("NORTH", "OUT\\SOUTH"), 1u);

  // 7. The cancellation reaches Jan Holm: his copy goes, and his review lists "CANCELLED: ".
  carry_there();
  std::size_t at_noon = 0;
  for (const auto& r : day_records("SOUTH", 1))
    if (r["start"] == "12:00") {
      ++at_noon;
      EXPECT_TRUE(r["flags"].get<int>() & 0x2000) << r.dump();  // the notice, not the copy
    }
  EXPECT_EQ(at_noon, 1u);
  session_->keys("'mrv /DC:\\SOUTH /U Jan Holm' Enter");
  ASSERT_TRUE(session_->screen_shows("CANCELLED: Walk to the south"));
  session_->keys("Escape");
  ASSERT_TRUE(leave());
  for (const char* name : {"NORTH", "SOUTH"})
    EXPECT_EQ(run_tool(MRVTOOL, "check --data " + office(name)).second, 0) << name;
}

}  // namespace
