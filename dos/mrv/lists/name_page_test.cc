// Moving over a page of names: typed letters that jump, the scrolling at the page's ends, and which entries the
// walk back from the page's top accepts for each kind of list.
#include "dos/mrv/lists/name_page.h"

#include <gtest/gtest.h>

#include <string>

#include "dos/mrv/dayview/day_view_fixture.h"
#include "dos/mrv/lists/user_lists.h"
#include "dos/ui/commands/command_key.h"
#include "store/directory/name_list.h"
#include "store/directory/name_walk.h"
#include "store/users/group_file.h"
#include "store/users/groups.h"

namespace mrv::dos::ui {
namespace {

constexpr std::uint16_t kUp = 0x48, kDown = 0x50, kRight = 0x4D, kHome = 0x47, kEnd = 0x4F, kPgDn = 0x51;

// Forty people more than the fixture's three, two of them beginning with SM.
class NamePageTest : public testing::DayViewTest {
 protected:
  // With 40 names added, the list is longer than the 27 cells, so the page can scroll.
  NamePageTest() {
    // The tens choose the letter and the units the digit: 0 gives "Person A0", 37 gives "Person
    // D7".
    for (int n = 0; n < 38; ++n) inst.add("Person " + std::string(1, static_cast<char>('A' + n / 10)) +
                                          std::to_string(n % 10));
    // Smith is added before Small, so finding Small first shows that the jump follows the list's
    // order and not the order of adding.
    smith = inst.add("Smith Jo");
    small = inst.add("Small Al");
    // The list is built after the last name is added, since filling the page walks it.
    BUILD_NAME_LIST(inst.session);
    page.filter = 3;
    FILL_NAME_PAGE(*client, page, 0);
    DRAW_NAME_PAGE(*client, page);
  }
  // Keys go straight to the handler, so no cell is highlighted while these tests run.
  int key(std::uint16_t k, int key_class = kClassCommand) { return HANDLE_NAME_LIST_KEY(*client, page, k, key_class); }
  void letter(char c) { key(static_cast<std::uint16_t>(c), kClassCharacter); }
  int at(int cell) { return page_entry(inst.session, cell); }
  std::string cell_text(int cell) {
    std::string text = cells(GET_NAME_ROW_Y(cell), GET_NAME_COLUMN_X(cell) + 1, 18);
    // For a blank cell find_last_not_of gives npos; adding 1 wraps it to 0, and the result is an
    // empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  NamePage page;
  int smith = 0, small = 0;
};

TEST_F(NamePageTest, TypingSmJumpsToTheFirstSmAndAnArrowClearsTheText) {
  letter('s');
  letter('m');
  EXPECT_EQ(at(0), small);
  EXPECT_EQ(page.cell, 0);
  EXPECT_EQ(page.typed, "SM");
  EXPECT_EQ(cell_text(0), "Small Al");
  // Down both clears the typed text and moves to the next cell, where Smith follows Small.
  key(kDown);
  EXPECT_EQ(page.typed, "");
  EXPECT_EQ(at(page.cell), smith);
}

TEST_F(NamePageTest, TheEighteenthLetterStartsTheTextAgain) {
  for (int n = 0; n < 17; ++n) letter('P');
  // None of the names added begins with PP, yet the text grows to 17: letters that find nothing
  // are kept.
  EXPECT_EQ(page.typed.size(), 17u);
  letter('S');
  EXPECT_EQ(page.typed, "S");
  EXPECT_EQ(at(0), small);
}

TEST_F(NamePageTest, DownOnTheLastCellScrollsForwardByOne) {
  const int second = at(1), last = at(kLastCell);
  // The entry expected to scroll in is looked up before the key, while the old last cell is still
  // known.
  const int next = next_page_entry(inst.session, page, last);
  ASSERT_NE(next, 0);
  page.cell = kLastCell;
  key(kDown);
  EXPECT_EQ(page.cell, kLastCell);
  EXPECT_EQ(at(0), second);
  EXPECT_EQ(at(kLastCell), next);
  EXPECT_EQ(cell_text(kLastCell), GET_NUMBER_NAME(inst.session, next));
  // The former last name has moved up one cell on the screen as well as in the rows.
  EXPECT_EQ(cell_text(kLastCell - 1), GET_NUMBER_NAME(inst.session, last));
}

TEST_F(NamePageTest, UpOnTheFirstCellScrollsBackByOne) {
  const int first = at(0);
  key(kDown);
  // From cell 1, Up only moves the highlight; the page does not scroll.
  key(kUp);
  EXPECT_EQ(page.cell, 0);
  page.cell = kLastCell;
  key(kDown);  // the page has moved on one entry
  // The cell is set directly, so that the next Up has to scroll.
  page.cell = 0;
  key(kUp);
  EXPECT_EQ(at(0), first);
  EXPECT_EQ(cell_text(0), GET_NUMBER_NAME(inst.session, first));
  key(kUp);
  EXPECT_EQ(at(0), first) << "nothing before the first entry";
}

TEST_F(NamePageTest, HomeEndAndAColumnAtATime) {
  key(kEnd);
  EXPECT_EQ(at(page.cell), page_entry(inst.session, page.cell));
  EXPECT_EQ(next_page_entry(inst.session, page, at(page.cell)), 0) << "the last entry is highlighted";
  key(kHome);
  EXPECT_EQ(page.cell, 0);
  EXPECT_EQ(at(0), next_page_entry(inst.session, page, 0));
  key(kRight);
  EXPECT_EQ(page.cell, 9);
  const int first = at(0);
  // From cell 9, 17 of the 27 steps reach cell 26 and the other 10 scroll, so another entry stands
  // at the top.
  HANDLE_LIST_COMMAND(*client, page, kPgDn, kClassCommand);
  EXPECT_NE(at(0), first);
  EXPECT_NE(at(page.cell), 0);
}

// What the walk back should answer for a person, a resource and a group under one filter.
struct BackwardCase {
  int filter;
  bool person, resource, group;
};

TEST_F(NamePageTest, TheWalkBackAcceptsByTheKindOfList) {
  const UserSet none{};
  // The name list need not be built again for the new group, as page_accepts_backward reads the
  // entry's flags and not the list.
  const int team = ADD_GROUP(inst.session, anna, "$TEAM", 0, &none, AddGroupOptions{.personal = true});
  const BackwardCase cases[] = {
      {3, true, false, false},  // persons
      {4, false, true, false},  // resources
      {2, false, true, false},  // resources, no groups
      {5, true, false, true},   // anything but resources
      {0, true, false, true},
  };
  for (const BackwardCase& c : cases) {
    // A fresh page has neither groups_only nor users_only set, so the filter alone decides.
    NamePage p;
    p.filter = c.filter;
    EXPECT_EQ(page_accepts_backward(inst.session, p, carl), c.person) << c.filter;
    EXPECT_EQ(page_accepts_backward(inst.session, p, room), c.resource) << c.filter;
    EXPECT_EQ(page_accepts_backward(inst.session, p, team), c.group) << c.filter;
  }
}

}  // namespace
}  // namespace mrv::dos::ui
