// mrvtool dir, and the directory entries that mrvtool adduser makes, run as programs on a fresh data directory.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <nlohmann/json.hpp>

#include "store/directory/dir_format.h"
#include "store/files/file_check.h"
#include "store/users/namestr_file.h"
#include "store/users/passwords.h"
#include "store/users/system_header.h"
#include "store/users/user_records.h"
#include "tests/installation.h"
#include "tests/run_tool.h"
#include "tests/temp_dir.h"

namespace mrv {
namespace {

// Runs the built tool through the shell on a new temporary directory for each test and judges it
// by exit status and output. The first two tests set up a store with init and adduser, then
// compare what the tool wrote with what the engine's own record layouts and password check make of
// it. The last test leaves the directory bare to see the command fail.
TEST(DirCommand, AddedUsersHaveEntriesTheirRecordsPointAt) {
  testing::TempDir dir;
  const std::string data = "'" + dir.path() + "/MRVDAT'";
  ASSERT_EQ(testing::run_tool(MRVTOOL, "init --data " + data).second, 0);
  ASSERT_EQ(testing::run_tool(MRVTOOL, "adduser --data " + data + " ANNA").second, 0);
  ASSERT_EQ(testing::run_tool(MRVTOOL, "adduser --data " + data + " 'ROOM 1' --resource").second, 0);

  auto [out, status] = testing::run_tool(MRVTOOL, "dir --data " + data);
  ASSERT_EQ(status, 0);
  const auto entries = nlohmann::json::parse(out);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]["name"], "ANNA");
  EXPECT_EQ(entries[0]["user"], 1);
  // The chained bit is masked out, so the comparison covers the other flags alone.
  EXPECT_EQ(entries[0]["flags"].get<int>() & ~kDirChained, 0x0012);
  EXPECT_EQ(entries[1]["name"], "ROOM 1");
  // The resource has 0x0020 on top of the 0x0012 that ANNA has.
  EXPECT_EQ(entries[1]["flags"].get<int>() & ~kDirChained, 0x0032);

  const auto names = read_whole_file(dir.path() + "/MRVDAT\\namestr.dat");
  ASSERT_TRUE(names);
  // Users were added one at a time to a fresh store, so user n belongs to entry n - 1 of the
  // zero-based array.
  for (int n : {1, 2}) {
    UserRecord record{};
    std::memcpy(&record, names->data() + user_record_offset(n), sizeof record);
    EXPECT_EQ(record.dir_id, entries[n - 1]["id"].get<std::uint32_t>()) << n;
  }
  auto [check, check_status] = testing::run_tool(MRVTOOL, "check --data " + data);
  EXPECT_EQ(check_status, 0) << check;
}

// The clients fold a typed password to capitals, so the tool stores it folded; more than 9 characters, which
// no client lets anyone type, are refused.
TEST(AddUserCommand, APasswordIsStoredAsTheClientsTakeIt) {
  testing::TempDir dir;
  const std::string data = "'" + dir.path() + "/MRVDAT'";
  ASSERT_EQ(testing::run_tool(MRVTOOL, "init --data " + data).second, 0);
  // The password arrives on standard input, which the lone dash asks for.
  ASSERT_EQ(testing::run_tool("echo Secret7 |", MRVTOOL " adduser --data " + data + " ANNA --password -").second, 0);
  EXPECT_NE(testing::run_tool("echo TooLongSecret |", MRVTOOL " adduser --data " + data + " CARL --password -").second,
            0);
  testing::Client client(dir.path() + "/MRVDAT");
  // The header has to be loaded first, since the password check below takes the installation value
  // from it.
  LOAD_SYSTEM_HEADER(client.session);
  UserRecord anna{};
  READ_USER_NAME(client.session, 1, &anna, false);
  const auto& installation = client.session.directory.header.installation;
  for (const char* typed : {"SECRET7", "secret7", "Secret7"}) {
    std::string text = typed;
    // All three spellings become SECRET7 here, so they match only if adduser folded Secret7 before
    // storing it.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));  // as both clients
    EXPECT_TRUE(PASSWORD_MATCHES(anna.password, ClearPassword(text), 1, PasswordField::kUser, installation)) << typed;
  }
  // The refused adduser must not leave a user behind either.
  EXPECT_EQ(testing::run_tool(MRVTOOL, "users --data " + data).first.find("CARL"), std::string::npos);
}

TEST(DirCommand, ADataDirectoryWithoutDirectoryFails) {
  testing::TempDir dir;
  EXPECT_NE(testing::run_tool(MRVTOOL, "dir --data '" + dir.path() + "'").second, 0);
}

}  // namespace
}  // namespace mrv
