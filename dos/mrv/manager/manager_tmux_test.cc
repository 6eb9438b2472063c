// End to end: the system manager's walk on the demo in a real terminal (tmux, 80x25). `mrv /I` asks the
// manager's password (masked; a wrong one is told so), then the manager adds a person to the People List, a
// group of two under People Groups, a department of two directory entries under WAN Guest Lists, changes his
// own password and leaves (exit 0). The tool then finds them all, the directory sound, the new password
// taken and the old one refused; the old password no longer opens `/I` (exit 1), and the new person logs on.
#include <gtest/gtest.h>

#include <string>

#include "dos/mrv/testing/terminal_fixture.h"
#include "tests/run_tool.h"

namespace {

using mrv::testing::eventually;

class ManagerTmuxTest : public mrv::dos::mrv_client::testing::TerminalTest {
 protected:
  void prepare() override { ASSERT_FALSE(demo().empty()); }

  bool shows(const std::string& text) { return session_->screen_shows(text); }
  // The keys, once the screen shows the text.
  ::testing::AssertionResult at(const std::string& text, const std::string& keys) {
    if (!shows(text)) return ::testing::AssertionFailure() << "no \"" << text << "\" on\n" << session_->screen();
    session_->keys(keys);
    return ::testing::AssertionSuccess();
  }
  std::pair<std::string, int> mrvtool(const std::string& command) {
    return mrv::testing::run_tool(std::string(MRVTOOL) + " " + command + " --data " + data_dir().string(), "");
  }
};

TEST_F(ManagerTmuxTest, TheManagerAddsAPersonAGroupAndADepartmentAndChangesHisPassword) {
  start_alone("/I");
  ASSERT_TRUE(at("Enter Password:", "wrong"));
  EXPECT_FALSE(eventually([&] { return session_->screen().find("wrong") != std::string::npos; },
                          std::chrono::milliseconds(300)));
  session_->keys("Enter");
  ASSERT_TRUE(at("Invalid password!", "Enter"));
  ASSERT_TRUE(gone("Invalid password!"));
  ASSERT_TRUE(at("Enter Password:", "vuzdeq Enter"));

  // People List: Ins, the name, his password, no guest password, an extension.
  ASSERT_TRUE(at("PEOPLE/RESOURCE LISTS", "p"));
  ASSERT_TRUE(at("InsAdd", "IC"));
  ASSERT_TRUE(at("Enter Name:", "'Olga Test' Enter"));
  ASSERT_TRUE(at("Enter Password:", "olgapw Enter"));
  ASSERT_TRUE(at("Enter Guest Password:", "Enter"));
  ASSERT_TRUE(at("Enter Phone Extension:", "123 Enter"));
  ASSERT_TRUE(at("OLGA TEST", "Escape"));
  ASSERT_TRUE(gone("SpaceSelect Name for Deletion"));

  // People Groups: Ins "$TEAM" with Carl Dahl (the second) and Olga Test (the sixth).
  session_->keys("Escape");
  ASSERT_TRUE(at("Group/Directory Management", "g"));
  ASSERT_TRUE(at("GROUP/DIRECTORY MANAGEMENT", "p"));
  ASSERT_TRUE(at("$SALES", "IC"));
  ASSERT_TRUE(at("Enter Name:", "'$TEAM' Enter"));
  ASSERT_TRUE(at("F10Save", "Down Space Down Down Down Down Space"));
  ASSERT_TRUE(eventually([&] { return session_->screen().find("OLGA TEST         S") != std::string::npos; }))
      << session_->screen();
  session_->keys("F10");
  ASSERT_TRUE(at("$TEAM", "Escape"));
  ASSERT_TRUE(gone("DelDelete"));

  // WAN Guest Lists: Ins a department, then two entries of the directory.
  ASSERT_TRUE(at("GROUP/DIRECTORY MANAGEMENT", "w"));
  ASSERT_TRUE(at("$[DIRECTORY]", "IC"));
  ASSERT_TRUE(at("Enter Name:", "north Enter"));
  ASSERT_TRUE(at("Global Directory", "Space Down Space"));
  ASSERT_TRUE(at("Carl Dahl         S", "F10"));
  ASSERT_TRUE(at("$[NORTH]", "Escape"));

  // Security: the manager's new password, asked twice, nothing shown.
  ASSERT_TRUE(at("Group/Directory Management", "s"));
  ASSERT_TRUE(at("Change System Manager Pwd", "c"));
  ASSERT_TRUE(at("Enter New Password:", "newboss Enter"));
  ASSERT_TRUE(at("Verify Password:", "newboss Enter"));
  ASSERT_TRUE(gone("Verify Password:"));
  EXPECT_EQ(session_->screen().find("newboss"), std::string::npos);
  ASSERT_TRUE(at("Alter Resource Manager Pwd", "Escape"));
  ASSERT_TRUE(gone("Alter Resource Manager Pwd"));
  ASSERT_TRUE(at("Group/Directory Management", "Escape"));
  ASSERT_EQ(exit_code(), 0) << session_->screen();

  const auto [users, users_code] = mrvtool("users");
  EXPECT_NE(users.find("OLGA TEST"), std::string::npos) << users;
  const auto [groups, groups_code] = mrvtool("groups");
  EXPECT_NE(groups.find("\"$TEAM\",\"flags\":40,\"owner\":0,\"members\":[2,8]"), std::string::npos) << groups;
  EXPECT_NE(groups.find("\"$[NORTH]\",\"flags\":32808,\"owner\":0,\"members\":[\"Anna Berg\",\"Carl Dahl\"]"),
            std::string::npos)
      << groups;
  EXPECT_EQ(mrvtool("check").second, 0) << mrvtool("check").first;
  EXPECT_TRUE(tool("manager", "--check system --password -", "newboss"));
  EXPECT_FALSE(tool("manager", "--check system --password -", "vuzdeq"));

  // The old password three times: the run ends with 1.
  start_alone("/I");
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(at("Enter Password:", "vuzdeq Enter")) << i;
    if (i < 2) {
      ASSERT_TRUE(at("Invalid password!", "Enter"));
      ASSERT_TRUE(gone("Invalid password!"));
    }
  }
  EXPECT_EQ(exit_code(), 1) << session_->screen();

  // The new person logs on.
  start_alone("/U olga test");
  ASSERT_TRUE(at("Enter Password:", "olgapw Enter"));
  ASSERT_TRUE(at(" [USER: OLGA TEST] ", "Escape"));
  ASSERT_TRUE(at("To Exit", "Enter"));
  EXPECT_EQ(exit_code(), 0) << session_->screen();
}

}  // namespace
