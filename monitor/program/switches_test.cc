/*
 * Checks the parser on one line holding every switch, on slashes and blanks inside values, and the
 * replacing of a "%NAME%" by its environment variable.
 */
#include "monitor/program/switches.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace mrv::monitor {
namespace {

TEST(MonitorSwitches, EachSwitchAndItsValue) {
  MonitorSwitches s = parse_monitor_switches(
      "/DD/srv/data/u1 /DE/opt/mrv /DS/home/a/local /NS /N0 /MSECRETARY /UAnna Berg /Pfoo /ZSOME TEXT /IAQ /Q");
  EXPECT_EQ(s.data_directory, "/srv/data/u1");
  EXPECT_EQ(s.program_directory, "/opt/mrv");
  EXPECT_EQ(s.local_directory, "/home/a/local");
  EXPECT_TRUE(s.no_sounds);
  EXPECT_TRUE(s.no_popups);
  EXPECT_EQ(s.user_file, "SECRETARY");
  EXPECT_EQ(s.user, "Anna Berg");
  EXPECT_TRUE(s.password_given);
  EXPECT_EQ(s.password, "foo");
  EXPECT_EQ(s.pass_on, "SOME TEXT");
  EXPECT_TRUE(s.override_given);
  EXPECT_EQ(s.override_letters, "AQ");
  EXPECT_TRUE(s.mini_monitors_closed);
}

TEST(MonitorSwitches, ASlashInsideAValueIsNoSwitch) {
  // The path holds "/U" after a letter, which would be taken for a user if every slash began a
  // switch. The lower-case key is accepted, and the blank after it is trimmed from the name.
  MonitorSwitches s = parse_monitor_switches("/DD/data/Users/x /u carl dahl:");
  EXPECT_EQ(s.data_directory, "/data/Users/x");
  EXPECT_EQ(s.user, "carl dahl:");
  EXPECT_FALSE(s.password_given);
  EXPECT_FALSE(s.no_sounds);
}

TEST(MonitorSwitches, ANameInPercentSignsComesFromTheEnvironment) {
  setenv("MRV_TEST_WHO", "EVA FISK", 1);
  EXPECT_EQ(expand_environment_name("%MRV_TEST_WHO%"), "EVA FISK");
  // Relies on this variable not being set where the test runs.
  EXPECT_EQ(expand_environment_name("%MRV_TEST_NOBODY%"), "");
  // Without percent signs the text comes back unchanged and the environment is not asked.
  EXPECT_EQ(expand_environment_name("HUGO"), "HUGO");
}

}  // namespace
}  // namespace mrv::monitor
