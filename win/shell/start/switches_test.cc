/*
 * Checks the switch and environment readers on literal input, with no client running. A table
 * drives GET_SWITCH through its kinds, and further tests cover the blanking of paths, the
 * environment block and the directories that SET_DIRECTORIES derives from the same switches. The
 * expected texts fix the case rule as well: paths keep theirs, other values arrive in capitals.
 */
#include "win/shell/start/switches.h"

#include <gtest/gtest.h>

#include "win/shell/start/init_data.h"

namespace mrv::shell {
namespace {

TEST(SwitchesTest, EachKindFindsItsValueAndEndsWhereItsKindEnds) {
  struct Case {
    const char* line;
    int kind;
    std::size_t longest;
    int result;
    const char* text;
    long number;
    long number2;
  };
  // Character 127 is added as a single char because a hex escape inside the literal would swallow
  // the digits after it. The table keeps a pointer into this string, so it must outlive the cases.
  const std::string notifier = std::string("/U x /") + '\x7F' + "00001H04660 /E 9";
  // `longest` is the cut: with 28, the name of 26 letters and "0123" keeps its letters and "01".
  // npos leaves a path whole.
  const Case cases[] = {
      {"/u  john  smith /p pw", kSwitchUser, 28, 1, "JOHN  SMITH", 0, 0},  // the blank inside is kept
      {"/U SMITH:OFFICE", kSwitchUser, 28, 1, "SMITH:OFFICE", 0, 0},
      {"/U ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", kSwitchUser, 28, 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01", 0, 0},
      {"/P my secret /U X", kSwitchPassword, 10, 1, "MY SECRET", 0, 0},
      {"/DD/home/Anna/My-Data /U X", kSwitchDataDir, std::string::npos, 1, "/home/Anna/My-Data", 0, 0},
      {"/dd /srv/mrv/ /U X", kSwitchDataDir, std::string::npos, 1, "/srv/mrv", 0, 0},
      {"/DS/opt/mrv", kSwitchProgramDir, std::string::npos, 1, "/opt/mrv", 0, 0},
      {"/SHOW=0", kSwitchShow, 80, 1, "0", 0, 0},  // a text but the number 0: the show command stays
      {"/show=7 /U X", kSwitchShow, 80, 1, "7", 7, 0},
      {"/E 10", kSwitchStart, 5, 1, "10", 10, 0},
      {"/U X", kSwitchStart, 5, 0, "", 0, 0},
      {notifier.c_str(), kSwitchNotifier, 80, 1, "00001H04660", 1, 4660},
      {"/U X\r/P Y", kSwitchUser, 28, 1, "X", 0, 0},
  };
  for (const Case& c : cases) {
    SwitchResult out;
    EXPECT_EQ(GET_SWITCH(c.line, c.kind, out, c.longest), c.result) << c.line;
    EXPECT_EQ(out.text, c.text) << c.line;
    EXPECT_EQ(out.number, c.number) << c.line;
    EXPECT_EQ(out.number2, c.number2) << c.line;
  }
}

TEST(SwitchesTest, PathsAreBlankedOutBeforeOtherSwitchesAreSought) {
  // The paths hold "/Users", "/Peter", "/Programs" and "/Edit", which a case-blind search would
  // take for /U, /P and /E.
  std::string line = blank_path_switches("/DD/data/Users/Peter /DS/opt/Programs/Edit /U SMITH");
  SwitchResult out;
  EXPECT_EQ(GET_SWITCH(line, kSwitchUser, out, 28), 1);
  EXPECT_EQ(out.text, "SMITH");
  EXPECT_EQ(GET_SWITCH(line, kSwitchStart, out, 5), 0) << "the /E inside a path is gone";
  EXPECT_EQ(GET_SWITCH(line, kSwitchPassword, out, 10), 0) << "so is the /P";
  // A path longer than the 100 characters of the other switches is not cut.
  std::string long_path = "/" + std::string(150, 'a');
  EXPECT_EQ(GET_SWITCH("/DD" + long_path, kSwitchDataDir, out, std::string::npos), 1);
  EXPECT_EQ(out.text, long_path);
}

TEST(SwitchesTest, TheLastMrvnameOfTheEnvironmentWinsTrimmedAndUpperCased) {
  // The length is given because the string would otherwise end at the first zero byte. The 56
  // bytes take in the empty string that closes the block.
  std::string env("PATH=/bin\0MRVNAME= smith \0HOME=/x\0MRVNAME=jones:office\0\0", 56);
  std::string value;
  EXPECT_EQ(GET_ENV_VALUE(env, 1, value, 28), 1);
  EXPECT_EQ(value, "JONES:OFFICE");
  EXPECT_EQ(GET_ENV_VALUE(std::string("PATH=/bin\0\0", 11), 1, value, 28), 0);
}

TEST(SwitchesTest, DirectoriesComeFromTheSwitchesOrTheCurrentDirectory) {
  Directories d = SET_DIRECTORIES("/DD/srv/Data /DS/opt/mrv/ /U X");
  EXPECT_EQ(d.data, "/srv/Data");
  EXPECT_EQ(d.program, "/opt/mrv");
  EXPECT_EQ(d.dos_client_pif, "/opt/mrv/Mrv.pif");
  EXPECT_EQ(d.dos_client_exe, "/opt/mrv/Mrv.exe");
  // Without /DS the program directory is the same as the data directory.
  d = SET_DIRECTORIES("/DD/srv/Data");
  EXPECT_EQ(d.program, "/srv/Data");
  d = SET_DIRECTORIES("/U X");
  // The current directory depends on where the test runs, so just its form is checked: not empty,
  // and no closing slash.
  EXPECT_FALSE(d.data.empty());
  EXPECT_NE(d.data.back(), '/');
}

}  // namespace
}  // namespace mrv::shell
