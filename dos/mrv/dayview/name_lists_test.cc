/*
 * Checks the name pages and the member chooser against a store with one group of people and one of
 * resources. Keys are queued before a chooser is called, because the call returns only when one of
 * them ends it. The results are read from the screen, the row table and the state left behind,
 * which shows both what was drawn and what was put back.
 */
#include "dos/mrv/dayview/name_lists.h"

#include <gtest/gtest.h>

#include "dos/mrv/dayview/day_view.h"
#include "dos/mrv/dayview/day_view_fixture.h"
#include "dos/ui/screen/main_screen.h"
#include "store/directory/name_list.h"
#include "store/users/group_file.h"
#include "store/users/groups.h"

namespace mrv::dos::ui {
namespace {

// The high byte is the scan code and the low byte the character, so Ctrl-X carries 0x18, the 24
// the chooser compares.
constexpr std::uint16_t kEsc = 0x011B, kF3 = 0x3D00, kRight = 0x4D00, kCtrlX = 0x2D18;

class NameListsTest : public testing::DayViewTest {
 protected:
  NameListsTest() {
    const UserSet team = set_of({carl, eva});
    team_ = ADD_GROUP(inst.session, anna, "$TEAM", kGroupSystemWide | kGroupDefined, &team);
    const UserSet rooms = set_of({room});
    rooms_ = ADD_GROUP(inst.session, anna, "$ROOMS", kGroupSystemWide | kGroupResources | kGroupDefined, &rooms);
    // Built after both groups are added, so that the list includes them.
    BUILD_NAME_LIST(inst.session);
  }
  int team_ = 0, rooms_ = 0;
};

TEST_F(NameListsTest, GroupPagesFollowTheKindFilter) {
  LIST_GROUP_NAMES(*client, 0, 0);
  EXPECT_EQ(row_text(13).substr(3), "Group lists");
  EXPECT_EQ(cells(15, 2, 6), "$ROOMS");
  EXPECT_EQ(cells(16, 2, 5), "$TEAM");
  EXPECT_EQ(GET_GROUP_ROW(inst.session, 1), team_);
  // LIST_GROUP_NAMES leaves old names in the list area, so the first page is wiped before the
  // second is drawn.
  CLEAR_WORK_AREA(*client);
  LIST_GROUP_NAMES(*client, kResourceGroups, 0);
  EXPECT_EQ(row_text(13).substr(3), "Resource groups");
  EXPECT_EQ(cells(15, 2, 6), "$ROOMS");
  EXPECT_EQ(GET_GROUP_ROW(inst.session, 1), 0);
}

TEST_F(NameListsTest, TheViewOnlyChooserShowsTheSetAndF3LeavesIt) {
  // A filled screen makes any cell that is not put back show up in the comparison.
  fill_pattern();
  const auto above_key_line = [&] {
    std::vector<std::uint16_t> cells = screen_cells();
    cells.resize(24 * 80);
    return cells;
  };
  const std::vector<std::uint16_t> before = above_key_line();
  type({kF3});
  EXPECT_EQ(VIEW_SET_MEMBERS(*client, set_of({carl, eva})), 0x3D);
  EXPECT_EQ(above_key_line(), before);
  EXPECT_EQ(client->day_view.chooser.mode, 0);
  EXPECT_EQ(client->day_view.chooser.exit_keys[0], 0);
}

TEST_F(NameListsTest, F7InTheChooserOpensTheHighlightedMembersCard) {
  std::vector<int> cards;
  client->parts.show_entry_card = [&cards](int entry) { cards.push_back(entry); };
  // F7, Down, F7, Esc: two different cards prove that the highlight moved in between.
  type({0x4100, 0x5000, 0x4100, kEsc});
  VIEW_SET_MEMBERS(*client, set_of({carl, eva}));
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_NE(cards[0], cards[1]);
  for (int entry : cards) EXPECT_TRUE(entry == carl || entry == eva) << entry;
}

TEST_F(NameListsTest, AChooserPageShowsTheMembersInColumnsOfNine) {
  type({kRight});
  client->day_view.chooser.exit_keys = {0x4D, 0};  // ends on the first key, with the page still drawn
  // Called directly, since a wrapper's ChooserRun would overwrite the exit keys set above. The row
  // table can be read afterwards because only the screen is restored.
  CHOOSE_SET_MEMBERS(*client, team_);
  EXPECT_EQ(GET_GROUP_ROW(inst.session, 0), carl);
  EXPECT_EQ(GET_GROUP_ROW(inst.session, 1), eva);
  EXPECT_EQ(GET_GROUP_ROW(inst.session, 2), 0);
}

TEST_F(NameListsTest, CtrlXInTheChooserPutsTheGuestSetBack) {
  inst.session.edit.item.guests = set_of({anna});
  type({kCtrlX});
  EXPECT_THROW(EDIT_SELECTION_SET(*client, 0, set_of({carl, eva})), AbortToMenu);
  EXPECT_EQ(inst.session.edit.item.guests.bits[0], set_of({anna}).bits[0]);
  EXPECT_EQ(client->day_view.chooser.mode, 0);
  // A depth of zero shows that the exception also took the chooser's key line off the stack.
  EXPECT_EQ(client->stacks.key_depth, 0);
  EXPECT_FALSE(inst.session.edit.lock.held());
}

TEST_F(NameListsTest, TheSelectionsPageListsTheEditedGuestsInNameOrder) {
  inst.session.edit.item.guests = set_of({eva, team_, anna});
  SHOW_SELECTIONS(*client);
  EXPECT_EQ(row_text(13).substr(3), "Selections:");
  EXPECT_EQ(cells(15, 2, 9), "Anna Berg");
  EXPECT_EQ(cells(16, 2, 8), "Eva Fisk");
  EXPECT_EQ(cells(17, 2, 5), "$TEAM");
  EXPECT_EQ(attribute_at(2, 17), client->colours.list_group);
  // Three guests fill rows 0 to 2, so the next one must be empty.
  EXPECT_EQ(GET_GROUP_ROW(inst.session, 3), 0);
}

}  // namespace
}  // namespace mrv::dos::ui
