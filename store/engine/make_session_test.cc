// The one assembly of the engine: a session it builds makes the directory at its first header load, and the
// hooks it leaves empty are the ones whose providers have not been built yet.
#include "store/engine/make_session.h"

#include <gtest/gtest.h>

#include <iostream>

#include "tests/installation.h"

namespace mrv {
namespace {

TEST(MakeSessionTest, AFreshInstallationsHeaderLoadMakesTheDirectoryAndItsNameIndexes) {
  testing::Installation inst;  // its client comes from make_session and has loaded the header
  for (const char* name : {"DIRSTR.DAT", "CNAME.IDX", "SNAME.IDX"})
    EXPECT_TRUE(read_whole_file(inst.data + "/" + name).has_value()) << name;
}

TEST(MakeSessionTest, ListsTheHooksThatNoCodeFillsYet) {
  ScriptedUi ui;
  FixedClock clock{testing::kTestNow};
  Session session = make_session({"/nowhere", ui, clock});
  const std::vector<std::string> empty = empty_engine_hooks(session.hooks);
  std::cout << "engine hooks still empty:";
  for (const std::string& name : empty) std::cout << ' ' << name;
  std::cout << '\n';
  EXPECT_EQ(empty, (std::vector<std::string>{"ensure_local_server", "apply_personal_defaults",
                                             "send_item_over_wan", "send_cancellation",
                                             "forward_to_mail_addresses", "send_to_forward_address"}));
}

}  // namespace
}  // namespace mrv
