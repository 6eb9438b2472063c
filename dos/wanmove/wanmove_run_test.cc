// The mail mover's run over three post offices on a drive of the test's own machine: what reaches each IN\,
// what stays, the lines printed and the exit code.
#include "dos/wanmove/wanmove_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "dos/runtime/base/runtime_test_support.h"
#include "platform/dos/vpc/dos_paths.h"
#include "platform/dos/vpc/keyboard_ring.h"
#include "platform/dosfs/dosfs.h"
#include "platform/dos/vpc/machine_layout.h"
#include "tests/temp_dir.h"

namespace mrv::wanmove {
namespace {

namespace fs = std::filesystem;

// Gives each test a machine whose drive C is a temporary directory with the post offices A, B and
// C.
class WanmoveRun : public rt::testing::RuntimeTest {
 protected:
  // Each office gets an IN and an OUT directory for both of the others. The configuration leaves
  // out B's closing backslash and puts blanks around C's colon, so each run also relies on the
  // parser to put these right. One test calls this again to rebuild the directories.
  void SetUp() override {
    ASSERT_TRUE(vpc::map_drive(machine(), 'C', dir.path()));
    for (const char* office : {"A", "B", "C"}) {
      fs::create_directories(host(office) / "IN");
      for (const char* peer : {"A", "B", "C"})
        if (std::string(office) != peer) fs::create_directories(host(office) / "OUT" / peer);
    }
    configure("A:C:\\A\\\r\nB:C:\\B\r\nC : C:\\C\\\r\n");
  }
  fs::path host(const std::string& part) const { return fs::path(dir.path()) / part; }
  // The test program is C:\TEST.EXE, so its configuration is C:\TEST.DAT.
  void configure(const std::string& text) { std::ofstream(host("TEST.DAT"), std::ios::binary) << text; }
  // The date is set after the stream has closed, since writing would change it again.
  void put(const fs::path& file, const std::string& text, std::time_t stamp = 1'700'000'000) {
    std::ofstream(file, std::ios::binary) << text;
    struct utimbuf times{stamp, stamp};
    utime(file.c_str(), &times);
  }
  // A missing file reads as "", so comparing with a text that is not empty also proves that the
  // file exists.
  static std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The number of characters taken is capped at the size of the transcript array, so a larger
  // count cannot read past it.
  std::string transcript() {
    vpc::ControlArea& c = machine().control();
    const std::uint32_t n = c.transcript_written;
    std::string text(reinterpret_cast<const char*>(c.transcript), std::min<std::uint32_t>(n, vpc::kTranscriptBytes));
    std::erase(text, '\r');  // as standard output shows it
    return text;
  }
  int run() { return run_wanmove(runtime()); }

  mrv::testing::TempDir dir;
};

// The missing outbox of B for C makes the exit code 1, yet the other pairs are still served. MSG1
// gets a date of its own, far from the default and from today, so a copy stamped with the time of
// the run would fail.
TEST_F(WanmoveRun, FilesReachTheirPostOfficesWithTheirDateAndTheLinesSaySo) {
  put(host("A") / "OUT" / "B" / "MSG1", "for B", 1'600'000'000);
  put(host("A") / "OUT" / "C" / "MSG2.003", "for C");
  fs::remove(host("B") / "OUT" / "C");
  EXPECT_EQ(run(), 1) << "a post office's outbox for a peer is missing";
  EXPECT_EQ(read(host("B") / "IN" / "MSG1"), "for B");
  EXPECT_EQ(read(host("C") / "IN" / "MSG2.003"), "for C");
  EXPECT_FALSE(fs::exists(host("A") / "OUT" / "B" / "MSG1"));
  EXPECT_FALSE(fs::exists(host("A") / "OUT" / "C" / "MSG2.003"));
  // DOS keeps times to two seconds.
  struct stat st{};
  ASSERT_EQ(::stat((host("B") / "IN" / "MSG1").c_str(), &st), 0);
  EXPECT_NEAR(static_cast<double>(st.st_mtime), 1'600'000'000.0, 2.0);

  const std::string out = transcript();
  EXPECT_NE(out.find("\n>>>From: C:\\A\\OUT\\B\\\n     To: C:\\B\\IN\\\n"
                     "Moving C:\\A\\OUT\\B\\MSG1 to C:\\B\\IN\\MSG1 >Done\n"),
            std::string::npos)
      << out;
  // An empty directory shows only its From/To lines; a missing one says so.
  EXPECT_NE(out.find(">>>From: C:\\B\\OUT\\A\\\n     To: C:\\A\\IN\\\n\n>>>From: C:\\B\\OUT\\C\\\n     To: C:\\C\\IN\\\n"
                     "Error, Source Path not Found\n"),
            std::string::npos)
      << out;
  // Six pairs print ">>>", 18 characters, and each of the two "Moving" lines adds one: 20 - 18 =
  // 2.
  EXPECT_EQ(std::count(out.begin(), out.end(), '>') - 3 * 6, 2) << "six pairs and two files";
}

TEST_F(WanmoveRun, AFileHeldOpenStaysAndTheRunGoesOnWithExitCode1) {
  put(host("A") / "OUT" / "B" / "HELD", "busy");
  put(host("A") / "OUT" / "B" / "FREE", "free");
  // Opened with deny-all sharing and kept open until the run has ended, so the mover's own open of
  // HELD fails while FREE goes through.
  auto held = dosfs::open(dir.path() + "\\A\\OUT\\B\\HELD", 0x12);
  ASSERT_TRUE(held.ok());
  EXPECT_EQ(run(), 1);
  dosfs::close(held.value);
  EXPECT_EQ(read(host("A") / "OUT" / "B" / "HELD"), "busy");
  EXPECT_FALSE(fs::exists(host("B") / "IN" / "HELD"));
  EXPECT_EQ(read(host("B") / "IN" / "FREE"), "free");
  EXPECT_NE(transcript().find("HELD >Failed\n"), std::string::npos);
  // HELD fails at the open of the source, before a temporary file is made, and FREE's temporary
  // file has been renamed.
  int leftovers = 0;
  for (const auto& e : fs::directory_iterator(host("B") / "IN")) leftovers += e.path().extension() == ".TMP";
  EXPECT_EQ(leftovers, 0) << "a failed copy leaves no temporary file";
}

// Stopped after any change of a file (a kill there), no mail is lost or cut: each message is whole in its
// outgoing or its incoming directory (for a moment in both), and the next run delivers what is left.
TEST_F(WanmoveRun, AStopAtAnyChangeLosesNoMail) {
  // One short message and one of 3000 bytes, both below the copy piece of 16384, so each is
  // written in a single piece.
  const std::map<std::string, std::string> mail = {{"MSG1", "for B"}, {"MSG2.003", std::string(3000, 'x')}};
  // Looks for the text and not the name: after a stop between rename and delete, the next run
  // delivers the message again under an MV name. A .TMP file does not count even when whole,
  // because it has not been put in place.
  const auto delivered = [&](const std::string& text) {
    for (const auto& e : fs::directory_iterator(host("B") / "IN"))
      if (e.path().extension() != ".TMP" && read(e.path()) == text) return true;
    return false;
  };
  // Stops at the first change, then the second, and so on. The loop has no upper limit of its own
  // and ends when a run counts fewer changes than the stop asked for.
  for (int stop = 1;; ++stop) {
    SCOPED_TRACE(stop);
    // Every round starts from fresh directories, so that nothing delivered in an earlier round can
    // satisfy the checks.
    for (const char* office : {"A", "B", "C"}) fs::remove_all(host(office));
    SetUp();
    for (const auto& [name, text] : mail) put(host("A") / "OUT" / "B" / name, text);
    dosfs::set_faults({.stop_at = stop});
    run();
    const int changes = dosfs::mutations_counted();
    dosfs::clear_faults();
    // Checked straight after the stop, before the second run could repair anything: the source is
    // still whole or the text has been delivered.
    for (const auto& [name, text] : mail) {
      const fs::path left = host("A") / "OUT" / "B" / name;
      EXPECT_TRUE((fs::exists(left) && read(left) == text) || delivered(text)) << name;
    }
    // The faults are cleared, so this run must deliver what the stopped one left.
    run();
    for (const auto& [name, text] : mail) EXPECT_TRUE(delivered(text)) << name;
    if (changes < stop) break;  // the whole run went through before the stop
  }
}

// A post office's IN that is a link out of the drive takes no mail: the mail stays where it was.
TEST_F(WanmoveRun, AnIncomingDirectoryThatIsALinkOutOfTheDriveGetsNothing) {
  mrv::testing::TempDir outside;
  fs::remove_all(host("B") / "IN");
  // The link points to an existing directory, so a mover that followed it could write there.
  fs::create_directory_symlink(outside.path(), host("B") / "IN");
  put(host("A") / "OUT" / "B" / "MSG1", "for B");
  // Any code but 0 will do, whether the target counts as missing or the file as failed.
  EXPECT_NE(run(), 0);
  EXPECT_EQ(read(host("A") / "OUT" / "B" / "MSG1"), "for B");
  EXPECT_TRUE(fs::is_empty(outside.path()));
}

// The wanted name is taken, so place goes on to its first free name, MV000001 with the extension
// .002. A clash of names is no failure, hence exit code 0.
TEST_F(WanmoveRun, ASameNamedFileInTheTargetStaysBesideTheNewOne) {
  put(host("B") / "IN" / "MSG.002", "older");
  put(host("A") / "OUT" / "B" / "MSG.002", "newer");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(read(host("B") / "IN" / "MSG.002"), "older");
  int newer = 0;
  for (const auto& e : fs::directory_iterator(host("B") / "IN"))
    if (e.path().extension() == ".002" && read(e.path()) == "newer") ++newer;
  EXPECT_EQ(newer, 1) << "under a free name with the same extension, so the same scan takes it";
  EXPECT_TRUE(fs::exists(host("B") / "IN" / "MV000001.002"));
  const std::string out = transcript();
  EXPECT_NE(out.find("Moving C:\\A\\OUT\\B\\MSG.002 to C:\\B\\IN\\MV000001.002 >Done\n"), std::string::npos)
      << "the line names the file written: " << out;
}

TEST_F(WanmoveRun, AnUncreatableTargetKeepsTheSource) {
  put(host("A") / "OUT" / "C" / "MSG", "for C");
  // Only A has mail for C. B's outbox for C is empty, and the target is looked up only when there
  // is a file to move, so that pair does not report it.
  fs::remove_all(host("C") / "IN");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(read(host("A") / "OUT" / "C" / "MSG"), "for C");
  const std::string out = transcript();
  EXPECT_NE(out.find("     To: C:\\C\\IN\\\nError, Target Path not Found: C:\\C\\IN\\\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("Failed"), std::string::npos) << "no file is tried";
}

// The extension .TMP makes the mover pass the file over; it counts neither as moved nor as failed,
// so the exit code is 0.
TEST_F(WanmoveRun, AFileStillBeingWrittenUnderATemporaryNameIsLeftAlone) {
  put(host("A") / "OUT" / "B" / "WM00001.TMP", "half");
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(fs::exists(host("A") / "OUT" / "B" / "WM00001.TMP"));
  EXPECT_FALSE(fs::exists(host("B") / "IN" / "WM00001.TMP"));
}

TEST_F(WanmoveRun, EscStopsTheRunAfterTheFileBeingMoved) {
  put(host("A") / "OUT" / "B" / "ONE", "1");
  put(host("A") / "OUT" / "B" / "TWO", "2");
  put(host("A") / "OUT" / "C" / "THREE", "3");
  // The low byte, 0x1B, is what the mover tests. It looks only after a file, so one message still
  // goes through before the key takes effect.
  ASSERT_TRUE(vpc::push_key(machine(), 0x011B));  // waiting before the run starts
  EXPECT_EQ(run(), 0);
  int moved = 0;
  // Which file is found first depends on the order of the directory, so the test counts the two
  // and names neither.
  for (const char* name : {"ONE", "TWO"}) moved += fs::exists(host("B") / "IN" / name);
  EXPECT_EQ(moved, 1);
  // The stop ends the loops over the pairs too, so A's mail for C is never reached.
  EXPECT_TRUE(fs::exists(host("A") / "OUT" / "C" / "THREE"));
}

// An unreadable configuration is an empty text, so there are no pairs, nothing is printed and the
// exit code is 0.
TEST_F(WanmoveRun, NoConfigurationMeansNoPostOffices) {
  fs::remove(host("TEST.DAT"));
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(transcript(), "");
}

}  // namespace
}  // namespace mrv::wanmove
