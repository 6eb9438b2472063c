/*
 * Checks the profile calls end to end: each test works in a temporary directory that serves as the
 * Windows directory, and compares what the calls return with the bytes left on disk. The fixture
 * puts a known MAROVANE.INI there, which the calls name as "Marovane.ini", so finding the file
 * also has to ignore case. Reads go through one helper that checks the returned length along the
 * way. Write tests compare the whole file, so a change to an unrelated line fails too. The last
 * test lets two processes write the same file at once and looks for lost keys.
 */
#include "platform/win/services/profile.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/headless/headless.h"
#include "tests/temp_dir.h"

namespace mrv::win {
namespace {

constexpr char kIni[] = "Marovane.ini";
// The text holds the awkward forms on purpose: blanks around "=", blanks inside quotes, a comment
// that looks like a key, and an empty line between the sections.
constexpr char kFixture[] =
    "[Marovane]\r\n"
    "TaskLookahead = 14\r\n"
    "DefaultScreen=W\r\n"
    "Quoted=\"  spaced  \"\r\n"
    ";Comment=1\r\n"
    "\r\n"
    "[Mrvwin]\r\n"
    "UserName=SMITH\r\n";

SystemOptions in(const std::string& dir) {
  SystemOptions o;
  o.services.windows_directory = dir;
  return o;
}

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

class ProfileTest : public ::testing::Test {
 protected:
  // The temporary stream is closed at the end of the statement, so the text is on disk before a
  // test reads it.
  ProfileTest() { std::ofstream(dir_.path() + "/MAROVANE.INI", std::ios::binary) << kFixture; }
  // The returned count must be the length without the closing zero, also when the value is cut:
  // size 3 on "SMITH" leaves "SM" and the zero, and the count is 2.
  std::string get(const char* section, const char* key, const char* def, int size = 64) {
    std::vector<char> buf(static_cast<std::size_t>(size), '#');
    int n = GetPrivateProfileString(section, key, def, buf.data(), size, kIni);
    EXPECT_EQ(static_cast<std::size_t>(n), std::string(buf.data()).size());
    return buf.data();
  }
  std::string file() { return read_file(dir_.path() + "/MAROVANE.INI"); }

  // Must stay before desk_, whose initializer takes the directory's path.
  mrv::testing::TempDir dir_;
  HeadlessDesktop desk_{in(dir_.path())};
};

TEST_F(ProfileTest, ReadingFindsNamesWithoutRegardToCase) {
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    int size;
    std::string value;
  };
  const Case cases[] = {
      {"Marovane", "TaskLookahead", "7", 64, "14"},
      {"MAROVANE", "tasklookahead", "7", 64, "14"},
      {"Marovane", "TaskLookBehind", "30", 64, "30"},  // missing key: the default
      {"Elsewhere", "TaskLookahead", "d", 64, "d"},    // missing section
      {"Marovane", "TaskLookBehind", nullptr, 64, ""},
      {"Marovane", "Quoted", "", 64, "  spaced  "},
      {"Marovane", ";Comment", "none", 64, "none"},
      {"mrvwin", "USERNAME", "", 64, "SMITH"},
      {"Mrvwin", "UserName", "", 3, "SM"},  // cut to the buffer
  };
  for (const Case& c : cases) EXPECT_EQ(get(c.section, c.key, c.def, c.size), c.value) << c.section << " " << c.key;
  EXPECT_EQ(GetPrivateProfileInt("marovane", "TASKLOOKAHEAD", 7, kIni), 14u);
  EXPECT_EQ(GetPrivateProfileInt("Marovane", "TaskLookBehind", 30, kIni), 30u);
  // The key exists but "W" has no leading digits, so the answer is 0 and not the default 5.
  EXPECT_EQ(GetPrivateProfileInt("Marovane", "DefaultScreen", 5, kIni), 0u);
  EXPECT_EQ(GetPrivateProfileString("Marovane", "x", "d", nullptr, 0, "Missing.ini"), 0);
  EXPECT_EQ(GetPrivateProfileInt("Marovane", "x", 3, "Missing.ini"), 3u);
}

TEST_F(ProfileTest, NullKeyListsTheKeys) {
  char buf[64];
  int n = GetPrivateProfileString("MAROVANE", nullptr, "", buf, sizeof buf, kIni);
  // The length is given because the literal contains zeros: 14 + 14 + 7 = 35 bytes, each name with
  // its own zero. The comment line is not listed as a key.
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), std::string("TaskLookahead\0DefaultScreen\0Quoted\0", 35));
  // A second zero after the counted bytes ends the list.
  EXPECT_EQ(buf[n], 0);
}

TEST_F(ProfileTest, WritesChangeOnlyTheirLine) {
  struct Case {
    const char* what;
    const char* section;
    const char* key;
    const char* value;
    std::string file;
  };
  // The cases build on one file in this order, so each expected text includes the changes of those
  // before it. A replaced line takes the caller's spelling of the key and loses the blanks around
  // "=". A new key goes before the empty line that closes its section, and removing a section
  // takes that empty line with it.
  const Case cases[] = {
      {"a key in place, found in another case", "MAROVANE", "tasklookahead", "21",
       "[Marovane]\r\ntasklookahead=21\r\nDefaultScreen=W\r\nQuoted=\"  spaced  \"\r\n;Comment=1\r\n\r\n"
       "[Mrvwin]\r\nUserName=SMITH\r\n"},
      {"a new key at the end of its section", "Marovane", "SystemManagement", "N",
       "[Marovane]\r\ntasklookahead=21\r\nDefaultScreen=W\r\nQuoted=\"  spaced  \"\r\n;Comment=1\r\n"
       "SystemManagement=N\r\n\r\n[Mrvwin]\r\nUserName=SMITH\r\n"},
      {"a missing section is made", "Mrvw3", "AutoBubbleDisplay", "Y",
       "[Marovane]\r\ntasklookahead=21\r\nDefaultScreen=W\r\nQuoted=\"  spaced  \"\r\n;Comment=1\r\n"
       "SystemManagement=N\r\n\r\n[Mrvwin]\r\nUserName=SMITH\r\n\r\n[Mrvw3]\r\nAutoBubbleDisplay=Y\r\n"},
      {"no value removes the key", "marovane", "DEFAULTSCREEN", nullptr,
       "[Marovane]\r\ntasklookahead=21\r\nQuoted=\"  spaced  \"\r\n;Comment=1\r\n"
       "SystemManagement=N\r\n\r\n[Mrvwin]\r\nUserName=SMITH\r\n\r\n[Mrvw3]\r\nAutoBubbleDisplay=Y\r\n"},
      {"no key removes the section", "MRVWIN", nullptr, nullptr,
       "[Marovane]\r\ntasklookahead=21\r\nQuoted=\"  spaced  \"\r\n;Comment=1\r\n"
       "SystemManagement=N\r\n\r\n[Mrvw3]\r\nAutoBubbleDisplay=Y\r\n"},
      {"removing what is missing changes nothing", "Nowhere", "Nothing", nullptr,
       "[Marovane]\r\ntasklookahead=21\r\nQuoted=\"  spaced  \"\r\n;Comment=1\r\n"
       "SystemManagement=N\r\n\r\n[Mrvw3]\r\nAutoBubbleDisplay=Y\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, kIni)) << c.what;
    EXPECT_EQ(file(), c.file) << c.what;
  }
}

TEST_F(ProfileTest, WinIniLivesInTheWindowsDirectoryAndIsMadeByTheFirstWrite) {
  char buf[16];
  // No WIN.INI exists yet, so the default "/" is copied and its length 1 returned.
  EXPECT_EQ(GetProfileString("intl", "sDate", "/", buf, sizeof buf), 1);
  EXPECT_TRUE(WriteProfileString("intl", "sDate", "."));
  EXPECT_EQ(read_file(dir_.path() + "/WIN.INI"), "[intl]\r\nsDate=.\r\n");
  EXPECT_EQ(GetProfileInt("INTL", "iDate", 0), 0u);
  EXPECT_TRUE(WriteProfileString("intl", "iDate", "1"));
  EXPECT_EQ(GetProfileInt("INTL", "IDATE", 0), 1u);
  // A name with a directory is used where it points, and a write does not make the missing
  // directory.
  EXPECT_FALSE(WritePrivateProfileString("x", "y", "z", (dir_.path() + "/missing/dir.ini").c_str()));
}

TEST_F(ProfileTest, DefaultWindowsDirectoryIsUnderTheXdgConfigDirectory) {
  mrv::testing::TempDir config;
  const char* before = std::getenv("XDG_CONFIG_HOME");
  // Copied because setenv may invalidate the text getenv returned; afterwards the pointer only
  // tells whether the variable was set.
  std::string kept = before ? before : "";
  setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  {
    HeadlessDesktop plain;
    EXPECT_TRUE(WriteProfileString("windows", "Beep", "yes"));
    EXPECT_EQ(read_file(config.path() + "/marovane/WIN.INI"), "[windows]\r\nBeep=yes\r\n");
  }
  if (before)
    setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

TEST_F(ProfileTest, TwoWritingProcessesLoseNothing) {
  constexpr int kKeys = 100;
  std::vector<pid_t> children;
  for (char who : {'a', 'b'}) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      for (int i = 0; i < kKeys; ++i) {
        std::string key = std::string(1, who) + std::to_string(i);
        // The write stands before "&& ok", so one failure does not skip the remaining writes.
        ok = WritePrivateProfileString("Race", key.c_str(), std::to_string(i).c_str(), kIni) && ok;
      }
      // _exit leaves the child without running destructors, which would otherwise clean up the
      // directory that the parent and the other child still use.
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  // Both children must have ended before the file is read; a child killed by a signal fails the
  // check as well.
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (char who : {'a', 'b'})
    for (int i = 0; i < kKeys; ++i) {
      std::string key = std::string(1, who) + std::to_string(i);
      // The default -1 cannot equal a number from 0 to 99, so a lost key shows up by name.
      EXPECT_EQ(GetPrivateProfileInt("race", key.c_str(), -1, kIni), static_cast<UINT>(i)) << key;
    }
  EXPECT_EQ(get("Mrvwin", "UserName", ""), "SMITH");
}

}  // namespace
}  // namespace mrv::win
