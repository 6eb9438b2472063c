// The maintenance actions as key scripts, in the manager's mode where the manager's lists need it, with the
// name file's and directory's checkers run after each one besides the fixture's book and heap checks.
#include "dos/mrv/manager/maintenance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/mrv/dayview/day_view_fixture.h"
#include "dos/mrv/lists/user_lists.h"
#include "dos/mrv/manager/pick_list.h"
#include "platform/dosfs/dosfs.h"
#include "store/directory/dir_check.h"
#include "store/directory/name_list.h"
#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "store/maintenance/book_runs.h"
#include "store/users/group_file.h"
#include "store/users/groups.h"
#include "store/users/name_lookup.h"
#include "store/users/name_table.h"
#include "store/users/namestr_check.h"
#include "store/users/user_records.h"
#include "store/users/accounts.h"
#include "dos/ui/calendar/month_calendar.h"
#include "dos/ui/input/client_keys.h"
#include "store/books/item_lookup.h"
#include "store/users/system_header.h"

namespace mrv::dos::ui {
namespace {

// Each value is the word the PC keyboard gives, the scan code in the high byte and the character
// in the low one: kSpace is scan 0x39 with character 0x20. Keys without a character, such as F10
// and Del, have a low byte of 0.
constexpr std::uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kDown = 0x5000, kSpace = 0x3920, kF10 = 0x4400,
                        kIns = 0x5200, kDel = 0x5300, kCtrlBackspace = 0x0E7F, kKeyY = 0x1559, kKeyN = 0x314E;

class MaintenanceTest : public testing::DayViewTest {
 protected:
  // The list screens work from the name list, so it is built here from the fixture's users. A test
  // that adds a user or group straight to the store has to build it again before it opens a list.
  MaintenanceTest() { BUILD_NAME_LIST(inst.session); }
  void TearDown() override {
    // Checked before the base TearDown, so that the name file is read as the test left it.
    EXPECT_EQ(check_namestr_file(inst.session.data_directory), Faults{});
    testing::DayViewTest::TearDown();
  }
  bool has(const UserSet& s, int n) { return TEST_BIT(s.bits, n) != 0; }
  // The guests of a stored item, taken from the book of the given user. A failed read gives the
  // empty set, on which a test for an absent guest would pass, so the callers also test for a
  // guest that must be there.
  UserSet guests_of(int user, const ItemRecord& owners) {
    const FoundItem f = stored(user, owners);
    EXPECT_TRUE(f.found);
    GuestReadOptions raw;
    // Read raw, a group shows under its own number and not merely as its members; the group tests
    // depend on telling the two apart.
    raw.raw = true;
    return READ_ITEM_GUESTS(inst.session, f.record, raw).value_or(UserSet{});
  }
  bool journal_has(const std::string& text) {
    for (const std::string& line : inst.session.journal.lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(MaintenanceTest, InsAddsAPersonAndAResource) {
  client->day_view.manager_mode = true;
  // A person takes four answers and a resource, further down, two. They are used up in order, and
  // the Esc after Ins then leaves the list.
  inst.ui.prompt_answers = {std::string("IDA NEW"), std::string(""), std::string(""), std::string("12")};
  type({kIns, kEsc});
  MAINTAIN_NAMES(*client, kPeopleMode);
  const int ida = FIND_USER_BY_NAME(inst.session, "IDA NEW");
  ASSERT_GT(ida, 0);
  EXPECT_FALSE(IS_RESOURCE(inst.session, ida));
  inst.ui.prompt_answers = {std::string("BEAMER"), std::string("0")};
  type({kIns, kEsc});
  MAINTAIN_NAMES(*client, kResourcesMode);
  const int beamer = FIND_USER_BY_NAME(inst.session, "BEAMER");
  ASSERT_GT(beamer, 0);
  EXPECT_TRUE(IS_RESOURCE(inst.session, beamer));
}

TEST_F(MaintenanceTest, EnterRenamesAndCtrlBackspaceCutsTheDirectoryLink) {
  client->day_view.manager_mode = true;
  inst.ui.prompt_answers = {std::string("CARLA DAHL")};
  // Down and Enter rename Carl. The cut after the next Down is expected to hit Carl again, so the
  // script counts on the highlight not staying on him across the rename; if it did, Down would
  // move on to Eva.
  type({kDown, kEnter, kDown, kCtrlBackspace, kEsc});
  MAINTAIN_NAMES(*client, kPeopleMode);
  // The new name must lead to the old number: a rename keeps the user's record and does not make a
  // new one.
  EXPECT_EQ(FIND_USER_BY_NAME(inst.session, "CARLA DAHL"), carl);
  UserRecord record{};
  READ_USER_NAME(inst.session, carl, &record, false);
  EXPECT_EQ(record.dir_id.get(), 0u) << "the link of the highlighted user after the rename";
  EXPECT_EQ(check_directory_file(inst.session.data_directory), Faults{});
}

// The two flags say who must be inactive at the end. Anna has none, because she must stay active
// in each case.
struct RemovalCase {
  const char* name;
  std::vector<std::uint16_t> answers;  // after F10
  bool carl_gone, eva_gone;
};

class Removal : public MaintenanceTest, public ::testing::WithParamInterface<RemovalCase> {};

// Anna (the current user), Carl and Eva selected and F10.
TEST_P(Removal, TheSelectedNamesAreMadeInactive) {
  const RemovalCase& c = GetParam();
  client->day_view.manager_mode = true;
  // Space selects the highlighted name and Down moves on, so the three are marked in the order
  // Anna, Carl, Eva before F10 asks for the removal.
  type({kSpace, kDown, kSpace, kDown, kSpace, kF10});
  for (std::uint16_t k : c.answers) type({k});
  MAINTAIN_NAMES(*client, kPeopleMode);
  EXPECT_FALSE(IS_INACTIVE_USER(inst.session, anna)) << "never the current user";
  EXPECT_EQ(IS_INACTIVE_USER(inst.session, carl), c.carl_gone);
  EXPECT_EQ(IS_INACTIVE_USER(inst.session, eva), c.eva_gone);
}

// The first answer says whether to ask for each name: N removes Carl and Eva at once. With Y, Y, N
// the second Y is for Carl and the N for Eva; Anna gets no question although she is selected. In
// the last case Carl has his Y but Esc at Eva keeps them both, so nothing may be removed until the
// questions are all answered.
INSTANTIATE_TEST_SUITE_P(
    Answers, Removal,
    ::testing::Values(RemovalCase{"no_question_for_each", {kKeyN}, true, true},
                      RemovalCase{"each_asked", {kKeyY, kKeyY, kKeyN}, true, false},
                      RemovalCase{"esc_first", {kEsc}, false, false},
                      RemovalCase{"esc_at_the_second_name", {kKeyY, kKeyY, kEsc}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MaintenanceTest, APeopleGroupIsMadeRenamedAndRemovedWithItsInvitationsDissolved) {
  // Ins: the name (a "$" typed with it is the one it gets anyway), Carl and Eva, F10.
  type({kIns});
  // The name is typed as keys here, while the rename below takes its name from prompt_answers.
  type_text("$TEAM\r");
  // Down passes over Anna, so Carl and Eva are marked; F10 writes the group and Esc leaves the
  // list of groups.
  type({kDown, kSpace, kDown, kSpace, kF10, kEsc});
  MAINTAIN_GROUPS(*client, kPeopleGroups);
  const int team = FIND_NAME_NUMBER(inst.session, "$TEAM");
  ASSERT_NE(team, 0);
  UserSet members{};
  READ_GROUP_MEMBERS(inst.session, anna, team, members);
  EXPECT_TRUE(has(members, carl) && has(members, eva));
  EXPECT_FALSE(has(members, anna));

  inst.ui.prompt_answers = {std::string("CREW")};
  type({kEnter, kF10, kEsc});  // renamed, its members kept by F10
  MAINTAIN_GROUPS(*client, kPeopleGroups);
  // The same number under the new name: items that invite the group by number stay valid through a
  // rename.
  EXPECT_EQ(FIND_NAME_NUMBER(inst.session, "$CREW"), team);

  const ItemRecord owners = save(anna, kAppointments, "Crew meeting", kToday, 9, {team});
  // Makes sure that the group itself was stored as a guest. Without this the later check that it
  // is gone could pass on an item that had not invited it.
  ASSERT_TRUE(has(guests_of(anna, owners), team));
  type({kDel, kEsc});
  MAINTAIN_GROUPS(*client, kPeopleGroups);
  EXPECT_EQ(FIND_NAME_NUMBER(inst.session, "$CREW"), 0);
  // Dissolving puts the members in the place of the group: the raw set {team} has to become one
  // with Carl and Eva in it and without team.
  const UserSet after = guests_of(anna, owners);
  EXPECT_FALSE(has(after, team));
  EXPECT_TRUE(has(after, carl) && has(after, eva));
}

TEST_F(MaintenanceTest, ASystemWideGroupIsDissolvedInEveryBookAndRefusedOutsideTheManagersMode) {
  const UserSet members = set_of({carl, eva});
  // Made directly in the store and not through the list, which is why the name list is built again
  // on the next line.
  const int all = ADD_GROUP(inst.session, anna, "$ALL", kGroupSystemWide, &members);
  BUILD_NAME_LIST(inst.session);
  // The group is Anna's but the item is in Carl's book, so a removal that went through the current
  // user's book alone would miss it.
  const ItemRecord carls = save(carl, kAppointments, "Carl's meeting", kToday, 14, {all});
  type({kDel, kEsc, kEsc});  // refused: the box, then the list
  MAINTAIN_GROUPS(*client, kPeopleGroups);
  // The refusal must leave the number in place, or the second removal would prove nothing.
  EXPECT_EQ(FIND_NAME_NUMBER(inst.session, "$ALL"), all);
  client->day_view.manager_mode = true;
  type({kDel, kEsc});
  MAINTAIN_GROUPS(*client, kPeopleGroups);
  EXPECT_EQ(FIND_NAME_NUMBER(inst.session, "$ALL"), 0);
  // A number left behind in the item would stand for whatever group is given it next. Eva must
  // remain as a guest in her own right.
  const UserSet after = guests_of(carl, carls);
  EXPECT_FALSE(has(after, all)) << "Carl's own item no longer invites the freed number";
  EXPECT_TRUE(has(after, eva));
}

TEST_F(MaintenanceTest, APoolIsAResourceGroupWithoutTheToggle) {
  const int room_b = inst.add("Room B", 0, true);
  BUILD_NAME_LIST(inst.session);
  // The Y after Ins chooses a pool. The name is then typed without the "$" and is looked up with
  // it below.
  type({kIns, kKeyY});
  type_text("ROOMS\r");
  // Both rooms are marked, so the outcome does not depend on which of them the list shows first.
  type({kSpace, kDown, kSpace, kF10, kEsc});
  MAINTAIN_GROUPS(*client, kResourceGroupsKind);
  const int rooms = FIND_NAME_NUMBER(inst.session, "$ROOMS");
  ASSERT_NE(rooms, 0);
  EXPECT_TRUE(IS_POOL_GROUP(inst.session, rooms));
  UserSet members{};
  READ_GROUP_MEMBERS(inst.session, anna, rooms, members);
  EXPECT_TRUE(has(members, room) && has(members, room_b));
}

TEST_F(MaintenanceTest, TheHolidayMenuWantsAPersonFirst) {
  EXPECT_TRUE(ENTER_HOLIDAY_MENU(*client));
  // With the three people inactive the resource is still there, and it does not count as a person.
  // The Esc below closes the refusal's box.
  for (int user : {anna, carl, eva}) TOGGLE_USER_INACTIVE(inst.session, user, false);
  type({kEsc});
  EXPECT_FALSE(ENTER_HOLIDAY_MENU(*client));
  // The same call switches them back on, so that the checks at the end of the test meet the users
  // as the fixture made them.
  for (int user : {anna, carl, eva}) TOGGLE_USER_INACTIVE(inst.session, user, false);
}

// The selected date is the one the prompts start from, so a plain Enter takes it, first as the
// start and then as the end of the range.
struct PurgeCase {
  const char* name;
  DosDate selected;
  std::vector<std::uint16_t> keys;
  bool purged;
};

class Purge : public MaintenanceTest, public ::testing::WithParamInterface<PurgeCase> {};

TEST_P(Purge, TheRangeMustLieInThePast) {
  const PurgeCase& c = GetParam();
  inst.session.client.selected_date = c.selected;
  for (std::uint16_t k : c.keys) type({k});
  PURGE_DATE_RANGE(*client);
  // Loads the header again, so that the range compared is the stored one and not a value left in
  // memory.
  LOAD_SYSTEM_HEADER(inst.session);
  EXPECT_EQ(inst.session.range.start.month, c.purged ? 3 : 1);  // the range then starts on 1 March
  // A key left over would mean that the dialogue ended sooner than the script expects, for example
  // without its warning.
  EXPECT_FALSE(IS_CLIENT_KEY_WAITING(*client));
  EXPECT_TRUE(inst.session.client.selected_date == c.selected);
}

// Two Enters give the range from the selected day to the same day. For 1 March the third key
// answers the warning, Enter to purge and Esc to give up. For 10 March the range is refused, and
// the Esc closes the message.
INSTANTIATE_TEST_SUITE_P(
    Ranges, Purge,
    ::testing::Values(PurgeCase{"esc_at_the_first_date", {1, 3, 2025}, {kEsc}, false},
                      PurgeCase{"today_is_not_history", {10, 3, 2025}, {kEnter, kEnter, kEsc}, false},
                      PurgeCase{"a_past_day_warns_then_purges", {1, 3, 2025}, {kEnter, kEnter, kEnter}, true},
                      PurgeCase{"esc_at_the_warning", {1, 3, 2025}, {kEnter, kEnter, kEsc}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused range leaves the calendar on the day the user was on, not on the dates the prompts showed.
TEST_F(MaintenanceTest, ARefusedPurgeShowsTheCurrentDayOnTheCalendarAgain) {
  const DosDate day{1, 3, 2025};
  inst.session.client.selected_date = day;
  // Drawn first so that there is a picture to compare with; the date prompts then move the
  // calendar while they are answered.
  DRAW_MONTH_CALENDAR(*client, day);
  const std::string before = row_text(2);
  constexpr std::uint16_t kRight = 0x4D00;
  // The second prompt starts from the first answer: 1 March and two steps give 3 March, and one
  // step from there gives 4 March.
  type({kRight, kRight, kEnter, kRight, kEnter, kEsc});  // 3 to 4 March, then Esc at the warning
  PURGE_DATE_RANGE(*client);
  EXPECT_TRUE(inst.session.client.selected_date == day);
  EXPECT_EQ(row_text(2), before);
  EXPECT_FALSE(IS_CLIENT_KEY_WAITING(*client));
}

TEST_F(MaintenanceTest, ExportWritesTheUsersTransferFile) {
  save(carl, kAppointments, "Carl's own", kToday, 8);
  inst.ui.prompt_answers = {std::string("CARL DAHL")};
  EXPORT_USER(*client);
  const std::string path = BUILD_DATA_PATH(inst.session, kTransferFile, carl);
  auto h = dosfs::open(path, 0x40);
  // Only the presence of the file is tested, not its contents.
  ASSERT_TRUE(h.ok()) << path;
  dosfs::close(h.value);
}

// An export that cannot be written says so rather than leave the manager to take the old file for it.
TEST_F(MaintenanceTest, AnExportThatCannotBeWrittenSaysSo) {
  client->run.batch = true;  // the message goes to the batch log
  inst.ui.prompt_answers = {std::string("CARL DAHL")};
  const std::string path = BUILD_DATA_PATH(inst.session, kTransferFile, carl);
  // The fault is set on the folder, which is the path cut at its last backslash, and not on the
  // transfer file alone.
  dosfs::set_faults({.busy_path = path.substr(0, path.find_last_of('\\')), .busy_count = 1000});
  EXPORT_USER(*client);
  // Cleared before the checks in TearDown, which have to open files in the data directory.
  dosfs::clear_faults();
  EXPECT_NE(batch_log.str().find("Error:  No data has been exported from Marovane."), std::string::npos)
      << batch_log.str();
}

}  // namespace
}  // namespace mrv::dos::ui
