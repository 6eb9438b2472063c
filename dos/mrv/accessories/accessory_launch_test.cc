// The accessory launches' logic on a small installation, with a runner that stands in for the program run:
// the phone messages' rights, a tail too long for DOS refused whole, the hot keys and palette given back while
// the program runs and retaken after it, and the import/export loop's exit codes. The launches themselves, with
// the tails a real program gets, are in accessory_session_test.cc.
#include "dos/mrv/accessories/accessory_launch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/runtime/keys/hot_keys.h"
#include "dos/ui/commands/command_key.h"
#include "dos/ui/testing/client_fixture.h"
#include "platform/dosfs/dosfs.h"
#include "store/books/book_reader.h"
#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"
#include "store/users/namestr_file.h"

namespace mrv::dos::ui {
namespace {

class AccessoryLaunchTest : public testing::ClientTest {
 protected:
  AccessoryLaunchTest() {
    inst.session.retry.pause = {};
    client->run.batch = true;  // messages go to the batch log
    seven = inst.add("ANNA BERG", 7);
    eleven_five = inst.add("CARL DAHL", 1105);
    inst.session.client.current_user = seven;
  }
  struct Run {
    std::string path, tail;
  };
  AccessoryRunner recorder(std::int32_t code = 0) {
    return [this, code](Client&, std::string_view path, std::string_view tail) {
      runs.push_back({std::string(path), std::string(tail)});
      return code;
    };
  }

  int seven = 0, eleven_five = 0;
  std::vector<Run> runs;
};

TEST_F(AccessoryLaunchTest, PhoneMessagesFollowTheInstallationSwitchAndTheCreateRight) {
  const struct {
    std::uint16_t options_c;
    bool guest;
    std::uint16_t rights;
    bool allowed;
  } cases[] = {
      {0, false, 0, true},      {kOptionPinkpadOff, false, 0, false}, {0, true, 0x0200, false},
      {0, true, 0x0040, true},  {kOptionPinkpadOff, true, 0x0040, false},
  };
  int opened = 0;
  client->parts.run_pinkpad = [&](int mode, const ItemRecord* item) -> std::uint16_t {
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(item, nullptr);
    ++opened;
    return 0;
  };
  for (const auto& c : cases) {
    opened = 0;
    inst.session.directory.header.options_c = c.options_c;
    inst.session.client.guest_access = c.guest;
    inst.session.client.guest_rights = c.rights;
    AccessoryLaunch launch;
    launch.program = Accessory::kPinkpad;
    EXPECT_EQ(RUN_ACCESSORY(*client, 0, 0, launch), c.allowed ? 1 : -1) << c.options_c << " " << c.rights;
    EXPECT_EQ(opened, c.allowed ? 1 : 0);
  }
  inst.session.directory.header.options_c = kOptionNamboxOff;
  inst.session.client.guest_access = false;
  AccessoryLaunch card_file;
  card_file.run_program = recorder();
  EXPECT_EQ(RUN_ACCESSORY(*client, 0, 0, card_file), -1);
}

TEST(AccessoryTail, ATailLongerThanDosTakesIsRefusedWhole) {
  AccessoryTail parts;
  parts.owner = 1105;
  parts.name = "CARL DAHL";
  parts.entry = 4294967;
  parts.start_code = "MV";
  parts.extra = " /W";
  parts.data_directory = "C:\\" + std::string(94, 'D');  // 97 characters
  EXPECT_FALSE(accessory_tail(parts));
  parts.data_directory = "C:\\" + std::string(60, 'D');
  const auto fits = accessory_tail(parts);
  ASSERT_TRUE(fits);
  EXPECT_LE(fits->find('\r'), kLongestTail);
  EXPECT_NE(fits->find(parts.data_directory), std::string::npos);
}

TEST_F(AccessoryLaunchTest, AProgramThatIsNotThereSaysSoAndTheScreenAndKeysComeBack) {
  rt::INSTALL_HOT_KEYS(*rt_, kClientHotKeys, nullptr, 0, 0);
  auto week_keys = [this] {
    return std::vector<std::uint8_t>{rt_->hot_key_table().masks[0x48], rt_->hot_key_table().masks[0x50]};
  };
  const std::vector<std::uint8_t> before = week_keys();
  AccessoryLaunch launch;
  launch.run_program = [&](Client&, std::string_view, std::string_view) {
    EXPECT_EQ(week_keys(), (std::vector<std::uint8_t>{0xFF, 0xFF}));  // the child gets Ctrl-Up and Ctrl-Down
    type({'x'});
    return -2;  // DOS: file not found
  };
  EXPECT_EQ(RUN_ACCESSORY(*client, 0, 0, launch), -2);
  EXPECT_NE(batch_log.str().find(" Option not installed or expired."), std::string::npos) << batch_log.str();
  EXPECT_EQ(week_keys(), before);
  EXPECT_TRUE(vpc::ring_empty(machine()));  // what was typed for the child is not the client's
}

TEST_F(AccessoryLaunchTest, ExitCodesTwoTwoZeroGiveTwoExportsAndThreeRuns) {
  const std::int32_t codes[] = {2, 2, 0};
  std::size_t next = 0;
  std::vector<bool> exported_before_run;
  const std::string transfer = BUILD_DATA_PATH(inst.session, kTransferFile, seven);
  AccessoryRunner runner = [&](Client&, std::string_view path, std::string_view tail) {
    EXPECT_TRUE(path.ends_with("\\xferon.exe"));
    EXPECT_TRUE(tail.starts_with("  /H007/UANNA BERG/DD")) << tail;
    exported_before_run.push_back(FILE_EXISTS(transfer));
    return codes[next++];
  };
  RUN_IMPORT_EXPORT(*client, seven, runner);
  EXPECT_EQ(next, 3u);
  EXPECT_EQ(exported_before_run, (std::vector<bool>{false, true, true}));
}

// An export the program asked for that cannot be written stops the loop with the message: the program does not
// run again on a transfer file left from before.
TEST_F(AccessoryLaunchTest, AnExportThatCannotBeWrittenEndsTheRunsWithItsMessage) {
  const std::string transfer = BUILD_DATA_PATH(inst.session, kTransferFile, seven);
  int runs_made = 0;
  dosfs::set_faults({.busy_path = transfer.substr(0, transfer.find_last_of('\\')), .busy_count = 1000});
  RUN_IMPORT_EXPORT(*client, seven, [&](Client&, std::string_view, std::string_view) {
    ++runs_made;
    return 2;
  });
  dosfs::clear_faults();
  EXPECT_EQ(runs_made, 1);
  EXPECT_NE(batch_log.str().find("Error:  No data has been exported from Marovane."), std::string::npos)
      << batch_log.str();
}

TEST_F(AccessoryLaunchTest, AProgramThatAlwaysAsksAgainIsStopped) {
  int runs_made = 0;
  RUN_IMPORT_EXPORT(*client, seven, [&](Client&, std::string_view, std::string_view) {
    ++runs_made;
    return 3;
  });
  EXPECT_EQ(runs_made, kMostTransferRuns);
}

}  // namespace
}  // namespace mrv::dos::ui
