// A DOS program started outside a session brings up a private headless host of its own, and neither it nor
// the host keeps its arguments readable in the process list; a descriptor handed to a session's first command
// reaches no other program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace mrv::vpc {
namespace {

struct Finished {
  std::string output;
  int exit_code = -1;
};

Finished run(const std::string& command) {
  Finished r;
  FILE* p = popen(command.c_str(), "r");
  std::array<char, 1024> buf;
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  int status = pclose(p);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

const std::string kProbe = std::string(MRV_VPC_PROGRAM_DIR) + "/vpcprobe";

TEST(PrivateHostTest, ProgramOutsideASessionRunsHeadlessAndEndsWithItsExitCode) {
  Finished r = run("cd /tmp && " + kProbe + " EXIT 4 </dev/null");
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_EQ(r.output, "");
  Finished path = run("cd /tmp && " + kProbe + " PATH </dev/null");
  EXPECT_EQ(path.exit_code, 0);
  EXPECT_EQ(path.output, "path=C:\\VPCPROBE.EXE\n");
}

// /proc/PID/cmdline, every argument (a password on the command line shows there to every local user).
std::string command_line(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(PrivateHostTest, TheArgumentsAreOverwrittenOnceTheProgramHoldsThem) {
  const std::string host = std::string(MRV_VPC_PROGRAM_DIR) + "/vpchost";
  const std::vector<std::vector<std::string>> commands = {
      {kProbe, "HANG", "/Psecret"},
      {host, "--headless", "--drive", "T=" MRV_VPC_PROGRAM_DIR, "--env", "PATH=T:\\", "--run", "vpcprobe HANG /Psecret"},
  };
  for (const auto& words : commands) {
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Until the program runs (its name shows) with its arguments overwritten.
    auto hidden = [&](const std::string& line) {
      return line.rfind(words[0], 0) == 0 && line.find("secret") == std::string::npos;
    };
    std::string seen = command_line(pid);
    while (!hidden(seen) && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      seen = command_line(pid);
    }
    EXPECT_EQ(seen.find("secret"), std::string::npos) << words[0];
    EXPECT_EQ(seen.rfind(words[0], 0), 0u) << "the program's name stays";
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
}

// The lines a probe wrote (the prompt's own lines left out).
std::vector<std::string> probe_lines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("T:\\>", 0) != 0) lines.push_back(line);
  return lines;
}

// A descriptor handed with --hand-fd (a password in a file, as cron opens it) reaches the first command alone:
// a second command and a program the first one runs have no descriptor of it and no variable, nor has the
// host any left.
TEST(HandedDescriptorTest, ReachesTheFirstCommandAlone) {
  char dir_template[] = "/tmp/handed-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template;
  std::ofstream(dir + "/HANDED.PW") << "secret\n";
  auto session = [&dir](const std::string& options) {
    return run("cd " + dir + " && MRV_TEST_FD=3 " MRV_VPC_PROGRAM_DIR "/vpchost --headless --drive T=" MRV_VPC_PROGRAM_DIR
               " --env 'PATH=T:\\' " + options + " 3<HANDED.PW </dev/null");
  };
  const std::string probe = "'vpcprobe SECRET MRV_TEST_FD HANDED.PW'";
  const std::string nothing = "MRV_TEST_FD=unset own=0 host=0";
  Finished two = session("--hand-fd MRV_TEST_FD --run " + probe + " --run " + probe);
  EXPECT_EQ(two.exit_code, 0);
  std::vector<std::string> lines = probe_lines(two.output);
  ASSERT_EQ(lines.size(), 2u) << two.output;
  EXPECT_EQ(lines[0].rfind("MRV_TEST_FD=3 read=secret own=1 host=", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], nothing);
  // The first command holds its copy unread while the program it runs looks.
  Finished nested = session("--hand-fd MRV_TEST_FD --run 'vpcprobe RUN SECRET MRV_TEST_FD HANDED.PW'");
  EXPECT_EQ(probe_lines(nested.output), (std::vector<std::string>{nothing, "run=0000 error=0"})) << nested.output;
  // Without the option it is an inherited descriptor like any other, in every program.
  Finished plain = session("--run 'vpcprobe RUN SECRET MRV_TEST_FD HANDED.PW'");
  lines = probe_lines(plain.output);
  ASSERT_FALSE(lines.empty()) << plain.output;
  EXPECT_EQ(lines[0], "MRV_TEST_FD=3 read=secret own=1 host=1");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mrv::vpc
