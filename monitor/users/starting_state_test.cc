/*
 * Runs set_starting_state on a test installation with two users and checks the fields it fills in,
 * its failure text, and the masks and activity flags left in the store. The fixture writes
 * personal-settings words into a user's file, so a test can choose the settings before the start
 * reads them.
 */
#include "monitor/users/starting_state.h"

#include <gtest/gtest.h>

#include "monitor/readers/activity_readers.h"
#include "monitor/settings/notification_settings.h"
#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"
#include "store/users/activity_queue.h"
#include "store/users/system_activity.h"
#include "tests/installation.h"

namespace mrv::monitor {
namespace {

using mrv::testing::Installation;

class StartingStates : public ::testing::Test {
 protected:
  // Stays the first member: members are initialised in the order they are declared, and the users
  // and files below are made from it.
  Installation inst;
  int anna = inst.add("ANNA BERG");
  int carl = inst.add("CARL DAHL");
  MonitorFiles files{inst.session, [] { return std::int64_t{0}; }};

  // The number is just a starting value, because set_starting_state looks the user up by name and
  // overwrites it.
  MonitoredUser user(const char* name, int number) {
    MonitoredUser u;
    u.name = name;
    u.number = number;
    return u;
  }
  // The personal-settings words at 6 and 368 of the user's c.001.
  void personal_words(int number, std::uint16_t at6, std::uint16_t at368) {
    get_masks(files, number);  // the file, as a used one has it
    SharedFile f = OPEN_DATA_FILE(inst.session, kUserSettings, number, 0x12);
    for (auto [at, value] : {std::pair{6, at6}, std::pair{368, at368}}) {
      // Low byte first: 30 is written as 1E 00.
      const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
      SEEK_FILE(inst.session, f.handle(), nullptr, at, dosfs::kFromStart);
      WRITE_FILE(inst.session, f.handle(), bytes);
    }
  }
};

TEST_F(StartingStates, InStatusChatAndMiniMonitorByTheSettings) {
  GET_USER_NOTIFY_BITS(inst.session, carl);
  SET_USER_NOTIFY_BITS(inst.session, carl, kUserIsIn);
  personal_words(carl, 0x0008, 30);  // settings apply; neither chat nor the mini monitor allowed
  std::vector<MonitoredUser> users = {user("ANNA BERG", anna), user("CARL DAHL", carl)};
  // Every bit is set, so the chat bit is there to be cleared.
  users[1].notify_mask = 0xFFFF;
  std::vector<std::string> scanned;
  StartingState state = set_starting_state(files, users, "OFFICE", [&](MonitoredUser& u) { scanned.push_back(u.name); });
  EXPECT_EQ(state.failure, "");
  // Carl's 30 at 368 has no effect, since he is not the first in the list.
  EXPECT_EQ(state.poll_interval, 0);  // the first user takes chat calls: the default interval
  EXPECT_TRUE(users[0].mini_monitor_on);
  EXPECT_FALSE(users[0].in);
  EXPECT_TRUE(users[1].in);
  EXPECT_EQ(users[1].notify_mask & kNotifyChat, 0);  // later users never take chat calls
  EXPECT_FALSE(users[1].mini_monitor_allowed);
  // The start sets mini_monitor_on for the first user alone, so this is still the value that
  // user() left.
  EXPECT_FALSE(users[1].mini_monitor_on);
  EXPECT_EQ(scanned, (std::vector<std::string>{"ANNA BERG", "CARL DAHL"}));
}

TEST_F(StartingStates, TheFirstUsersSettingsTurnChatOffAndSetThePollInterval) {
  personal_words(anna, 0x0008 | 0x0004, 30);  // chat not allowed, the mini monitor allowed; 30 seconds
  std::vector<MonitoredUser> users = {user("ANNA BERG", anna)};
  users[0].notify_mask = 0xEFFF;
  StartingState state = set_starting_state(files, users, "");
  EXPECT_EQ(users[0].notify_mask & kNotifyChat, 0);
  EXPECT_TRUE(users[0].mini_monitor_on);
  // The 30 at 368 counts here because chat is off for the first user: 30 * 1000.
  EXPECT_EQ(state.poll_interval, 30000);
  EXPECT_EQ(get_masks(files, anna)->notify, users[0].notify_mask);  // written back
}

TEST_F(StartingStates, TheFirstReadTakesNothingAndAVanishedUserEndsTheStart) {
  UPDATE_ACTIVITY_FLAGS(inst.session, anna, 0, 0x0201);
  // The 77 does not help NOBODY: the name is what gets looked up, and it belongs to no one.
  std::vector<MonitoredUser> users = {user("ANNA BERG", anna), user("NOBODY", 77)};
  StartingState state = set_starting_state(files, users, "OFFICE");
  EXPECT_EQ(state.failure, "User name 'NOBODY' in user name file OFFICE is not valid.");
  // Both bits set before the start must still come back, which shows that the first read left them
  // in place.
  EXPECT_EQ(UPDATE_ACTIVITY_FLAGS(inst.session, anna, 0xFFFF, 0) & 0x0201, 0x0201);
  // Anna stands before the unknown name, so her news was read before the start gave up.
  EXPECT_TRUE(users[0].quick_alarm.has_value());
}

}  // namespace
}  // namespace mrv::monitor
