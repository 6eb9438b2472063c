/*
 * Checks the reading of switches, the choice of part and the count of users on plain strings,
 * without a DOS machine. Most cases sit at an edge: double slashes, /U* against other switches,
 * and text at the end of the byte limit.
 */
#include "dos/mrvtsr/loader_switches.h"

#include <gtest/gtest.h>

#include <string>

namespace mrv::mrvtsr {
namespace {

TEST(LoaderSwitchesTest, SwitchesAreReadWithoutBlanksInAnyCase) {
  LoaderSwitches s = read_loader_switches(" /#f /dd c:\\mrv\\data /De D:\\LOCAL /a /u Mary Lee:F11 /m team");
  EXPECT_TRUE(s.show);
  EXPECT_EQ(s.data_dir, "C:\\MRV\\DATA");
  EXPECT_EQ(s.exec_dir, "D:\\LOCAL");
  EXPECT_TRUE(s.copy_second);
  EXPECT_FALSE(s.no_user);
  EXPECT_EQ(s.user_switches, 1);
  EXPECT_EQ(s.user_file, "TEAM");
  LoaderSwitches n = read_loader_switches("/U A//B /U*");
  EXPECT_TRUE(n.no_user);
  EXPECT_EQ(n.user_switches, 1) << "a // in a name starts no switch";
}

TEST(LoaderSwitchesTest, ThePartFollowsSwitchesAndTheUserFile) {
  // In the last case "//" hides the second U, so one switch is counted and part 1 is chosen.
  struct Case {
    const char* tail;
    int file_users;
    int part;
  } cases[] = {
      {"", 0, 1},
      {"/U ANN", 0, 1},
      {"/U ANN /U BOB", 0, 2},
      {"/U ANN /U BOB /U*", 0, 1},
      {"/M TEAM", 1, 1},
      {"/M TEAM", 2, 2},
      {"/M TEAM /U ANN", 1, 2},
      {"/M TEAM /U*", 5, 1},
      {"/U A//U B", 0, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(choose_part(read_loader_switches(c.tail), c.file_users), c.part) << c.tail;
}

TEST(LoaderSwitchesTest, EveryLineWithTextCountsAsAUser) {
  // 8191 blanks and a line feed fill the 8192 bytes, so the X behind them is not seen. Without the
  // line feed, X is the last byte read and counts, while Y does not.
  struct Case {
    std::string text;
    int users;
  } cases[] = {
      {"", 0},
      {"ANN\r\nBOB\r\n", 2},
      {"ANN\r\n  \r\n\t\r\nBOB", 2},
      {"ANN\r\n\x1A" "BOB\r\n", 1},
      {std::string(8191, ' ') + "\nX", 0},
      {std::string(8191, ' ') + "X\nY", 1},
  };
  for (const Case& c : cases) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.text.data());
    EXPECT_EQ(count_user_lines({bytes, c.text.size()}), c.users) << c.text.substr(0, 20);
  }
}

}  // namespace
}  // namespace mrv::mrvtsr
