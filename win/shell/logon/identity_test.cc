/*
 * Checks the search for the user at start-up and the two network name readers. The table feeds
 * names through switch, environment, ini file and network and compares the user number and the
 * displayed name. `run` supplies the prompt answers, and transcript_ records the prompts shown.
 */
#include "win/shell/logon/identity.h"

#include <gtest/gtest.h>

#include "win/shell/program/client_state_fixture.h"

namespace mrv::shell {
namespace {

using IdentityTest = ClientStateTest;

TEST_F(IdentityTest, NameSourcesInTheirOrder) {
  struct Case {
    const char* name;
    const char* line;
    std::string environment;
    const char* ini;
    const char* netware;
    int user;
    const char* shown;
  };
  // The explicit length of 15 keeps both closing zero bytes: 13 characters of text, then the end
  // of the entry and the end of the environment block.
  const std::string mrvname("MRVNAME=jones\0\0", 15);
  const Case cases[] = {
      {"/U wins over MRVNAME", "/U brown", mrvname, "SMITH", "SMITH", 3, "BROWN"},
      {"MRVNAME before the ini", "", mrvname, "BROWN", "", 2, "JONES"},
      {"the ini before the network", "", "", "brown", "JONES", 3, "BROWN"},
      {"the NetWare name", "", "", "", "jones", 2, "JONES"},
      {"a name is looked up up to its colon", "/U smith:office", "", "", "", 1, "SMITH"},
  };
  for (const Case& c : cases) {
    WritePrivateProfileString("Mrvwin", "UserName", c.ini, "Marovane.ini");
    std::string netware = c.netware;
    // The connection number is cached in the client, so without the reset a later case could keep
    // an earlier answer.
    client_.netware_connection.reset();
    client_.network.connection_number = [netware] { return netware.empty() ? 0 : 7; };
    client_.network.connection_name = [netware](int connection) {
      EXPECT_EQ(connection, 7);
      return netware;
    };
    int user = -1;
    run(
        [&] {
          user = identify_user(client_, c.line, c.environment);
          return 0;
        },
        {});
    EXPECT_EQ(user, c.user) << c.name;
    EXPECT_EQ(client_.current_user_name, c.shown) << c.name;
    // No prompt may appear, since the source in each row names a known user.
    EXPECT_TRUE(transcript_.empty()) << c.name;
  }
}

TEST_F(IdentityTest, WithoutANameTheNamePromptAsksAndCancelOrAnUnknownNameLeavesNoUser) {
  WritePrivateProfileString("Mrvwin", "UserName", "", "Marovane.ini");
  int user = -1;
  run(
      [&] {
        user = identify_user(client_, "", "");
        return 0;
      },
      {"jones"});
  EXPECT_EQ(transcript_, std::vector<std::string>{"prompt Enter Name:"});
  EXPECT_EQ(user, jones_);
  run(
      [&] {
        user = identify_user(client_, "/U NOBODY", "");
        return 0;
      },
      {"nobody either"});
  // Neither the /U name nor the typed one is known, and an unknown answer is not asked for again.
  EXPECT_EQ(user, 0);
  run(
      [&] {
        user = identify_user(client_, "", "");
        return 0;
      },
      {nullptr});
  EXPECT_EQ(user, 0);
}

TEST_F(IdentityTest, TheNetWareConnectionIsAskedOnceAndItsNameCutAndUpperCased) {
  int asked = 0;
  client_.network.connection_number = [&] { return ++asked, 3; };
  // 21 characters, of which the first 16 remain.
  client_.network.connection_name = [](int) { return std::string("averyveryverylongname"); };
  EXPECT_EQ(GET_NETWARE_CONNECTION(client_), 3);
  EXPECT_EQ(GET_NETWARE_LOGIN_NAME(client_), 1);
  EXPECT_EQ(client_.network_login_name, "AVERYVERYVERYLON");
  // GET_NETWARE_LOGIN_NAME needs the number as well but gets the cached 3.
  EXPECT_EQ(asked, 1);
}

TEST(VinesTest, TheStreetTalkNameUpToItsAtSignOrNothingWithoutTheLibrary) {
  for (bool present : {true, false}) {
    testing::TempDir windows;
    SystemOptions o;
    o.services.windows_directory = windows.path();
    o.services.network_user = "Anna Berg@Sales@Office";
    o.services.libraries["VNSAPI.DLL"] = present;
    HeadlessDesktop desk(o);
    HINSTANCE app = add_mrvw3_module();
    // The leftover value shows that the buffer is emptied even when the library cannot be loaded.
    std::string name = "old";
    GET_VINES_LOGIN_NAME(app, name);
    EXPECT_EQ(name, present ? "Anna Berg" : "");
  }
}

}  // namespace
}  // namespace mrv::shell
