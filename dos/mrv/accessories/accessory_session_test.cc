// The accessories started for real in a DOS session: the recorder stands in for the card file, the memo
// calculator, the work-hours program and the import/export program in the client's program directory. What
// DOS handed it (the program's path and its tail) as a table of owners, guests, the card manager, black and
// white, a card and an extra text; a guest without the accessories' right starts nothing; a program that is
// not there says so; the import/export program's codes 2, 2, 0 make three runs and leave the export behind.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dos/mrv/accessories/accessory_launch.h"
#include "dos/store/programs/program_session_fixture.h"
#include "dos/ui/screen/colour_scheme.h"
#include "platform/dos/vpc/dos_paths.h"
#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"

namespace mrv::dos::ui {
namespace {

class AccessorySession : public dos::testing::ProgramSessionTest {
 protected:
  void SetUp() override {
    ProgramSessionTest::SetUp();
    if (HasFatalFailure()) return;
    client.emplace(*rt_, *files, batch_log);
    FILL_COLOUR_ROLES(*client);
    client->run.batch = true;  // messages go to the batch log
    seven = inst.add("ANNA BERG", 7);
    eleven_five = inst.add("CARL DAHL", 1105);
    inst.session.client.current_user = seven;
    for (const char* program : {"NAMBOX.EXE", "TALLYPAD.EXE", "BASEFIX.EXE", "XFERON.EXE"}) install_recorder(program);
  }
  void TearDown() override {
    client.reset();
    ProgramSessionTest::TearDown();
  }
  std::string data_directory() { return vpc::with_dos_paths(machine(), inst.session.data_directory); }

  std::ostringstream batch_log;
  std::optional<Client> client;
  int seven = 0, eleven_five = 0;
};

TEST_F(AccessorySession, TheProgramGetsTheOwnerTheOptionsAndTheStartCodeInItsTail) {
  const struct {
    const char* name;
    int owner;
    bool guest;
    std::uint16_t rights;
    bool card_manager, black_and_white;
    std::uint32_t entry;
    const char* extra;
    Accessory program;
    const char* starts;  // the run up to " /DD"
    const char* ends;    // after the data directory
  } cases[] = {
      {"user_7", 7, false, 0, false, false, 0, "", Accessory::kCardFile, "C:\\NAMBOX.EXE|  /H007/UANNA BERG", " /AMV "},
      {"user_1105", 1105, false, 0, false, false, 0, "", Accessory::kCardFile, "C:\\NAMBOX.EXE|  /H105/UCARL DAHL",
       " /AMV "},
      {"guest_with_the_right", 7, true, 0x0200, false, false, 0, "", Accessory::kCardFile,
       "C:\\NAMBOX.EXE|  /H007/UANNA BERG", " "},
      {"guest_tallypad", 7, true, 0, false, false, 0, "", Accessory::kTallypad, "C:\\TALLYPAD.EXE|  /H007/UANNA BERG",
       " "},
      {"card_manager", 7, false, 0, true, false, 0, "", Accessory::kCardFile, "C:\\NAMBOX.EXE|  /H000/UNAMBOX",
       " /AMV "},
      {"black_and_white_work_hours", 7, false, 0, false, true, 0, "", Accessory::kWorkHours,
       "C:\\BASEFIX.EXE|  /H007/UANNA BERG/B", " /AMV "},
      {"a_card", 7, false, 0, false, false, 4711, "", Accessory::kCardFile, "C:\\NAMBOX.EXE|  /H007/UANNA BERG/D4711",
       " /AMV "},
      {"extra_text", 7, false, 0, false, false, 0, " /W", Accessory::kCardFile, "C:\\NAMBOX.EXE|  /H007/UANNA BERG",
       " /W /AMV "},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    inst.session.client.guest_access = c.guest;
    inst.session.client.guest_rights = c.rights;
    client->display.black_and_white = c.black_and_white;
    AccessoryLaunch launch;
    launch.program = c.program;
    launch.card_manager = c.card_manager;
    launch.extra = c.extra;
    EXPECT_EQ(RUN_ACCESSORY(*client, c.owner, c.entry, launch), 0) << c.name;
    expected.push_back(std::string(c.starts) + " /DD" + data_directory() + c.ends);
  }
  EXPECT_EQ(recorded(), expected);
  EXPECT_EQ(batch_log.str().find("not installed"), std::string::npos) << batch_log.str();
}

TEST_F(AccessorySession, AGuestWithoutTheRightStartsNoCardFileButTheTallypad) {
  inst.session.client.guest_access = true;
  inst.session.client.guest_rights = 0x01FF;
  AccessoryLaunch launch;
  EXPECT_EQ(RUN_ACCESSORY(*client, 0, 0, launch), -1);
  launch.program = Accessory::kWorkHours;
  EXPECT_EQ(RUN_ACCESSORY(*client, 0, 0, launch), -1);
  EXPECT_TRUE(recorded().empty());
  launch.program = Accessory::kTallypad;
  give_codes({5});
  EXPECT_EQ(RUN_ACCESSORY(*client, 0, 0, launch), 5) << "the program's exit code";
  ASSERT_EQ(recorded().size(), 1u);
  EXPECT_TRUE(recorded()[0].starts_with("C:\\TALLYPAD.EXE|")) << recorded()[0];
}

// The longest tail DOS takes, 126 bytes before the carriage return, reaches the program whole.
TEST_F(AccessorySession, TheLongestTailReachesTheProgramWhole) {
  AccessoryLaunch launch;
  const std::string start = "  /H007/UANNA BERG /DD" + data_directory();
  const std::string end = " /AMV ";
  ASSERT_LT(start.size() + end.size() + 2, kLongestTail);
  launch.extra = " /" + std::string(kLongestTail - start.size() - end.size() - 2, 'X');
  EXPECT_EQ(RUN_ACCESSORY(*client, 0, 0, launch), 0);
  ASSERT_EQ(recorded().size(), 1u);
  EXPECT_EQ(recorded()[0], "C:\\NAMBOX.EXE|" + start + launch.extra + end);
  EXPECT_EQ(recorded()[0].size(), std::string("C:\\NAMBOX.EXE|").size() + kLongestTail);
}

TEST_F(AccessorySession, AProgramThatIsNotThereSaysSo) {
  std::filesystem::remove(dir_ / "NAMBOX.EXE");
  EXPECT_EQ(RUN_ACCESSORY(*client, 0, 0, AccessoryLaunch{}), -2) << "DOS: file not found";
  EXPECT_NE(batch_log.str().find(" Option not installed or expired."), std::string::npos) << batch_log.str();
}

TEST_F(AccessorySession, ExitCodesTwoTwoZeroRunTheProgramThreeTimesAndLeaveTheExport) {
  const std::string transfer = BUILD_DATA_PATH(inst.session, kTransferFile, seven);
  ASSERT_FALSE(FILE_EXISTS(transfer));
  give_codes({2, 2, 0});
  RUN_IMPORT_EXPORT(*client, seven, {});
  const std::string run = "C:\\XFERON.EXE|  /H007/UANNA BERG/DD" + data_directory();
  EXPECT_EQ(recorded(), (std::vector<std::string>{run, run, run}));
  EXPECT_TRUE(FILE_EXISTS(transfer));
}

}  // namespace
}  // namespace mrv::dos::ui
