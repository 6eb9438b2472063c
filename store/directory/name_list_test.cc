/*
 * Tests the merged list, the search by typed letters, and the marks and counts, first on a small
 * installation with four users and two added groups. The last test fills the tables by hand up to
 * their limits, without data files behind them.
 */
#include "store/directory/name_list.h"

#include <gtest/gtest.h>

#include "store/base/bitmap.h"
#include "store/users/groups.h"
#include "store/users/name_table.h"
#include "tests/installation.h"

namespace mrv {
namespace {

using testing::Installation;

class NameList : public ::testing::Test {
 protected:
  // The group table must be loaded before groups are added, and the list is built last so that it
  // holds them all.
  NameList() {
    sam = inst.add("SAM");
    sales_person = inst.add("SALES");
    carl = inst.add("carl");
    room = inst.add("ROOM", 0, true);
    LOAD_GROUP_TABLE(inst.session, sam);
    sales = ADD_GROUP(inst.session, sam, "$SALES", kGroupSystemWide, nullptr);
    board = ADD_GROUP(inst.session, sam, "$BOARD", kGroupSystemWide, nullptr);
    BUILD_NAME_LIST(inst.session);
  }
  Installation inst;
  int sam, sales_person, carl, room, sales, board;
};

// "carl" ends the user chain, and the merge looks at chain heads only, so it cannot move ahead of
// SAM. It is still compared as "CARL" against the group left over, and therefore precedes the
// directory's list.
TEST_F(NameList, MergesUsersAndGroupsAlphabeticallyWithTiesToTheGroup) {
  // The user chain runs by unsigned bytes ("carl" after "SAM"); the merge compares without regard to case.
  EXPECT_EQ(inst.session.directory.name_list,
            (std::vector<int>{board, room, sales, sales_person, sam, carl, kDirectoryListNumber}));
  EXPECT_FALSE(inst.session.directory.name_list_stale);
}

// "SAX" passes the two-letter test on both SALES entries and on SAM, and fails on the third letter
// each time.
TEST_F(NameList, TypedLettersFindTheFirstEntryThatBeginsWithThem) {
  auto all = [](int) { return true; };
  auto users_only = [](int n) { return n <= kLastUserNumber; };
  EXPECT_EQ(FIND_ENTRY_BY_TYPING(inst.session, "S", all), sales);
  EXPECT_EQ(FIND_ENTRY_BY_TYPING(inst.session, "S", users_only), sales_person);
  EXPECT_EQ(FIND_ENTRY_BY_TYPING(inst.session, "SAM", all), sam);
  EXPECT_EQ(FIND_ENTRY_BY_TYPING(inst.session, "c", all), carl);
  EXPECT_EQ(FIND_ENTRY_BY_TYPING(inst.session, "C", all), 0);  // case counts
  EXPECT_EQ(FIND_ENTRY_BY_TYPING(inst.session, "SAX", all), 0);
}

TEST_F(NameList, MarksTheSelectionAndCountsPeopleAndResources) {
  UserSet set{};
  // 77 is not in use and sales is a group, so the count below takes only sam and room from these
  // four.
  for (int n : {sam, room, sales, 77}) set_bit(set.bits, n);
  MARK_SELECTED_ENTRIES(inst.session, set, KindFilter::kPeopleOnly);
  const auto& names = inst.session.directory.names.entries;
  EXPECT_TRUE(names[sam].flags & kUserSelected);
  EXPECT_FALSE(names[room].flags & kUserSelected);
  EXPECT_FALSE(names[carl].flags & kUserSelected);
  EXPECT_TRUE(inst.session.directory.groups.entries[sales - 1201].flags & kGroupSelected);
  int people = 0;
  int resources = 0;
  // The count does not depend on the marks: room is counted here although kPeopleOnly left it
  // unmarked.
  EXPECT_EQ(COUNT_PEOPLE_AND_RESOURCES(inst.session, set, people, resources), 2);
  EXPECT_EQ(people, 1);
  EXPECT_EQ(resources, 1);
}

// 1200 users and 160 group slots less the 14 skipped ones (50 to 63) make 1346 entries.
TEST(FullNameList, HoldsEveryUserAndEveryLoadableGroup) {
  ScriptedUi ui;
  FixedClock clock{{}};
  Session session = make_session({"/nowhere/MRVDAT", ui, clock});
  UserDirectory& d = session.directory;
  for (auto& b : d.header.user_bitmap) b = 0xFF;
  for (int n = 1; n <= kLastUserNumber; ++n) {
    // Each user links to the next; the last one gets 0, which ends the chain.
    d.initials.entries[n] = {static_cast<std::uint16_t>(n < kLastUserNumber ? n + 1 : 0), 'A', 'A'};
    d.names.entries[n] = {0, 0, 'A', 'A'};
  }
  d.header.initials_head = 1;
  RELINK_NAME_TABLE(session);
  int previous = 0;
  for (int i = 0; i < kGroupTableSize; ++i) {
    if (i >= 50 && i < 64) continue;  // never used
    GroupEntry& e = d.groups.entries[i];
    // Users all begin with "AA" and groups with "B", so no pair is equal and the merge never needs
    // the name file, which does not exist here. The rising numbers keep the groups in alphabetical
    // order.
    put_field_text(e.name, ("$B" + std::to_string(1000 + i)).c_str());
    if (previous)
      d.groups.entries[previous - 1201].link = static_cast<std::uint16_t>(1201 + i);
    else
      d.groups.head = 1201 + i;
    previous = 1201 + i;
  }
  BUILD_NAME_LIST(session);
  EXPECT_EQ(d.name_list.size(), 1346u);
  EXPECT_EQ(d.name_list.front(), 1);
  // Positions 0 to 1199 hold the users, so the first group stands at 1200.
  EXPECT_EQ(d.name_list[1200], 1201);
}

}  // namespace
}  // namespace mrv
