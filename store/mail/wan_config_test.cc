// wancfg.dat: its keys as the DOS client's manager screens write them, and values that are not taken.
#include "store/mail/wan_config.h"

#include <gtest/gtest.h>

#include "store/directory/dir_lookup.h"
#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "tests/installation.h"

namespace mrv {
namespace {

class WanConfigTest : public ::testing::Test {
 protected:
  // An earlier file is removed first, so a test can write several configurations in turn, as the
  // loop over refused gateway names does. A failed ASSERT_TRUE in here ends only this helper, not
  // the test that called it.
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
  // Of the twelve letters in the file the first eight are kept: serverabcdef becomes SERVERAB.
  EXPECT_EQ(c->gateway, "SERVERAB");
  EXPECT_EQ(c->switches, "/A /B");
  EXPECT_EQ(c->time_zone_hours, -5);
  EXPECT_EQ(c->message, "CALL THE DESK");
  // The file has no such key, so the field is an empty optional, which a caller can tell from an
  // empty string.
  EXPECT_EQ(c->master, std::nullopt);
  // The settings are checked only after LOAD_SYSTEM_HEADER, so the values must still be there once
  // the header has been loaded again.
  STORE_WAN_CONFIG(inst.session, *c);
  LOAD_SYSTEM_HEADER(inst.session);
  EXPECT_EQ(inst.session.directory.settings.gateway_name, "SERVERAB");
  EXPECT_EQ(inst.session.directory.settings.server_name, "POST OFFICE ONE");
  EXPECT_EQ(inst.session.directory.settings.time_zone_hours, -5);
}

TEST_F(WanConfigTest, AMissingFileIsNoErrorAndTheKeysKeepTheirValues) {
  // No file gives nullopt, while a file whose values are all refused still gives a configuration
  // with empty fields, as the next test expects.
  EXPECT_EQ(READ_WAN_CONFIG(inst.session), std::nullopt);
  EXPECT_EQ(LOAD_WAN_MESSAGE(inst.session), "");
}

TEST_F(WanConfigTest, AGatewayNameThatCouldNameAnotherDirectoryAndHoursOutOfRangeAreRefused) {
  // One name climbs with backslashes, one holds a slash and one a dot; each must be refused whole,
  // not trimmed to its valid letters.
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
  // Blanks between the colon and the value are skipped, then the next blank ends it: "  a b" gives
  // A.
  EXPECT_EQ(EXTRACT_KEY_VALUE("KEY:", "x key:  a b\r\n", 10), "A");
  KeyValueOptions keep;
  keep.keep_blanks = true;
  // With keep_blanks the inner blank stays, but the leading ones still go and the line end still
  // closes the value, so z is not reached.
  EXPECT_EQ(EXTRACT_KEY_VALUE("KEY:", "x key:  a b\r\nz", 10, keep), "A B");
  EXPECT_EQ(EXTRACT_KEY_VALUE("KEY:", "KEY:abcdef", 3), "ABC");
  // The byte 0x1A, the DOS end-of-file mark, closes the value as well. The literal is split
  // because c and d would otherwise be read as further hex digits of the escape.
  EXPECT_EQ(EXTRACT_KEY_VALUE("KEY:", "KEY:ab\x1a" "cd", 9), "AB");
  EXPECT_EQ(EXTRACT_KEY_VALUE("NONE:", "KEY:ab", 9), std::nullopt);
}

// Gives the raw bytes, at most 512 of them, so that line ends and key order can be compared;
// nullopt means that the file could not be opened.
std::optional<std::string> file_text(Session& session) {
  auto h = dosfs::open(BUILD_DATA_PATH(session, kWanConfig, 0), 0x40);
  if (!h.ok()) return std::nullopt;
  std::vector<std::uint8_t> bytes(512);
  const auto got = dosfs::read(h.value, bytes);
  dosfs::close(h.value);
  return std::string(bytes.begin(), bytes.begin() + got.value);
}

TEST_F(WanConfigTest, AskedNamesAreStoredAndWrittenIntoANewFileOnly) {
  struct Case {
    const char* name;
    bool wan;
    std::vector<std::optional<std::string>> answers;  // the post-office name, the gateway name
    const char* file;                                  // nullptr: none written
    int prompts;
  };
  // The last column counts the questions asked: a cancelled or blank post office stops before the
  // gateway question, while a refused gateway name comes after both and leaves no file, not even
  // one with the valid server name.
  const Case cases[] = {
      {"WAN exchange off asks nothing", false, {"north", "north"}, nullptr, 0},
      {"both names", true, {" north ", "northgw"}, "SERVER: NORTH\r\nMRVGATEWAY: NORTHGW\r\n", 2},
      {"Cancel at the post office", true, {std::nullopt}, nullptr, 1},
      {"an empty post office", true, {"  "}, nullptr, 1},
      {"Cancel at the gateway", true, {"north", std::nullopt}, nullptr, 2},
      {"a gateway name that names a path", true, {"north", "..\\T"}, nullptr, 2},
  };
  for (const Case& c : cases) {
    // Each case gets its own installation, because a file written by one case would keep the next
    // from writing.
    testing::Installation fresh;
    Session& s = fresh.session;
    s.directory.settings.wan_exchange = c.wan;
    fresh.ui.prompt_answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(ASK_WAN_CONFIG(s), c.file != nullptr) << c.name;
    EXPECT_EQ(fresh.ui.count("prompt"), c.prompts) << c.name;
    EXPECT_EQ(file_text(s), c.file ? std::optional<std::string>(c.file) : std::nullopt) << c.name;
    if (!c.file) continue;
    const auto read = READ_WAN_CONFIG(s);
    ASSERT_TRUE(read) << c.name;
    EXPECT_EQ(read->server, "NORTH");
    EXPECT_EQ(read->gateway, "NORTHGW");
    LOAD_SYSTEM_HEADER(s);
    EXPECT_EQ(s.directory.settings.server_name, "NORTH");
    EXPECT_EQ(s.directory.settings.gateway_name, "NORTHGW");
    EXPECT_NE(FIND_DIR_ID_BY_NAME(s, "NORTHGW"), 0u) << "the installation's own directory entry";
  }
}

TEST_F(WanConfigTest, AnExistingFileIsNeverRewritten) {
  write_config("SERVER: SOUTH\r\n");
  WanConfig c;
  c.server = "NORTH";
  c.gateway = "NORTH";
  // The refusal must show in three places: the false answer, the unchanged bytes and a line in the
  // journal.
  EXPECT_FALSE(WRITE_WAN_CONFIG(inst.session, c));
  EXPECT_EQ(file_text(inst.session), "SERVER: SOUTH\r\n");
  ASSERT_FALSE(inst.session.journal.lines().empty());
}

}  // namespace
}  // namespace mrv
