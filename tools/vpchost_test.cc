// vpchost headless with a list of commands: the prompt's drive and directory changes, program runs and
// refusals, as a script sees them on standard output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "tests/run_tool.h"

namespace {

using mrv::testing::run_tool;

// Runs the vpchost and vpcctl programs as real processes and checks their output, exit codes and
// session list. The first two tests give a headless host a list of commands and wait for it to
// end. The session tests start a host in the background on a hanging probe, wait until vpcctl sees
// that probe, and only then kill the host or start another beside it. Session names contain a
// process id, so test processes running at the same time do not meet on one name.
const std::string kPrograms = MRV_VPC_PROGRAM_DIR;

// A headless host in a child process, its first program the probe hanging.
pid_t start_host(const std::string& session_option) {
  // The exec below keeps the child's process id, so the pid returned here is the host's own, for
  // signals, waitpid and the automatic session name.
  pid_t pid = fork();
  if (pid == 0) {
    std::string host = kPrograms + "/vpchost";
    setsid();
    int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    // With an empty session_option the nullptr in place of "--session" ends the argument list
    // early, and the string after it is never read.
    execl(host.c_str(), host.c_str(), "--headless", "--drive", ("T=" + kPrograms).c_str(), "--env", "PATH=T:\\",
          "--run", "vpcprobe HANG", session_option.empty() ? nullptr : "--session", session_option.c_str(),
          static_cast<char*>(nullptr));
    // Reached only when the exec fails. _exit ends the child at once, so it neither runs on into
    // the parent's tests nor flushes stdio buffers copied by the fork.
    _exit(127);
  }
  return pid;
}

std::string vpcctl(const std::string& args) { return run_tool(kPrograms + "/vpcctl", args).first; }
int vpcctl_status(const std::string& args) { return run_tool(kPrograms + "/vpcctl", args).second; }

// Polls p up to 500 times with 10 ms between tries: about five seconds, plus the time p itself
// takes.
bool eventually(const std::function<bool()>& p) {
  for (int i = 0; i < 500; ++i) {
    if (p()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(VpchostTest, CommandListChangesDriveAndDirectoryRunsProgramsAndEnds) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vh" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "sub");
  std::string command = std::string(MRV_VPC_PROGRAM_DIR) + "/vpchost --headless --drive C=" + dir.string() +
                        " --drive T=" + MRV_VPC_PROGRAM_DIR +
                        " --env 'PATH=T:\\' --run 'cd sub' --run 'vpcprobe PATH' --run 'q:' --run 't:' --run"
                        " 'cd \\nowhere' --run 'nosuch' --run 'c:' --run cd </dev/null";
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  std::array<char, 1024> buf;
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  int status = pclose(p);
  std::filesystem::remove_all(dir);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Commands are echoed after the prompt. A refused drive or directory leaves the prompt as it
  // was, and C: comes back at \SUB because each drive keeps its own directory.
  EXPECT_EQ(out,
            "C:\\>cd sub\n"
            "C:\\SUB>vpcprobe PATH\n"
            "path=T:\\VPCPROBE.EXE\n"
            "C:\\SUB>q:\n"
            "Invalid drive\n"
            "C:\\SUB>t:\n"
            "T:\\>cd \\nowhere\n"
            "Invalid directory\n"
            "T:\\>nosuch\n"
            "Bad command or file name\n"
            "T:\\>c:\n"
            "C:\\SUB>cd\n"
            "C:\\SUB\n"
            "C:\\SUB>");
}

// A later command replaces an earlier code, even a built-in one: EXIT 5 followed by cd gives 0. An
// unknown command gives 1.
TEST(VpchostTest, ACommandListEndsWithItsLastCommandsExitCode) {
  struct Case {
    const char* runs;
    int code;
  } cases[] = {
      {"--run 'vpcprobe EXIT 3'", 3},
      {"--run 'vpcprobe EXIT 3' --run 'vpcprobe EXIT 0'", 0},
      {"--run 'vpcprobe EXIT 5' --run cd", 0},
      {"--run nosuch", 1},
  };
  for (const Case& c : cases) {
    const std::string command = kPrograms + "/vpchost --headless --drive T=" + kPrograms + " --env 'PATH=T:\\' " +
                                c.runs + " </dev/null >/dev/null";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.code) << c.runs;
  }
}

TEST(VpchostTest, SessionOfAKilledHostIsShownDeadRefusedAndCleanedAway) {
  std::string name = "vh" + std::to_string(getpid()) + "-dead";
  pid_t host = start_host(name);
  // Once the probe is listed, the host is up and its session answers, so the kill cannot come too
  // early.
  ASSERT_TRUE(eventually([&] { return has(vpcctl(name + " processes"), "VPCPROBE"); }));
  EXPECT_TRUE(has(vpcctl("list"), name + " live\n"));
  kill(host, SIGKILL);
  // kill may return before the host is gone; waiting for its end keeps the next list from racing
  // with it.
  waitpid(host, nullptr, 0);
  EXPECT_TRUE(has(vpcctl("list"), name + " dead\n"));
  EXPECT_EQ(vpcctl_status(name + " screen"), 1) << "a dead session says so";
  EXPECT_EQ(vpcctl("clean " + name), "removed " + name + "\n");
  EXPECT_FALSE(has(vpcctl("list"), name));
}

TEST(VpchostTest, ASecondHostOnALiveSessionsNameIsRefusedAndSaysWhy) {
  std::string name = "vh" + std::to_string(getpid()) + "-taken";
  pid_t host = start_host(name);
  ASSERT_TRUE(eventually([&] { return has(vpcctl(name + " processes"), "VPCPROBE"); }));
  // The refusal is expected on standard error, which popen does not capture without 2>&1.
  FILE* second = popen((kPrograms + "/vpchost --headless --session " + name + " --drive T=" + kPrograms +
                        " --run 't:vpcprobe' </dev/null 2>&1").c_str(), "r");
  ASSERT_NE(second, nullptr);
  std::string out;
  char buffer[256];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, second)) out.append(buffer, n);
  EXPECT_EQ(WEXITSTATUS(pclose(second)), 1);
  EXPECT_EQ(out, "vpc: session " + name + " cannot be created: File exists\n");
  EXPECT_TRUE(has(vpcctl("list"), name + " live\n")) << "the first host's session stays";
  // SIGTERM, unlike SIGKILL, lets the host remove its session as it ends.
  kill(host, SIGTERM);
  waitpid(host, nullptr, 0);
}

TEST(VpchostTest, AutomaticallyNamedSessionLeftByACrashIsRemovedAtTheNextStart) {
  pid_t crashed = start_host("");
  // A host given no session name is listed as p and its process id, such as p1234.
  std::string name = "p" + std::to_string(crashed);
  ASSERT_TRUE(eventually([&] { return has(vpcctl(name + " processes"), "VPCPROBE"); }));
  kill(crashed, SIGKILL);
  waitpid(crashed, nullptr, 0);
  // Left behind dead (unless a host started meanwhile by another program has removed it already).
  EXPECT_FALSE(has(vpcctl("list"), name + " live\n"));
  pid_t next = start_host("");
  EXPECT_TRUE(eventually([&] { return has(vpcctl("p" + std::to_string(next) + " processes"), "VPCPROBE"); }));
  // The trailing space keeps p123 from matching p1234.
  EXPECT_FALSE(has(vpcctl("list"), name + " "));
  kill(next, SIGTERM);
  waitpid(next, nullptr, 0);
  EXPECT_FALSE(has(vpcctl("list"), "p" + std::to_string(next) + " ")) << "a host that ends removes its session";
}

}  // namespace
