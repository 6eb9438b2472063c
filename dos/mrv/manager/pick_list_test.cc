// The pick list as key scripts: what the set, the information set and the result are afterwards.
#include "dos/mrv/manager/pick_list.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "dos/mrv/dayview/day_view.h"
#include "dos/mrv/dayview/day_view_fixture.h"
#include "dos/ui/input/client_keys.h"
#include "dos/runtime/keys/hot_keys.h"
#include "platform/dos/vpc/machine_layout.h"
#include "store/base/texts.h"
#include "store/books/book_writer.h"
#include "store/directory/name_list.h"
#include "store/edit/item_lock.h"
#include "store/users/access_rights.h"
#include "store/users/accounts.h"
#include "store/users/group_file.h"
#include "store/users/groups.h"
#include "store/users/name_lookup.h"

namespace mrv::dos::ui {
namespace {

// BIOS key words, with the scan code in the high byte and the character in the low one: Enter is
// scan 0x1C with character 0x0D. Down, F3 and F10 have no character, so their low byte is zero.
constexpr std::uint16_t kSpace = 0x3920, kPlus = 0x0D2B, kMinus = 0x0C2D, kDown = 0x5000, kEnter = 0x1C0D,
                        kEsc = 0x011B, kF3 = 0x3D00, kF10 = 0x4400, kCtrlX = 0x2D18;
// Hot-key words put the bytes the other way round from the typed ones: the scan code 0x39, which
// kSpace has in its high byte, is the low byte here, and the high byte tells the two combinations
// apart.
constexpr std::uint16_t kHotCtrlSpace = 0x0439, kHotShiftSpace = 0x0839;

// The name list is built when the fixture is, before a test adds groups or switches an account
// off. A test that does either must call BUILD_NAME_LIST again before it opens the pick list, or
// the list shows the old names.
class PickListTest : public testing::DayViewTest {
 protected:
  PickListTest() { BUILD_NAME_LIST(inst.session); }
  // A hot key is read before the keys typed: it is the script's first key.
  void hot_key(std::uint16_t word) { vpc::atomic_word(rt_->words().keyboard.pending_hot_key).store(word); }
  // Anna's appointment with Carl loaded as the edit entry.
  ItemRecord load_entry(std::initializer_list<int> guests) {
    const ItemRecord owners = save(anna, kAppointments, "Planning", kToday, 10, guests);
    Session& s = inst.session;
    s.client.item_kind = kAppointments;
    s.edit.item.record = owners;
    s.edit.item.guests = set_of({anna});
    // The bits are toggled, not set: naming Anna among the guests, or one guest twice, would take
    // that person out again.
    for (int g : guests) TOGGLE_BIT(s.edit.item.guests.bits, g);
    // Copied after the guests are complete, so the loaded set and the edited set start out equal
    // and a guest in it counts as already invited.
    s.edit.loaded_guests = s.edit.item.guests;
    return owners;
  }
  // The options hold a pointer to the fixture's own information set, so a test reads the marks
  // from fyi after the run, and the returned value must not outlive the fixture.
  PickList people() {
    PickList p;
    p.flags = 0x0F00 | kPickCallersSet | kPickFilter5;
    p.fyi = &fyi;
    p.for_item = true;
    return p;
  }
  bool has(const UserSet& s, int n) { return TEST_BIT(s.bits, n) != 0; }
  // Messages are matched by their wording, not by number, so two numbers with the same wording
  // would be counted together.
  int messages_with(int text) {
    int n = 0;
    for (const auto& e : inst.ui.events)
      if (e.kind == "message" && e.text == text_by_number(text)) ++n;
    return n;
  }
  // Starts empty in each test, because the test framework builds a new fixture object for each
  // one.
  UserSet fyi{};
};

// The name becomes the suffix of the generated test's name, so it has to be unique and made of
// letters, digits or underscores.
struct ToggleCase {
  const char* name;
  std::uint16_t key;
};

class Toggles : public PickListTest, public ::testing::WithParamInterface<ToggleCase> {};

// The list shows Anna, Carl, Eva in that order; the keys move to Carl and toggle him, then save.
TEST_P(Toggles, SpacePlusAndMinusToggleTheHighlightedName) {
  load_entry({});
  PickList pick = people();
  UserSet set = set_of({anna});
  type({kDown, GetParam().key, kF10});
  EXPECT_EQ(PICK_FROM_NAME_LIST(*client, pick, set), 1);
  EXPECT_TRUE(has(set, carl));
  EXPECT_TRUE(has(set, anna));
  EXPECT_FALSE(has(set, eva));
}

INSTANTIATE_TEST_SUITE_P(Keys, Toggles,
                         ::testing::Values(ToggleCase{"space", kSpace}, ToggleCase{"plus", kPlus},
                                           ToggleCase{"minus", kMinus}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickListTest, EscPutsTheSetTheInformationSetAndTheItemsOwnMarkBack) {
  load_entry({carl});
  // Kept before the run because Shift-Space on the current user's own name changes the edit record
  // as well as the information set, and Esc has to undo both.
  const std::uint16_t flags2 = inst.session.edit.item.record.flags2;
  PickList pick = people();
  UserSet set = inst.session.edit.item.guests;
  const UserSet before = set;
  hot_key(kHotShiftSpace);  // Anna, the current user, informed only
  // The hot key is read first and acts on Anna, where the bar starts. Two Downs then reach Eva,
  // and Space adds her, so Esc has a changed set to put back too.
  type({kDown, kDown, kSpace, kEsc});
  EXPECT_EQ(PICK_FROM_NAME_LIST(*client, pick, set), 0);
  // Both strings are built from the full byte range, so zero bytes do not end the comparison
  // early.
  EXPECT_EQ(std::string(set.bits, set.bits + sizeof set.bits), std::string(before.bits, before.bits + sizeof set.bits));
  EXPECT_FALSE(has(fyi, anna));
  EXPECT_EQ(inst.session.edit.item.record.flags2, flags2);
}

TEST_F(PickListTest, ShiftSpaceMarksTheCurrentUsersOwnCopyInformationOnly) {
  load_entry({carl});
  PickList pick = people();
  UserSet set = inst.session.edit.item.guests;
  hot_key(kHotShiftSpace);
  type({kF10});
  EXPECT_EQ(PICK_FROM_NAME_LIST(*client, pick, set), 1);
  EXPECT_TRUE(has(fyi, anna));
  EXPECT_TRUE(has(set, anna));
  // The current user's mark is held in two places: the information set and the flags of the entry
  // being edited.
  EXPECT_TRUE(inst.session.edit.item.record.flags2 & kItem2Fyi);
}

TEST_F(PickListTest, CtrlSpaceSelectsEveryoneThenEveryoneButTheCurrentUser) {
  load_entry({});
  // With this right set, Anna's selection must pass over Eva, also when everyone is selected at
  // once.
  ASSERT_EQ(SET_ACCESS_RIGHTS(inst.session, anna, eva, kRightSelectionLockOut), 1);
  PickList pick = people();
  UserSet set = set_of({anna});
  hot_key(kHotCtrlSpace);
  type({kF10});
  ASSERT_EQ(PICK_FROM_NAME_LIST(*client, pick, set), 1);
  EXPECT_TRUE(has(set, carl));
  EXPECT_FALSE(has(set, eva)) << "locked out";
  EXPECT_FALSE(has(set, room)) << "people only";
  // The second run starts from the set the first one left, with Carl in it. Since everyone who may
  // be chosen is already selected, the same key now clears all but Anna.
  hot_key(kHotCtrlSpace);
  type({kF10});
  ASSERT_EQ(PICK_FROM_NAME_LIST(*client, pick, set), 1);
  EXPECT_TRUE(has(set, anna));
  EXPECT_FALSE(has(set, carl));
}

TEST_F(PickListTest, ALockedOutPersonCannotBeChosen) {
  load_entry({});
  ASSERT_EQ(SET_ACCESS_RIGHTS(inst.session, anna, carl, kRightSelectionLockOut), 1);
  PickList pick = people();
  UserSet set = set_of({anna});
  type({kDown, kSpace, kF10});
  PICK_FROM_NAME_LIST(*client, pick, set);
  EXPECT_FALSE(has(set, carl));
  // The same list and set are used again, with Carl still out, so this flag alone makes the second
  // result differ from the first.
  pick.security = true;  // the security form picks anyone
  type({kDown, kSpace, kF10});
  PICK_FROM_NAME_LIST(*client, pick, set);
  EXPECT_TRUE(has(set, carl));
}

TEST_F(PickListTest, AnInactivePersonIsNotAvailable) {
  load_entry({});
  ASSERT_EQ(TOGGLE_USER_INACTIVE(inst.session, carl, false), 1);
  // The name list was built while Carl was active; without a new build it would still show him
  // under his old name and place.
  BUILD_NAME_LIST(inst.session);
  inst.session.rings.hide_hidden = false;
  TOGGLE_BIT(inst.session.edit.item.guests.bits, carl);  // shown as one of the edited guests
  PickList pick = people();
  UserSet set = set_of({anna});
  type({kDown, kDown, kSpace, kEsc, kEsc});  // ~Carl Dahl sorts last; the box takes the first Esc
  EXPECT_EQ(PICK_FROM_NAME_LIST(*client, pick, set), 0);
  EXPECT_FALSE(has(set, carl));
  // No key left over shows that the message box took the first Esc and the list the second.
  // Without the box, the first Esc would have ended the list and the other would still be waiting.
  EXPECT_FALSE(IS_CLIENT_KEY_WAITING(*client));
}

TEST_F(PickListTest, AnActingUserKeepsTheGuestsHeDidNotInvite) {
  load_entry({eva});
  // The logged-on user now differs from the current user, Anna, and that difference is what makes
  // him an acting user.
  inst.session.client.logon_user = carl;  // Carl works on Anna's entry for her
  PickList pick = people();
  UserSet set = inst.session.edit.item.guests;
  type({kDown, kSpace, kSpace, kDown, kSpace, kF10});  // Carl in and out again, Eva stays
  EXPECT_EQ(PICK_FROM_NAME_LIST(*client, pick, set), 1);
  EXPECT_TRUE(has(set, eva));
  EXPECT_FALSE(has(set, carl));
  // One message stands for Eva, who was on the entry when it was loaded. Carl was added during
  // this run, so taking him out again raises none.
  EXPECT_EQ(messages_with(516), 1);
}

TEST_F(PickListTest, ABookedRoomIsUnselectedAgain) {
  // Eva's booking has the same day and time as the entry that load_entry stores next, so choosing
  // the room must clash.
  save(eva, kAppointments, "Board", kToday, 10, {room});
  load_entry({});
  PickList pick;
  pick.flags = 0x0F00 | kPickCallersSet | kPickResources;
  pick.for_item = true;
  UserSet set = set_of({anna});
  // The room is the first name in a list of resources, so Space needs no Down before it. Esc
  // closes the conflict box, and the result 1 shows that it did not end the list.
  type({kSpace, kEsc, kF10});
  EXPECT_EQ(PICK_FROM_NAME_LIST(*client, pick, set), 1);
  EXPECT_FALSE(has(set, room));
}

TEST_F(PickListTest, AFullDayIsUnselectedAgain) {
  for (int n = 0; n < 47; ++n) save(carl, kTasks, "Errand " + std::to_string(n));
  inst.session.client.item_kind = kTasks;
  // load_entry is not used here because it stores an appointment; the limit under test is met with
  // a task as the edited entry.
  inst.session.edit.item.record = save(anna, kTasks, "Report");
  inst.session.client.item_kind = kTasks;
  PickList pick = people();
  UserSet set = set_of({anna});
  type({kDown, kSpace, kEsc, kF10});
  EXPECT_EQ(PICK_FROM_NAME_LIST(*client, pick, set), 1);
  EXPECT_FALSE(has(set, carl));
}

TEST_F(PickListTest, EnterOnAGroupHandsItBack) {
  const UserSet members = set_of({carl, eva});
  // The group is added before the name list is built, so that the list has a line for it.
  const int team = ADD_GROUP(inst.session, anna, "$BTEAM", 0, &members, AddGroupOptions{.personal = true});
  BUILD_NAME_LIST(inst.session);
  load_entry({});
  PickList pick = people();
  UserSet set = set_of({anna});
  type({kDown, kEnter});  // Anna Berg, then $BTEAM
  // Choosing a group also returns 0, as Esc does, so a caller has to look at group_chosen to tell
  // the two apart.
  EXPECT_EQ(PICK_FROM_NAME_LIST(*client, pick, set), 0);
  EXPECT_TRUE(pick.group_chosen);
  EXPECT_EQ(pick.filter_group, team);
}

TEST_F(PickListTest, F10MakesTheNewGroupWithItsMembers) {
  PickList pick;
  pick.flags = kPickNewGroup | kPickPeople;
  UserSet set{};
  // The name prompt reads its text up to the carriage return before the list takes the keys below.
  // The name is typed without the "$" under which the group is later found.
  type_text("TEAM\r");
  type({kDown, kSpace, kF10});
  EXPECT_EQ(PICK_FROM_NAME_LIST(*client, pick, set), 1);
  ASSERT_NE(pick.made_group, 0);
  EXPECT_EQ(FIND_NAME_NUMBER(inst.session, "$TEAM"), pick.made_group);
  // Read back from the stored group rather than from the caller's set, so the test covers the
  // writing as well as the choice.
  UserSet stored{};
  READ_GROUP_MEMBERS(inst.session, anna, pick.made_group, stored);
  EXPECT_TRUE(has(stored, carl));
  EXPECT_FALSE(has(stored, anna));
}

TEST_F(PickListTest, ANameInUseMakesNoGroup) {
  const UserSet members = set_of({carl});
  ADD_GROUP(inst.session, anna, "$TEAM", 0, &members, AddGroupOptions{.personal = true});
  BUILD_NAME_LIST(inst.session);
  PickList pick;
  pick.flags = kPickNewGroup | kPickPeople;
  UserSet set{};
  type_text("TEAM\r");
  // The script has no key for the list itself: once the message is closed, the run has to end on
  // its own with 0 and no group made.
  type({kEsc});  // the message
  EXPECT_EQ(PICK_FROM_NAME_LIST(*client, pick, set), 0);
  EXPECT_EQ(pick.made_group, 0);
}

TEST_F(PickListTest, AGroupEmptiedAndSavedKeepsNoMembers) {
  const UserSet members = set_of({carl});
  const int team = ADD_GROUP(inst.session, anna, "$TEAM", 0, &members, AddGroupOptions{.personal = true});
  BUILD_NAME_LIST(inst.session);
  PickList pick;
  pick.flags = kPickGroupMembers | kPickPeople;
  pick.group = team;
  // The caller's set is empty, yet one Space on Carl leaves him out. The list must therefore have
  // started from the group's stored members, or Space would have added him.
  UserSet set{};
  type({kDown, kSpace, kF10});
  EXPECT_EQ(PICK_FROM_NAME_LIST(*client, pick, set), 1);
  // Starts with Carl in it, so a read that filled in nothing would fail the check below instead of
  // passing by chance.
  UserSet stored = members;
  READ_GROUP_MEMBERS(inst.session, anna, team, stored);
  EXPECT_FALSE(has(stored, carl));
  EXPECT_NE(FIND_NAME_NUMBER(inst.session, "$TEAM"), 0) << "the group stays";
}

TEST_F(PickListTest, CtrlXLeavesNoLockAndPutsTheSetBack) {
  load_entry({carl});
  PickList pick = people();
  UserSet set = inst.session.edit.item.guests;
  const UserSet before = set;
  type({kDown, kDown, kSpace, kF3, kF3, kCtrlX});
  // The abort leaves as an exception, so the lock, the key line and the set have to be put back
  // while the stack unwinds. The checks below look at each of them.
  EXPECT_THROW(PICK_FROM_NAME_LIST(*client, pick, set), AbortToMenu);
  EXPECT_FALSE(inst.session.edit.lock.held());
  EXPECT_FALSE(has(set, eva));
  EXPECT_EQ(client->stacks.key_depth, 0);
  EXPECT_TRUE(has(before, carl) && has(set, carl));
}

// A list that only shows an entry's people offers only the keys that work there, and Space and F10 keep the set.
TEST_F(PickListTest, AViewOnlyListOffersNoSelectAndNoSave) {
  load_entry({carl});
  PickList pick = people();
  pick.view_only = true;
  UserSet set = inst.session.edit.item.guests;
  std::string key_line;
  // The list blocks this thread until it ends, and its key line is on the screen just while it
  // runs, so a second thread reads the line and then types.
  std::thread typist([&] {
    // The wait has a limit, and the keys are typed after it either way, so a missing key line ends
    // in a failed check and not in a hang.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The line is written left to right: it is read once its last key's word stands whole at its end.
    while (key_line.empty() && std::chrono::steady_clock::now() < until) {
      const std::string row = row_text(24);
      const bool whole = row.ends_with("Exit") || row.ends_with("Save") || row.ends_with("More");
      if (row.find("Nambox") != std::string::npos && whole) key_line = row;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Typed after the line is read, since F10 closes the list and the key line goes with it.
    type({kDown, kDown, kSpace, kF10});
  });
  const int saved = PICK_FROM_NAME_LIST(*client, pick, set);
  // Joined before key_line is checked: the typist writes the string, and the join makes it
  // readable here without a race.
  typist.join();
  EXPECT_EQ(saved, 0);
  EXPECT_FALSE(has(set, eva));
  EXPECT_TRUE(has(set, carl));
  ASSERT_FALSE(key_line.empty()) << "no key line";
  EXPECT_EQ(key_line.find("Select"), std::string::npos) << key_line;
  EXPECT_EQ(key_line.find("Save"), std::string::npos) << key_line;
  EXPECT_NE(key_line.find("Exit"), std::string::npos) << key_line;
}

class GuestCopy : public PickListTest {
 protected:
  // Carl's copy of Anna's entry, private, with a note.
  ItemRecord private_copy() {
    const ItemRecord owners = load_entry({carl});
    FoundItem f = stored(carl, owners);
    EXPECT_TRUE(f.found);
    // Changed in Carl's book, while the edit entry stays as Anna's record was loaded. The tests
    // below tell the two copies apart by this.
    f.record.flags2 |= kItem2Private;
    // Just the length in the header is written; no note text is stored with it.
    f.record.accepted_or_note_length = 10;
    EXPECT_TRUE(REWRITE_ITEM_HEADER(inst.session, carl, f.record));
    return owners;
  }
};

TEST_F(GuestCopy, TheOriginatorSeesAPrivateCopyAndMarksItSeen) {
  private_copy();
  // A copy of the whole record, so that the byte comparison afterwards catches a change in any
  // field.
  const ItemRecord before = inst.session.edit.item.record;
  type({kEsc});
  VIEW_GUEST_COPY(*client, carl);
  EXPECT_EQ(std::memcmp(&before, &inst.session.edit.item.record, sizeof before), 0) << "the edit record as it was";
  EXPECT_EQ(inst.session.client.current_user, anna);
  // Read again from Carl's book, because the seen mark belongs to his stored copy and not to the
  // edit record.
  const FoundItem f = stored(carl, before);
  ASSERT_TRUE(f.found);
  EXPECT_TRUE(f.record.flags2 & kItem2NoteRead);
}

TEST_F(GuestCopy, AnotherUserIsNotShownAPrivateCopy) {
  private_copy();
  inst.session.client.logon_user = eva;  // Eva picks for Anna
  type({kEsc});                          // the refusal's box
  VIEW_GUEST_COPY(*client, carl);
  // An empty key queue shows that the refusal's box was there to take the Esc.
  EXPECT_FALSE(IS_CLIENT_KEY_WAITING(*client));
  const FoundItem f = stored(carl, inst.session.edit.item.record);
  ASSERT_TRUE(f.found);
  EXPECT_FALSE(f.record.flags2 & kItem2NoteRead);
}

TEST_F(GuestCopy, EnterOnANoteInThePickListViewsTheCopy) {
  private_copy();
  PickList pick = people();
  UserSet set = inst.session.edit.item.guests;
  type({kDown, kEnter, kEsc, kSpace, kEsc});  // Carl's copy, a key to leave it, one dropped, then the list
  EXPECT_EQ(PICK_FROM_NAME_LIST(*client, pick, set), 0);
  const FoundItem f = stored(carl, inst.session.edit.item.record);
  ASSERT_TRUE(f.found);
  // The list was left with Esc, yet the seen mark stays: it was written to Carl's book when the
  // copy was viewed and is not part of what Esc puts back.
  EXPECT_TRUE(f.record.flags2 & kItem2NoteRead);
}

}  // namespace
}  // namespace mrv::dos::ui
