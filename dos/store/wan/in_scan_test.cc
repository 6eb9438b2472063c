// The logged scans of incoming WAN files: the log-on scan leaves the same entries as the cycle, and the server's
// \in is scanned only when the mode asks for it.
#include "dos/store/wan/in_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/mail/mail_paths.h"
#include "store/users/namestr_file.h"
#include "tests/installation.h"

namespace mrv::dos {
namespace {

class InScanTest : public ::testing::Test {
 protected:
  InScanTest() {
    anna = inst.add("ANNA BERG");
    HeaderSettings& s = inst.session.directory.settings;
    s.wan_exchange = true;
    s.server_name = s.gateway_name = "NORTH";
    s.runtime_options = kOptionGatewayScan;
    make_mail_directories(inst.session);
  }
  void put(const std::string& name, std::size_t size) {
    ASSERT_TRUE(dosfs::create_whole(inst.data + "\\in\\" + name, std::vector<std::uint8_t>(size, 1)).ok());
  }
  std::string log() {
    const auto bytes = mrv::testing::file_bytes(inst.path(kLogFile, inst.session.client.current_user));
    return std::string(bytes.begin(), bytes.end());
  }

  mrv::testing::Installation inst;
  DosFiles files{inst.session};
  int anna = 0;
};

// A file too short for a header, among the user's and among the server's gateway files, at a log-on of Anna's: both
// in BAD, each with its entry in her log.
TEST_F(InScanTest, TheLogOnScanLogsWhatItsImportsMet) {
  inst.session.client.current_user = anna;
  put("SHORT.001", 100);
  put("SHORT.000", 90);
  scan_gateway_logged(files);
  EXPECT_TRUE(FILE_EXISTS(inst.data + "\\in\\BAD\\SHORT.001"));
  EXPECT_TRUE(FILE_EXISTS(inst.data + "\\in\\BAD\\SHORT.000"));
  const std::string entry = "> ERROR: incoming wan file too short! ";
  const std::string text = log();
  ASSERT_NE(text.find(entry), std::string::npos) << text;
  EXPECT_NE(text.find(entry, text.find(entry) + 1), std::string::npos) << text;
}

// A native message (no extension, or "*.WAI") is not the log-on's: it stays in \in, unlogged, until the
// cycle's scan of \in takes it.
TEST_F(InScanTest, TheLogOnScanLeavesNativeMessagesToTheCyclesScan) {
  inst.session.client.current_user = anna;
  for (const char* name : {"SHORT", "SHORT.WAI"}) put(name, 90);
  scan_gateway_logged(files);
  for (const char* name : {"SHORT", "SHORT.WAI"}) {
    EXPECT_TRUE(FILE_EXISTS(inst.data + "\\in\\" + name)) << name;
    EXPECT_FALSE(FILE_EXISTS(inst.data + "\\in\\BAD\\" + name)) << name;
  }
  EXPECT_EQ(log().find("too short"), std::string::npos);
  bool refused = false;
  EXPECT_EQ(SCAN_IN_IF_ASKED(files, 3, logged_imports(files, refused)), 1);
  EXPECT_TRUE(refused);
  for (const char* name : {"SHORT", "SHORT.WAI"}) EXPECT_TRUE(FILE_EXISTS(inst.data + "\\in\\BAD\\" + name)) << name;
}

TEST_F(InScanTest, OnlyModeBitTwoScansTheServersIn) {
  const struct {
    int mode;
    bool scanned;
  } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
  for (const auto& c : cases) {
    put("SHORT", 100);
    bool refused = false;
    int redraws = 0;
    EXPECT_EQ(SCAN_IN_IF_ASKED(files, c.mode, logged_imports(files, refused), [&] { ++redraws; }), 1) << c.mode;
    EXPECT_EQ(refused, c.scanned) << c.mode;
    EXPECT_EQ(redraws, c.scanned ? 1 : 0) << c.mode;  // a scan asks for the main screen anew
    EXPECT_EQ(FILE_EXISTS(inst.data + "\\in\\SHORT"), !c.scanned) << c.mode;
    dosfs::remove(inst.data + "\\in\\SHORT");
    dosfs::remove(inst.data + "\\in\\BAD\\SHORT");
  }
}

}  // namespace
}  // namespace mrv::dos
