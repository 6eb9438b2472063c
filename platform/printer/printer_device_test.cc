/*
 * Checks the printer device from the outside: what reaches lp for a queue, and what reaches a file
 * for a path. The queue tests put a shell script in lp's place and compare its log, so they need
 * no print system. The other tests cover refused queue names and repeated opens of one file.
 */
#include "platform/printer/printer_device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/temp_dir.h"
#include "tests/tmux_session.h"

namespace mrv::printer {
namespace {

using mrv::testing::eventually;

// A missing file reads as empty text, so the log can be checked before the first lp call.
std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A stub lp first on PATH: each call appends its arguments (one a line, the file's path as "FILE") and the
// job's bytes between two marks to lp.log.
class CupsQueueTest : public ::testing::Test {
 protected:
  CupsQueueTest() {
    const std::string script = dir.path() + "/lp";
    std::ofstream(script) << "#!/bin/sh\nlog=" << dir.path()
                          << "/lp.log\nfor a in \"$@\"; do case \"$a\" in /*) echo FILE;; *) echo \"$a\";; esac; done >>$log\n"
                             "for a in \"$@\"; do f=$a; done\nprintf '[' >>$log; cat \"$f\" >>$log; printf ']\\n' >>$log\n";
    // The temporary stream has closed the script by now; a file still open for writing could not
    // be executed.
    chmod(script.c_str(), 0755);
    former_path = std::getenv("PATH");
    setenv("PATH", (dir.path() + ":" + former_path).c_str(), 1);
  }
  ~CupsQueueTest() override { setenv("PATH", former_path.c_str(), 1); }
  std::string log() { return file_text(dir.path() + "/lp.log"); }

  mrv::testing::TempDir dir;
  std::string former_path;
};

TEST_F(CupsQueueTest, EachJobIsOneRawCallWithTheJobsExactBytes) {
  PrinterDevice device;
  ASSERT_EQ(device.open("cups:office"), 0);
  // The literal is split so that the E does not join the hex escape. The zero byte shows that the
  // length, not a terminator, bounds the job.
  EXPECT_EQ(device.write("\x1b" "E\0ab", 5, 0), 5);
  EXPECT_EQ(log(), "") << "nothing goes before the job ends";
  EXPECT_TRUE(device.end_job());
  EXPECT_TRUE(device.end_job()) << "an empty job is no call";
  device.write("cd", 2, 0);
  device.close();
  const std::string call = "-d\noffice\n-o\nraw\n--\nFILE\n";
  EXPECT_EQ(log(), call + "[" + std::string("\x1b" "E\0ab", 5) + "]\n" + call + "[cd]\n");
}

TEST_F(CupsQueueTest, AJobEndsAfterTheIdleTimeOut) {
  setenv("MRV_LPT_IDLE_SECONDS", "1", 1);
  PrinterDevice device;
  ASSERT_EQ(device.open("cups:office"), 0);
  device.write("x", 1, 0);
  // The device is still open and end_job was not called, so only the idle watcher can have sent
  // the job.
  EXPECT_TRUE(eventually([&] { return log().find("[x]") != std::string::npos; }, std::chrono::seconds(30)));
  unsetenv("MRV_LPT_IDLE_SECONDS");
}

TEST(PrinterDeviceTest, QueueNamesThatCouldBeOptionsOrPathsAreRefused) {
  for (const char* name : {"", "-d", "a b", "a;b", "../x", "q/1", "$(id)"}) {
    PrinterDevice device;
    EXPECT_EQ(device.open(std::string("cups:") + name), EINVAL) << name;
  }
  EXPECT_TRUE(valid_queue_name("Office_2.lj-4"));
}

TEST(PrinterDeviceTest, AFileKeepsAppending) {
  mrv::testing::TempDir dir;
  const std::string path = dir.path() + "/lpt1.prn";
  for (const char* text : {"one", "two"}) {
    PrinterDevice device;
    ASSERT_EQ(device.open(path), 0);
    // The device closes at the end of each pass, so "two" goes to a file opened anew.
    EXPECT_EQ(device.write(text, 3, 100), 3);
  }
  EXPECT_EQ(file_text(path), "onetwo");
}

}  // namespace
}  // namespace mrv::printer
