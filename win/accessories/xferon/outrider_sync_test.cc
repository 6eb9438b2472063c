// The laptop synchronisation between two installations on which Anna has different numbers.
#include "win/accessories/xferon/outrider_sync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/users/namestr_file.h"
#include "store/users/system_header.h"
#include "tests/installation.h"

namespace mrv::xferon {
namespace {

using testing::file_bytes;

std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The old file is removed first because create_whole does not empty one that exists. The ASSERT
// needs a void function and leaves only this helper when it fails, not the calling test.
void put(const std::string& path, const std::string& text) {
  dosfs::remove(path);
  ASSERT_TRUE(dosfs::create_whole(path, bytes(text)).ok()) << path;
}

// Reads record 0 of namestr.dat from disk, so a flag set merely in the session's memory would not
// pass.
std::uint16_t options_a_on_disk(Session& session) {
  return testing::record_at<SystemHeader>(session.data_directory + "\\namestr.dat", 0).options_a.get();
}

// Two installations hold the same two people, added in opposite order, so that Anna's number
// differs between them and a mix-up of the numbers shows as a wrong path.
class OutriderTest : public ::testing::Test {
 protected:
  OutriderTest() {
    for (testing::Installation* i : {&office, &laptop}) MAKE_DIRECTORY_PATH(i->data + "\\T");
    office.add("Carl Dahl");
    anna_office = office.add("Anna Berg");
    anna_laptop = laptop.add("Anna Berg");
    laptop.add("Carl Dahl");
    office.session.client.current_user = anna_office;
  }
  std::string office_path(int type) { return office.path(type, anna_office); }
  std::string laptop_path(int type) { return laptop.path(type, anna_laptop); }
  std::string text(const std::string& path) {
    const auto b = file_bytes(path);
    return {b.begin(), b.end()};
  }

  testing::Installation office, laptop;
  int anna_office = 0, anna_laptop = 0;
};

TEST_F(OutriderTest, TheFilesMoveBothWaysBetweenTheTwoNumbersAndASecondRunMovesNothing) {
  ASSERT_NE(anna_office, anna_laptop);
  put(laptop_path(kSyncOut), "from the laptop");
  put(office_path(kSyncOut), "from the office");
  put(office_path(kSyncIn), "waiting;");
  // The trailing backslash takes the directory through the trimming in other_directory_of as well;
  // the second run gives it without one.
  const OutriderSync run = sync_outrider_with(office.session, laptop.data + "\\");
  EXPECT_FALSE(run.fault);
  EXPECT_EQ(run.other_user, anna_laptop);
  // The waiting bytes stay in front, since the laptop's are appended.
  EXPECT_EQ(text(office_path(kSyncIn)), "waiting;from the laptop");
  EXPECT_EQ(text(laptop_path(kSyncIn)), "from the office");
  EXPECT_TRUE(FILE_EXISTS(office_path(kSyncOut)));
  EXPECT_TRUE(FILE_EXISTS(laptop_path(kSyncOut)));
  EXPECT_EQ(text(office_path(kSyncOut)), "");
  EXPECT_EQ(text(laptop_path(kSyncOut)), "");
  EXPECT_TRUE(options_a_on_disk(office.session) & kLaptopSyncOption);
  EXPECT_TRUE(options_a_on_disk(laptop.session) & kLaptopSyncOption);

  const OutriderSync again = sync_outrider_with(office.session, laptop.data);
  EXPECT_FALSE(again.fault);
  EXPECT_EQ(again.brought_in + again.sent_out, 0u);
  EXPECT_EQ(text(office_path(kSyncIn)), "waiting;from the laptop");
}

TEST_F(OutriderTest, AMissingOutgoingFileIsNoErrorAndIsMade) {
  const OutriderSync run = sync_outrider_with(office.session, laptop.data);
  EXPECT_FALSE(run.fault);
  EXPECT_TRUE(FILE_EXISTS(laptop_path(kSyncOut)));
  EXPECT_TRUE(FILE_EXISTS(office_path(kSyncOut)));
  // With nothing to append, the incoming file is not made at all.
  EXPECT_FALSE(FILE_EXISTS(office_path(kSyncIn)));
}

TEST_F(OutriderTest, RefusalsLeaveBothDatabasesUnmarked) {
  // A complete database without Anna, so the run gets past the directory checks and stops at the
  // name.
  testing::Installation stranger;
  stranger.add("Eva Fisk");
  const struct {
    std::string directory;
    const char* shown;
  } cases[] = {
      {office.data, "Error: Cannot access Marovane database."},
      {office.temp.path() + "/nowhere", "Error: Cannot access Marovane database."},
      {stranger.data, "Error: Cannot Find User in Other Database"},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so the count of one below belongs to this run alone.
    office.ui.events.clear();
    const OutriderSync run = sync_outrider_with(office.session, c.directory);
    EXPECT_EQ(run.fault.value_or(""), c.shown) << c.directory;
    ASSERT_EQ(office.ui.count("message"), 1) << c.directory;
    EXPECT_EQ(office.ui.last("message")->text, c.shown);
    EXPECT_EQ(office.ui.last("message")->second_line, " Press any key to continue ");
  }
  // The third case reached the other database, yet the flag is written after the name is found, so
  // neither side has it.
  EXPECT_FALSE(options_a_on_disk(office.session) & kLaptopSyncOption);
  EXPECT_FALSE(options_a_on_disk(stranger.session) & kLaptopSyncOption);
}

TEST_F(OutriderTest, AFailedAppendKeepsTheOutgoingFileWhole) {
  put(laptop_path(kSyncOut), "from the laptop");
  // Made beforehand so that the run need not create it, and so that the cut back has bytes to
  // keep: the eight of "waiting;".
  put(office_path(kSyncIn), "waiting;");
  dosfs::Faults faults;
  faults.fail_write_at = 3;  // the two option words, then the append
  dosfs::set_faults(faults);
  const OutriderSync run = sync_outrider_with(office.session, laptop.data);
  dosfs::clear_faults();
  EXPECT_TRUE(run.fault);
  EXPECT_EQ(text(laptop_path(kSyncOut)), "from the laptop");
  EXPECT_EQ(text(office_path(kSyncIn)), "waiting;");
}

// Either kind of separator is dropped, and a path without one comes back unchanged.
TEST(OutriderDirectory, ATrailingSeparatorIsDropped) {
  EXPECT_EQ(other_directory_of("/mnt/laptop/data\\"), "/mnt/laptop/data");
  EXPECT_EQ(other_directory_of("/mnt/laptop/data/"), "/mnt/laptop/data");
  EXPECT_EQ(other_directory_of("/mnt/laptop/data"), "/mnt/laptop/data");
}

}  // namespace
}  // namespace mrv::xferon
