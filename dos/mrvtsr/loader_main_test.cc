/*
 * Runs the loader's planning and part check on real files in a temporary directory mapped as drive
 * D:. NET plays the loader's directory, LOCAL the program directory and DATA a separate data
 * directory. plan() keeps its result in plan_, which the load test then hands to load_part_image.
 * Printed lines are checked through the machine's transcript.
 */
#include "dos/mrvtsr/loader_main.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dos/runtime/keys/keyboard.h"
#include "dos/runtime/base/runtime_test_support.h"
#include "platform/dos/vpc/dos_paths.h"
#include "platform/dos/vpc/keyboard_ring.h"
#include "tests/temp_dir.h"

namespace mrv::mrvtsr {
namespace {

namespace fs = std::filesystem;

class LoaderMainTest : public rt::testing::RuntimeTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vpc::map_drive(machine(), 'D', dir_.path()));
    for (const char* d : {"NET", "LOCAL", "DATA"}) fs::create_directories(host(d));
    for (const char* p : {"MRV.EXE", "PRV.EXE", "TALLYPAD.EXE", "NAMBOX.EXE", "XFERON.EXE", "ZAPCHAT.EXE",
                          "BASEFIX.EXE"}) {
      write(host("NET") / p, std::string("program ") + p);
    }
    write(host("NET") / "TEAM.USR", "ANN\r\nBOB\r\n");
    write(host("NET") / "ONE", "ANN\r\n");
    // This TEAM.USR lists one user and the one in NET two, so the chosen part shows which
    // directory was read.
    write(host("DATA") / "TEAM.USR", "ANN\r\n");
    PartImage part;
    part.image.assign(0x200, 0x90);
    part.min_extra = 0x1F;
    // Two equal parts let either part number be loaded from the same file.
    const PartImage parts[] = {part, part};
    const std::vector<std::uint8_t> file = build_program_file(std::vector<std::uint8_t>(600, 0x4D), parts);
    write(host("NET") / "MRVTSR.EXE", std::string(file.begin(), file.end()));
    runtime();
    // DOS counts drives from 0 for A:, so 3 is D:.
    kernel().set_current_drive(3);
  }
  fs::path host(const std::string& part) const { return fs::path(dir_.path()) / part; }
  static void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  std::string transcript() {
    vpc::ControlArea& c = machine().control();
    // The count of written characters may exceed the buffer, so the length is capped at the
    // buffer's size. Carriage returns are dropped to let the expected texts use "\n" alone.
    std::string text(reinterpret_cast<const char*>(c.transcript),
                     std::min<std::uint32_t>(c.transcript_written, vpc::kTranscriptBytes));
    std::erase(text, '\r');
    return text;
  }
  int plan(const std::string& tail) { return plan_loader(*rt_, "D:\\NET\\MRVTSR.EXE", tail, plan_); }

  mrv::testing::TempDir dir_;
  LoaderPlan plan_;
};

TEST_F(LoaderMainTest, ShowSwitchPrintsTheRunmrvLinesAndWaitsForAKeyAndUStarCopiesNothing) {
  // Enter is put in the ring beforehand, as READ_KEY would otherwise wait for a key nobody
  // presses.
  vpc::push_key(machine(), 0x1C0D);
  EXPECT_EQ(plan("/#F /U* /DE D:\\LOCAL"), 0);
  EXPECT_EQ(plan_.part, 1);
  // No /DD is given, so the data directory is the loader's own; the program directory has gained
  // its closing backslash.
  EXPECT_EQ(transcript(),
            "\nRUNMRV: Load <D:\\NET\\MRVTSR.EXE>  (part #1)\n        Data <D:\\NET\\>"
            "\n        Exec <D:\\LOCAL\\>  --- Press any key...");
  EXPECT_FALSE(rt::PEEK_KEY(*rt_)) << "the key was taken";
  EXPECT_TRUE(fs::is_empty(host("LOCAL")));
}

TEST_F(LoaderMainTest, ThePartFollowsTheSwitchesAndTheUserFile) {
  // Each call of plan() sets every field of plan_ anew, so no case depends on the one before. "/M
  // ONE /U ANN" reaches part 2 with one user from the file and one switch; "/M MISSING" counts -1
  // and stays with part 1.
  struct Case {
    const char* tail;
    int part;
  } cases[] = {
      {"", 1},
      {"/U ANN", 1},
      {"/U ANN /U BOB", 2},
      {"/M TEAM", 2},             // TEAM.USR of the loader's directory: two users
      {"/M ONE", 1},              // found as given
      {"/M ONE /U ANN", 2},
      {"/DD D:\\DATA /M TEAM", 1},  // the data directory's TEAM.USR lists one
      {"/M D:\\NET\\TEAM", 2},
      {"/M MISSING", 1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(plan(c.tail), 0) << c.tail;
    EXPECT_EQ(plan_.part, c.part) << c.tail;
  }
}

TEST_F(LoaderMainTest, ProgramDirectoryGetsTheClientProgramsOnceAndThePProgramWithA) {
  ASSERT_EQ(plan("/DE D:\\LOCAL"), 0);
  EXPECT_TRUE(fs::exists(host("LOCAL") / "MRV.EXE"));
  EXPECT_TRUE(fs::exists(host("LOCAL") / "BASEFIX.EXE"));
  EXPECT_FALSE(fs::exists(host("LOCAL") / "PRV.EXE"));
  // The time of the first copy is kept to show that the second run leaves an identical file alone,
  // while NAMBOX.EXE, changed on purpose, is replaced.
  const auto copied = fs::last_write_time(host("LOCAL") / "MRV.EXE");
  write(host("LOCAL") / "NAMBOX.EXE", "changed here");
  ASSERT_EQ(plan("/DE D:\\LOCAL /A"), 0);
  EXPECT_TRUE(fs::exists(host("LOCAL") / "PRV.EXE"));
  EXPECT_EQ(fs::last_write_time(host("LOCAL") / "MRV.EXE"), copied) << "identical: not copied again";
  std::ifstream in(host("LOCAL") / "NAMBOX.EXE");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "program NAMBOX.EXE");

  // The missing source ends the plan with 1, although the programs ahead of it in the list are all
  // present.
  fs::remove(host("NET") / "ZAPCHAT.EXE");
  fs::remove(host("LOCAL") / "ZAPCHAT.EXE");
  EXPECT_EQ(plan("/DE D:\\LOCAL"), 1);
  EXPECT_NE(transcript().find("\nCannot find file: D:\\NET\\ZAPCHAT.EXE"), std::string::npos);
}

TEST_F(LoaderMainTest, ThePartIsCheckedBeforeItIsLoaded) {
  // Two /U switches choose part 2, so the lookup has to get past the first directory entry.
  ASSERT_EQ(plan("/U A /U B"), 0);
  PartEntry entry;
  EXPECT_EQ(load_part_image(*rt_, plan_, 0x2000, entry).size(), 0x200u);
  EXPECT_EQ(entry.min_extra, 0x1F);

  // One byte more breaks the rule that the size is a multiple of kFileBlock, so the file is
  // refused before its directory is read.
  std::ofstream(host("NET") / "MRVTSR.EXE", std::ios::binary | std::ios::app) << "x";  // no longer whole blocks
  EXPECT_TRUE(load_part_image(*rt_, plan_, 0x2000, entry).empty());
  EXPECT_NE(transcript().find("\nIncorrect data found in file: D:\\NET\\MRVTSR.EXE"), std::string::npos);
  // With the file gone the open itself fails, which gives the other error line.
  fs::remove(host("NET") / "MRVTSR.EXE");
  EXPECT_TRUE(load_part_image(*rt_, plan_, 0x2000, entry).empty());
  EXPECT_NE(transcript().find("Cannot find file: D:\\NET\\MRVTSR.EXE"), std::string::npos);
}

// "MRVTSR" has no ".EXE" to look before, and the R of "MRVTSR.EXE" is not among the three letters,
// so both keep the default name.
TEST(ClientNameTest, TheLoadersLastLetterSOrFOrGNamesTheClient) {
  struct Case {
    const char* own;
    const char* client;
  } cases[] = {
      {"C:\\MRV\\MRVTSR.EXE", "MRV.EXE"}, {"C:\\MRVTSS.EXE", "MRS.EXE"}, {"RUNF.EXE", "MRF.EXE"},
      {"RUNG.EXE", "MRG.EXE"},           {"MRVTSR", "MRV.EXE"},
  };
  for (const Case& c : cases) EXPECT_EQ(client_name_for(c.own), c.client) << c.own;
}

}  // namespace
}  // namespace mrv::mrvtsr
