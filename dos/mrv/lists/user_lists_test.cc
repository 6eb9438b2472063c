// The lists over the name page: the counts heading, the user browser (in and out, extensions, another user's
// schedule only with his viewing right), the group name manager and the manager's user picker.
#include "dos/mrv/lists/user_lists.h"

#include <gtest/gtest.h>

#include <string>

#include "dos/mrv/dayview/day_view_fixture.h"
#include "store/users/activity_file.h"
#include "store/directory/name_list.h"
#include "store/files/opener.h"
#include "store/users/access_rights.h"
#include "store/users/group_file.h"
#include "store/users/groups.h"
#include "store/users/name_lookup.h"
#include "store/users/system_activity.h"
#include "store/users/user_records.h"

namespace mrv::dos::ui {
namespace {

// Each code holds the BIOS scan code in the high byte and the character in the low one: Enter is
// 0x1C with character 13, while the arrows and function keys have character 0.
constexpr std::uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kDown = 0x5000, kRight = 0x4D00, kF3 = 0x3D00,
                        kF10 = 0x4400;

// Fixture for screens that page through names. The name list is built once here from the users the
// base fixture made, so a test that adds groups must build it again before it opens a page.
class UserListsTest : public testing::DayViewTest {
 protected:
  UserListsTest() { BUILD_NAME_LIST(inst.session); }
  // Reads the whole record, changes one field and writes it back, so the user's name and passwords
  // stay as they were. The ASSERT leaves only this helper when it fails; the calling test goes on.
  void set_extension(int user, std::uint16_t extension) {
    SharedFile f = OPEN_DATA_FILE(inst.session, kNameFile, 0, 0x12);
    UserRecord record{};
    ASSERT_TRUE(READ_USER_RECORD(inst.session, user, record, f.handle()));
    record.extension = extension;
    WRITE_USER_RECORD(inst.session, user, record, f.handle());
  }
  // Matches a part of a line, not the whole. Nothing here empties the journal between calls, so a
  // check that a text is absent must come before the step that writes it.
  bool journal_has(const std::string& text) {
    for (const std::string& line : inst.session.journal.lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(UserListsTest, TheManagersListsCountThePeopleAndNameTheCurrentUser) {
  client->day_view.manager_mode = true;
  SHOW_USER_LIST(*client);
  EXPECT_EQ(row_text(13).substr(3), "Users      (Tot # = 3 Max # = 1200)  (Current User Id = " +
                                        std::to_string(anna) + ")");
  EXPECT_EQ(cells(15, 2, 9), "Anna Berg");
  SHOW_RESOURCE_LIST(*client);
  // The 27 characters end right after "Max #", so the limit of resources is left open while the
  // count of one is pinned.
  EXPECT_EQ(row_text(13).substr(3, 27), "Resources  (Tot # = 1 Max #");
  EXPECT_EQ(cells(15, 2, 6), "Room A");
  // The same call without the manager's mode must give the bare heading, which shows that the mode
  // is looked at on each call and not kept from the first.
  client->day_view.manager_mode = false;
  SHOW_USER_LIST(*client);
  EXPECT_EQ(row_text(13).substr(3), "Users");
}

TEST_F(UserListsTest, TheBrowserColoursInAndOutAndPadsTheExtension) {
  SET_USER_NOTIFY_BITS(inst.session, carl, kUserIsIn);
  // The 0x4000 bit rides along with the number 7 and must not reach the screen: the line below
  // shows four padded digits, 0007.
  set_extension(anna, 0x4000 | 7);
  type({kEsc});
  BROWSE_USERS(*client, kPeopleMode);
  EXPECT_EQ(attribute_at(2, 16), client->colours.list_in);   // Carl Dahl
  EXPECT_EQ(attribute_at(2, 17), client->colours.list_out);  // Eva Fisk
  // Esc is the only key, so the highlight never leaves Anna and the line shows her state and
  // extension. She was not marked in, hence OUT.
  EXPECT_NE(row_text(14).find("is OUT of Office Phone Ext: 0007"), std::string::npos);
  EXPECT_EQ(client->stacks.key_depth, 0);
}

// Runs the same visit twice, first without and then with Carl's grant to Anna. Down moves the
// highlight from Anna to Carl before F3.
TEST_F(UserListsTest, F3OpensAnotherSchedulesOnlyWithHisViewingRight) {
  type({kDown, kF3, kEsc});
  BROWSE_USERS(*client, kPeopleMode);
  EXPECT_FALSE(journal_has("personal daily view"));
  ASSERT_EQ(SET_ACCESS_RIGHTS(inst.session, anna, carl, 0x0100 | 0x0002), 1);
  type({kDown, kF3, kEsc, kEsc});  // the not-available box, then the browser
  BROWSE_USERS(*client, kPeopleMode);
  EXPECT_TRUE(journal_has("personal daily view"));
  // The visit works under another user's identity, so the current user, the guest mark and the
  // displayed name must each be back to Anna's afterwards.
  EXPECT_EQ(inst.session.client.current_user, anna);
  EXPECT_FALSE(inst.session.client.guest_access);
  EXPECT_EQ(client->run.current_user_name, "Anna Berg");
}

TEST_F(UserListsTest, TheGroupNameManagerRenamesButNotASystemWideGroupOutsideTheManagersMode) {
  const UserSet members = set_of({carl});
  const int own = ADD_GROUP(inst.session, anna, "$AAA", 0, &members, AddGroupOptions{.personal = true});
  const int global = ADD_GROUP(inst.session, anna, "$ZZZ", kGroupSystemWide, &members);
  BUILD_NAME_LIST(inst.session);
  // One answer is queued for two Enters, and it is typed without the "$" that the renamed group
  // still carries.
  inst.ui.prompt_answers.push_back(std::string("BBB"));
  type({kEnter, kDown, kEnter, kEsc, kEsc});  // rename $AAA; $ZZZ refused (its box), Esc ends
  MANAGE_GROUP_NAMES(*client, kPeopleGroups);
  EXPECT_EQ(FIND_NAME_NUMBER(inst.session, "$BBB"), own);
  EXPECT_EQ(FIND_NAME_NUMBER(inst.session, "$ZZZ"), global);
  // A single prompt proves that the system-wide group was refused before a new name was asked for,
  // not after.
  EXPECT_EQ(inst.ui.count("prompt"), 1);
}

// With passwords, Enter changes Carl's and the list stays open until F10, which returns him as the
// last one changed. In change-user mode Enter itself ends the list with the pick.
TEST_F(UserListsTest, TheUserPickerChangesTheHighlightedUsersPasswords) {
  inst.ui.prompt_answers = {std::string("NEW"), std::string("NEW"), std::string("GST"), std::string("GST")};
  type({kDown, kEnter, kF10});
  EXPECT_EQ(PICK_USER_FROM_LIST(*client, false), carl);
  EXPECT_EQ(inst.ui.count("prompt"), 4);
  type({kDown, kDown, kEnter});
  EXPECT_EQ(PICK_USER_FROM_LIST(*client, true), eva);
}

TEST_F(UserListsTest, TheGroupPickReturnsTheHighlightedGroupOfItsKind) {
  const UserSet members = set_of({carl, eva});
  const UserSet rooms = set_of({room});
  const int first = ADD_GROUP(inst.session, anna, "$AAA", 0, &members, AddGroupOptions{.personal = true});
  const int second = ADD_GROUP(inst.session, anna, "$BBB", 0, &members, AddGroupOptions{.personal = true});
  const int resources = ADD_GROUP(inst.session, anna, "$ROOMS", kGroupResources, &rooms, AddGroupOptions{.personal = true});
  BUILD_NAME_LIST(inst.session);
  struct Case {
    bool resources;
    std::initializer_list<std::uint16_t> keys;
    int picked;
  };
  const Case cases[] = {
      {false, {kEnter}, first},
      {false, {kDown, kEnter}, second},
      {false, {kRight, kEnter}, first},  // a cell without a group goes back to the first
      {false, {kDown, kEsc}, 0},
      {false, {kF10}, 0},
      {true, {kEnter}, resources},
  };
  // The cases share one set of groups and change none of them, so their order does not matter. Esc
  // after Down gives 0, although the second group was highlighted.
  for (const Case& c : cases) {
    type(c.keys);
    EXPECT_EQ(PICK_GROUP_FROM_LIST(*client, c.resources), c.picked) << c.keys.size() << " keys";
    EXPECT_EQ(client->stacks.key_depth, 0);
  }
}

TEST_F(UserListsTest, TheGroupPickOfNoGroupsSaysSoAndPicksNone) {
  client->run.batch = true;  // the box's line goes to the batch log
  EXPECT_EQ(PICK_GROUP_FROM_LIST(*client, false), 0);
  EXPECT_NE(batch_log.str().find("Sorry, there are no entries to examine at this time"), std::string::npos);
}


}  // namespace
}  // namespace mrv::dos::ui
