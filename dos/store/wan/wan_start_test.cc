// The WAN settings a session starts with: wancfg.dat's texts against the names stored in the header, the WAN
// flag, the option that leaves the WAN files alone, and the mail directories made.
#include "dos/store/wan/wan_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"
#include "store/users/system_header.h"
#include "tests/installation.h"

namespace mrv::dos {
namespace {

bool directory_exists(const std::string& path) {
  dosfs::FindData found;
  return dosfs::find_first(path, dosfs::kAttrDirectory, found).ok();
}

class WanStartTest : public ::testing::Test {
 protected:
  // A null text leaves no file at all, while an empty text leaves an empty file; the start treats
  // the two differently.
  void write_config(const char* text) {
    const std::string path = inst.path(kWanConfig, 0);
    dosfs::remove(path);
    if (text == nullptr) return;
    const std::string bytes(text);
    ASSERT_TRUE(dosfs::create_whole(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end())).ok());
  }
  // The files object is built from this installation's session, so the installation is declared
  // first.
  mrv::testing::Installation inst;
  DosFiles files{inst.session};
};

TEST_F(WanStartTest, TheConfigurationsTextsGiveTheStoredNames) {
  struct Case {
    const char* text;  // nullptr: no file
    bool wan;
    const char* server;
    const char* gateway;
    int zone;
  };
  // An empty file still turns WAN on, with blank names. Small letters and bare line feeds are read
  // like the usual form. GATEWAY10 has nine characters and is cut to the eight of GATEWAY1; a
  // gateway text of the wrong form is stored blank, and the zone 99 gives 0.
  const Case cases[] = {
      {nullptr, false, "", "", 0},
      {"", true, "", "", 0},
      {"SERVER: NORTH\r\nMRVGATEWAY: NORTH\r\n", true, "NORTH", "NORTH", 0},
      {"server:    north\nmrvgateway:   north\ntime:  +2\n", true, "NORTH", "NORTH", 2},
      {"SERVER: NORTH\r\nMRVGATEWAY: GATEWAY10\r\nTIME: -5\r\n", true, "NORTH", "GATEWAY1", -5},
      {"SERVER: NORTH\r\nMRVGATEWAY: ..\\T\r\nTIME: 99\r\n", true, "NORTH", "", 0},
  };
  for (const Case& c : cases) {
    // A new installation for each case, so that no stored name or directory from the case before
    // can make a check pass.
    mrv::testing::Installation fresh;
    const std::string path = fresh.path(kWanConfig, 0);
    if (c.text != nullptr) {
      const std::string bytes(c.text);
      ASSERT_TRUE(dosfs::create_whole(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end())).ok());
    }
    DosFiles files(fresh.session);
    TAKE_WAN_CONFIG(files, false);
    EXPECT_EQ(fresh.session.directory.settings.wan_exchange, c.wan) << (c.text ? c.text : "(none)");
    // The header is loaded again so that the names compared are the stored ones, not just those
    // left in memory. The WAN flag is checked before this load.
    LOAD_SYSTEM_HEADER(fresh.session);
    const HeaderSettings& s = fresh.session.directory.settings;
    EXPECT_EQ(s.server_name, c.server) << (c.text ? c.text : "(none)");
    EXPECT_EQ(s.gateway_name, c.gateway) << (c.text ? c.text : "(none)");
    EXPECT_EQ(s.time_zone_hours, c.zone) << (c.text ? c.text : "(none)");
    // One of the mail directories stands for them all here; it may exist only when WAN is on.
    EXPECT_EQ(directory_exists(fresh.data + "\\miscout"), c.wan) << (c.text ? c.text : "(none)");
  }
}

TEST_F(WanStartTest, WhileTheOptionIsSetOnlyABatchStartTakesTheConfiguration) {
  write_config("SERVER: NORTH\r\nMRVGATEWAY: NORTH\r\n");
  SET_SYSTEM_OPTION_10(inst.session, false);
  // The start tests the option word of the loaded header, so the changed option counts only after
  // this load.
  LOAD_SYSTEM_HEADER(inst.session);
  TAKE_WAN_CONFIG(files, false);
  EXPECT_FALSE(inst.session.directory.settings.wan_exchange);
  // The blank name shows that the interactive start returned before it took anything from the
  // file.
  EXPECT_EQ(inst.session.directory.settings.server_name, "");
  // Nothing but the batch argument differs from the call above, so it alone makes the
  // configuration count.
  TAKE_WAN_CONFIG(files, true);
  EXPECT_TRUE(inst.session.directory.settings.wan_exchange);
  EXPECT_EQ(inst.session.directory.settings.gateway_name, "NORTH");
  for (const char* d : {"\\in", "\\in\\bad", "\\out", "\\avail\\in", "\\avail\\out", "\\miscout"})
    EXPECT_TRUE(directory_exists(inst.data + d)) << d;
}

}  // namespace
}  // namespace mrv::dos
