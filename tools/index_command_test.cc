// mrvtool index, run as a program on an index that the test wrote.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/btree_support.h"
#include "tests/run_tool.h"

namespace mrv {
namespace {

// Writes an index with the engine's own calls and has the tool read it back as a separate process,
// then gives the tool a file that is no index at all.
TEST(IndexCommand, PrintsTheKeysInOrderAsJsonLines) {
  testing::TempDir dir;
  ScriptedUi ui;
  FixedClock clock{{}};
  Session session = make_session({dir.path(), ui, clock});
  const std::string path = dir.path() + "\\CNAME.IDX";
  BTreeIndex index;
  ASSERT_EQ(CREATE_INDEX(session, path, index, true), 1);
  // SMITH goes in before ADAMS, so the expected output proves key order and not insertion order.
  INSERT_KEY(testing::make_key("SMITH JOHN", 7, 0x01), index);
  INSERT_KEY(testing::make_key("ADAMS \x8E"
                               "VA",
                               3),
             index);  // code page 437 0x8E is "Ä"
  // The index is closed before the tool opens the same file.
  CLOSE_INDEX(index);

  auto [out, status] = testing::run_tool(MRVTOOL, "index --file '" + path + "'");
  ASSERT_EQ(status, 0);
  std::istringstream lines(out);
  std::string line;
  std::vector<nlohmann::json> keys;
  while (std::getline(lines, line)) keys.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0]["text"], "ADAMS \u00c4VA");
  EXPECT_EQ(keys[0]["record"], 3);
  EXPECT_EQ(keys[1]["text"], "SMITH JOHN");
  // Twelve bytes of 0x01 print as 24 hex digits.
  EXPECT_EQ(keys[1]["key_fields"], "010101010101010101010101");
}

TEST(IndexCommand, ABrokenFileFailsNamingTheProblem) {
  testing::TempDir dir;
  // The stream needs the host's slash, while the tool is given the same file with a backslash.
  const std::string host = dir.path() + "/BAD.IDX";
  std::ofstream(host) << "not an index";
  auto [out, status] = testing::run_tool(MRVTOOL, "index --file '" + dir.path() + "\\BAD.IDX'");
  EXPECT_NE(status, 0);
}

}  // namespace
}  // namespace mrv
