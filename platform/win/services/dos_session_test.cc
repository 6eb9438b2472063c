/*
 * Starts DOS programs through WinExec on a headless desktop and watches them from outside with the
 * vpcctl tool. The fixture lays out a temporary Windows directory, a program directory holding the
 * probe, and a data directory; a test writes a PIF there, starts it and takes the newest session
 * name from the program services. Sessions run in processes of their own, so the tests poll for
 * their effects, and the message queue must be looked at before an ended session's DOS box goes.
 * Refused starts are checked through WinExec's code and, in most cases, the debug journal.
 */
#include "platform/win/services/dos_session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/win/core/debug_journal.h"
#include "platform/win/headless/headless.h"
#include "platform/win/services/pif_file.h"
#include "platform/win/services/program_services.h"
#include "platform/win/win16.h"
#include "tests/run_tool.h"
#include "tests/temp_dir.h"

namespace mrv::win {
namespace {

const std::string kPrograms = MRV_VPC_PROGRAM_DIR;

std::string vpcctl(const std::string& args) { return mrv::testing::run_tool(kPrograms + "/vpcctl", args).first; }

// Tries up to 500 times with 10 ms between tries, so about 5 seconds plus the time the predicate
// itself takes; a predicate that calls vpcctl runs the tool again on each try.
bool eventually(const std::function<bool()>& p) {
  for (int i = 0; i < 500; ++i) {
    if (p()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::string journal_text() {
  std::string text;
  for (const std::string& line : debug_journal()) text += line + "\n";
  return text;
}

bool journal_has(const std::string& part) {
  for (const std::string& line : debug_journal())
    if (line.find(part) != std::string::npos) return true;
  return false;
}

class DosSessionTest : public ::testing::Test {
 protected:
  DosSessionTest() : desk_(options()) {
    std::filesystem::create_directories(programs_);
    std::filesystem::create_directories(data_);
    std::filesystem::copy_file(kPrograms + "/vpcprobe", programs_ + "/VPCPROBE.EXE");  // DOS follows no links
  }
  SystemOptions options() {
    SystemOptions o;
    o.services.windows_directory = dir_.path();
    o.services.dos_host = kPrograms + "/vpchost";
    return o;
  }
  std::string session() {
    const auto& started = sys().services().dos_sessions;
    return started.empty() ? "" : started.back();
  }
  // Lets the program look at its queue, where the DOS boxes whose sessions have ended go.
  void look() {
    MSG msg;
    // PM_NOREMOVE leaves a waiting message in the queue, so looking does not swallow it.
    PeekMessage(&msg, HWND{}, 0, 0, PM_NOREMOVE);
  }

  mrv::testing::TempDir dir_;
  std::string programs_ = dir_.path() + "/prog";
  std::string data_ = dir_.path() + "/shared/data";
  // Must stay behind dir_: options() reads its path while this member is built, and the desktop is
  // torn down before the temporary directory goes.
  HeadlessDesktop desk_;
};

TEST_F(DosSessionTest, APifStartsItsProgramInAHeadlessSessionThatTakesKeys) {
  ASSERT_TRUE(write_pif(programs_ + "/PROBE.PIF", {"Probe-DOS", "VPCPROBE.EXE", "", "KEYS 3"}));
  // The file was written as PROBE.PIF and is asked for in lower case after the backslash, so the
  // lookup has to ignore case.
  UINT r = WinExec((programs_ + "\\probe.pif").c_str(), SW_SHOWMAXIMIZED);
  ASSERT_GE(r, 32u) << journal_text();
  std::string name = session();
  ASSERT_FALSE(name.empty());
  HWND box = FindWindow(nullptr, "Probe-DOS");
  ASSERT_TRUE(box);
  char cls[16];
  GetClassName(box, cls, sizeof cls);
  EXPECT_STREQ(cls, "tty");
  // Typing waits until the probe is in the session's process list, so that the keys find it
  // running.
  ASSERT_TRUE(eventually([&] { return vpcctl(name + " processes").find("VPCPROBE") != std::string::npos; }));
  vpcctl(name + " type ab");
  // The probe writes each key as it reads it; the transcript goes with the session, so the third key, which
  // ends the probe, comes only once the first two are read there.
  ASSERT_TRUE(eventually([&] {
    const std::string transcript = vpcctl(name + " transcript");
    return transcript.find("1E61") != std::string::npos && transcript.find("3062") != std::string::npos;
  })) << vpcctl(name + " transcript");
  vpcctl(name + " type c");
  // The probe has ended with its third key, and the session with it: the DOS box goes.
  ASSERT_TRUE(eventually([&] {
    look();
    return !IsWindow(box);
  }));
}

TEST_F(DosSessionTest, HostPathsInTheTailBecomeDrives) {
  std::ofstream(data_ + "/NAMESTR.DAT") << "x";
  ASSERT_TRUE(write_pif(programs_ + "/PATH.PIF", {"Paths", "VPCPROBE.EXE", "", ""}));
  // The tail names the data directory in two ways. Behind /D the path has no backslash, so its
  // parent "shared" becomes drive D: and the directory appears as D:\DATA. In the second path the
  // part before the backslash becomes drive E: itself, leaving E:\NAMESTR.DAT.
  ASSERT_GE(WinExec((programs_ + "\\PATH.PIF HANG /D" + data_ + " " + data_ + "\\namestr.dat").c_str(), SW_SHOW), 32u);
  std::string name = session();
  ASSERT_TRUE(eventually([&] { return vpcctl(name + " processes").find("VPCPROBE") != std::string::npos; }));
  std::string shown = vpcctl(name + " transcript");
  EXPECT_NE(shown.find("C:\\>C:\\VPCPROBE.EXE HANG /DD:\\DATA E:\\NAMESTR.DAT"), std::string::npos) << shown;
  // The probe is not sent any keys here, so the test ends the sessions by signal; dos_boxes is
  // keyed by process id.
  for (const auto& [pid, box] : sys().services().dos_boxes) kill(pid, SIGTERM);
  ASSERT_TRUE(eventually([&] {
    look();
    return sys().services().dos_boxes.empty();
  }));
}

TEST_F(DosSessionTest, FailuresAnswerWithTheirCodes) {
  EXPECT_EQ(WinExec((programs_ + "\\MISSING.PIF /D").c_str(), SW_SHOW), 2u);
  std::ofstream(programs_ + "/SHORT.PIF") << "too short";
  // The nine bytes are fewer than the 369 of the basic part, so read_pif gives nothing and the
  // answer is 11, not the 2 of a missing file.
  EXPECT_EQ(WinExec((programs_ + "\\SHORT.PIF").c_str(), SW_SHOW), 11u);
  EXPECT_TRUE(journal_has("SHORT.PIF is no program information file"));
  ASSERT_TRUE(write_pif(programs_ + "/GONE.PIF", {"Gone", "GONE.EXE", "", ""}));
  EXPECT_EQ(WinExec((programs_ + "\\GONE.PIF").c_str(), SW_SHOW), 2u);
  EXPECT_TRUE(journal_has("the program GONE.EXE of"));
  EXPECT_TRUE(sys().services().dos_sessions.empty());
}

TEST_F(DosSessionTest, AMissingTerminalEmulatorIsFileNotFound) {
  SystemOptions o = options();
  o.services.dos_display = ":98";
  HeadlessDesktop live(o);
  // Goes into the temporary Windows directory, and must be there before WinExec looks for a
  // terminal.
  WritePrivateProfileString("DOS", "Terminal", "no-such-terminal", "Marovane.ini");
  ASSERT_TRUE(write_pif(programs_ + "/PROBE.PIF", {"Probe-DOS", "VPCPROBE.EXE", "", "HANG"}));
  EXPECT_EQ(WinExec((programs_ + "\\PROBE.PIF").c_str(), SW_SHOW), 2u);
  EXPECT_TRUE(journal_has("the terminal emulator \"no-such-terminal\" is not installed"));
}

}  // namespace
}  // namespace mrv::win
