// The network's user list on Linux: TEAMLST run outside a session over a directory of the test's own group
// writes one line per account of that group, without passwords, and writes nothing when it has no directory.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

int run(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class TeamList : public ::testing::Test {
 protected:
  TeamList() {
    std::array<char, 32> name{};
    std::snprintf(name.data(), name.size(), "/tmp/teamlst.XXXXXX");
    root = mkdtemp(name.data());
    std::filesystem::create_directory(root / "NORTH");
  }
  ~TeamList() override { std::filesystem::remove_all(root); }
  int teamlst(const std::string& tail) {
    return run("cd " + root.string() + " && " MRV_VPC_PROGRAM_DIR "/teamlst '" + tail + "' </dev/null >/dev/null");
  }
  std::filesystem::path root;
};

TEST_F(TeamList, EveryAccountOfTheDirectorysGroupGetsALineWithoutPasswords) {
  ASSERT_EQ(teamlst("/FC:\\NORTH"), 0);
  const std::string text = read_file(root / "NORTH" / "NETNAMES.DAT");
  ASSERT_FALSE(text.empty());
  for (std::size_t at = 0, end; at < text.size(); at = end + 2) {
    end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
    const std::string line = text.substr(at, end - at);
    const std::size_t bar = line.find('|');
    EXPECT_GT(bar, 0u);
    EXPECT_LE(bar, 18u) << line;
    EXPECT_EQ(line.substr(bar), "|NO_MPWD|NO_GPWD|") << line;
  }
  // This test's own account, when the directory's group is its primary group, is listed by its name.
  const passwd* me = getpwuid(getuid());
  struct stat st{};
  ASSERT_EQ(stat((root / "NORTH").c_str(), &st), 0);
  if (me == nullptr || me->pw_gid != st.st_gid) GTEST_SKIP() << "the directory's group is not this account's";
  std::string full = me->pw_gecos ? me->pw_gecos : "";
  full = full.substr(0, full.find(','));
  const std::string login = me->pw_name;
  EXPECT_TRUE(text.find(full.substr(0, 18) + "|") != std::string::npos ||
              text.find(login.substr(0, 18) + "|") != std::string::npos)
      << text;
}

TEST_F(TeamList, WithoutAUsableDirectoryNothingIsWritten) {
  for (const char* tail : {"", "/X", "/FC:\\MISSING", "/FQ:\\NORTH"}) {
    EXPECT_EQ(teamlst(tail), 1) << tail;
    EXPECT_FALSE(std::filesystem::exists(root / "NORTH" / "NETNAMES.DAT")) << tail;
  }
}

}  // namespace
