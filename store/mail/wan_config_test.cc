// wancfg.dat: its keys as the DOS client's manager screens write them, and values that are not taken.
#include "store/mail/wan_config.h"

#include <gtest/gtest.h>

#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "tests/installation.h"

namespace mrv {
namespace {

class WanConfigTest : public ::testing::Test {
 protected:
  void write_config(const std::string& text) {
    dosfs::remove(BUILD_DATA_PATH(inst.session, kWanConfig, 0));
    ASSERT_TRUE(dosfs::create_whole(BUILD_DATA_PATH(inst.session, kWanConfig, 0),
                                    std::vector<std::uint8_t>(text.begin(), text.end()))
                    .ok());
  }
  testing::Installation inst;
};

TEST_F(WanConfigTest, KeysAreFoundInAnyCaseAndTakeTheirLengths) {
  write_config("server: Post Office One\r\nMrvGateway: serverabcdef\r\nSWITCHES: /a /b\r\nTIME: -5\r\n"
               "MSG: Call the desk\r\n");
  const auto c = READ_WAN_CONFIG(inst.session);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->server, "POST OFFICE ONE");
  EXPECT_EQ(c->gateway, "SERVERAB");
  EXPECT_EQ(c->switches, "/A /B");
  EXPECT_EQ(c->time_zone_hours, -5);
  EXPECT_EQ(c->message, "CALL THE DESK");
  EXPECT_EQ(c->master, std::nullopt);
  STORE_WAN_CONFIG(inst.session, *c);
  LOAD_SYSTEM_HEADER(inst.session);
  EXPECT_EQ(inst.session.directory.settings.gateway_name, "SERVERAB");
  EXPECT_EQ(inst.session.directory.settings.server_name, "POST OFFICE ONE");
  EXPECT_EQ(inst.session.directory.settings.time_zone_hours, -5);
}

TEST_F(WanConfigTest, AMissingFileIsNoErrorAndTheKeysKeepTheirValues) {
  EXPECT_EQ(READ_WAN_CONFIG(inst.session), std::nullopt);
  EXPECT_EQ(LOAD_WAN_MESSAGE(inst.session), "");
}

TEST_F(WanConfigTest, AGatewayNameThatCouldNameAnotherDirectoryAndHoursOutOfRangeAreRefused) {
  for (const char* gateway : {"..\\..\\T", "A/B", "AB.C"}) {
    write_config(std::string("MRVGATEWAY: ") + gateway + "\r\nTIME: 40\r\n");
    const auto c = READ_WAN_CONFIG(inst.session);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->gateway, std::nullopt) << gateway;
    EXPECT_EQ(c->time_zone_hours, std::nullopt);
    ASSERT_FALSE(inst.session.journal.lines().empty());
  }
}

TEST_F(WanConfigTest, ExtractKeyValueEndsAtBlanksUnlessKeptAndAtLineEnds) {
  EXPECT_EQ(EXTRACT_KEY_VALUE("KEY:", "x key:  a b\r\n", 10), "A");
  KeyValueOptions keep;
  keep.keep_blanks = true;
  EXPECT_EQ(EXTRACT_KEY_VALUE("KEY:", "x key:  a b\r\nz", 10, keep), "A B");
  EXPECT_EQ(EXTRACT_KEY_VALUE("KEY:", "KEY:abcdef", 3), "ABC");
  EXPECT_EQ(EXTRACT_KEY_VALUE("KEY:", "KEY:ab\x1a" "cd", 9), "AB");
  EXPECT_EQ(EXTRACT_KEY_VALUE("NONE:", "KEY:ab", 9), std::nullopt);
}

}  // namespace
}  // namespace mrv
