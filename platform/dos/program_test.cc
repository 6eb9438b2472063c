// A DOS program started outside a session brings up a private headless host of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace mrv::vpc {
namespace {

struct Finished {
  std::string output;
  int exit_code = -1;
};

// Captures standard output alone; standard error is not redirected. The exit code is -1 when the
// shell ended by a signal, so that cannot pass for a program's own code.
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
  // With input from /dev/null the probe has no terminal to read from, and empty output shows that
  // the private host adds no text of its own.
  Finished r = run("cd /tmp && " + kProbe + " EXIT 4 </dev/null");
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_EQ(r.output, "");
  Finished path = run("cd /tmp && " + kProbe + " PATH </dev/null");
  EXPECT_EQ(path.exit_code, 0);
  EXPECT_EQ(path.output, "path=C:\\VPCPROBE.EXE\n");
}

}  // namespace
}  // namespace mrv::vpc
