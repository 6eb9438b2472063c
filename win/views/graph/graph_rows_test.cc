/*
 * Checks the graph's row logic without opening a window: which member rows a guest set gives, how
 * the shown window follows the selection, when busy maps are read again and what an item line
 * tells its viewer. Two tests call plain functions with numbers; the others share a fixture that
 * fills a session with users, two groups and three bookings on one day, and makes a person and
 * both groups the edited guests. From that session they build rows and busy sets, watch the caches
 * through their read counter, or load a member's items and format a line.
 */
#include "win/views/graph/graph_rows.h"

#include <gtest/gtest.h>


#include "store/base/bitmap.h"
#include "store/dates/dates.h"
#include "store/maintenance/user_maintenance.h"
#include "store/users/access_rights.h"
#include "store/users/group_file.h"
#include "store/users/groups.h"
#include "tests/book_fixture.h"
#include "tests/plain_item.h"

namespace mrv::views {
namespace {

using mrv::testing::set_of;

// Packs the hour into the high byte and the minute into the low one, so 9:00 is 0x0900; busy()
// below takes them apart again.
constexpr HourMinute hm(int h, int m) { return make_hour_minute(h, m); }

// With ten rows and row 7 selected the window starts at 7 - 6 = 1, the least shift that shows the
// row. A selection outside the rows is first brought back to 0 or 9.
TEST(GraphMembers, TheSelectedRowStaysAmongTheSevenShown) {
  struct Case {
    int first, selected, total;
    int want_first, want_selected;
    bool moved;
  } const cases[] = {
      {0, 3, 10, 0, 3, false},   // inside
      {0, 7, 10, 1, 7, true},    // one past the window: it moves by one
      {0, 9, 10, 3, 9, true},    // the last row is the seventh shown
      {5, 2, 10, 2, 2, true},    // before the window: it starts there
      {0, 12, 10, 3, 9, true},   // past the rows: the last
      {2, -4, 10, 0, 0, true},   // before the first: the first
      {0, 0, 0, 0, 0, false},    // no rows
      {0, 1, 1, 0, 0, true},     // one row
  };
  // A corrected selection counts as a move too: with one row and row 1 selected, first stays 0 and
  // the call still returns true.
  for (const Case& c : cases) {
    MemberWindow w{c.first, c.selected};
    EXPECT_EQ(keep_selected_shown(w, c.total), c.moved) << c.first << " " << c.selected << " " << c.total;
    EXPECT_EQ(w.first, c.want_first) << c.selected;
    EXPECT_EQ(w.selected, c.want_selected) << c.selected;
  }
}

// An hour is 60 / 15 = 4 quarters. Equal times, or an end before the start, give 1, so the length
// stays above zero.
TEST(GraphMembers, TheSelectionIsAtLeastOneQuarterHour) {
  EXPECT_EQ(selection_quarters(hm(10, 0), hm(11, 0)), 4);
  EXPECT_EQ(selection_quarters(hm(10, 0), hm(10, 0)), 1);
  EXPECT_EQ(selection_quarters(hm(23, 0), hm(24, 0)), 4);
  EXPECT_EQ(selection_quarters(hm(11, 0), hm(10, 0)), 1);
}

// BERT (2) and CARL (3) are people, ROOM (4) a resource; TEAM holds Carl and the room; POOL the room and DORA (5).
// On the 6th Bert is busy 9:00-10:00, Carl 14:00-15:00 and the room 10:00-12:00.
class GraphRowsTest : public mrv::testing::BookFixture {
 protected:
  GraphRowsTest() {
    add_user(1);
    for (int user : {2, 3}) add_user(user);
    add_user(4, true);
    add_user(5);
    const UserSet team_members = set_of({3, 4});
    team = ADD_GROUP(session, 0, "$TEAM", kGroupDefined | kGroupSystemWide, &team_members);
    const UserSet pool_members = set_of({4, 5});
    // POOL has kGroupResources and stays one row, while TEAM lacks it and is replaced by its
    // members.
    pool = ADD_GROUP(session, 0, "$POOL", kGroupDefined | kGroupSystemWide | kGroupResources, &pool_members);
    // The name list is refreshed after the groups exist, since the rows follow its order and the
    // pool has to be in it.
    LOAD_GROUP_TABLE(session, 1);
    session.directory.name_list_stale = true;
    REFRESH_NAME_LIST(session);
    bert = busy(2, hm(9, 0), 4, "Bert's meeting");
    busy(3, hm(14, 0), 4, "Carl's meeting");
    busy(4, hm(10, 0), 8, "Room booking");
    session.edit.item.guests = set_of({2, team, pool});
  }
  // Books the user for quarters * 15 minutes on kToday: a start of 9:00 with 4 quarters ends at
  // 10:00.
  ItemRecord busy(int user, HourMinute start, int quarters, const std::string& text) {
    return mrv::testing::put_plain_item(
               session, {.owner = user, .date = kToday, .hour = start >> 8, .minute = start & 0xFF, .quarters = quarters},
               text)
        .written;
  }
  std::vector<int> numbers(const GraphMembers& m) {
    std::vector<int> out;
    for (const GraphRow& r : m.rows) out.push_back(r.number);
    return out;
  }
  int team = 0, pool = 0;
  ItemRecord bert{};
};

TEST_F(GraphRowsTest, MembersInNameOrderThenTheRemoteGuestsAndNoPlainGroup) {
  const std::vector<GraphRow> remote = {{0, 40, "PAT REMOTE"}, {0, 41, "PAT REMOTE"}};
  const GraphMembers m = COUNT_GRAPH_MEMBERS(session, remote);
  EXPECT_EQ(m.local, 4) << "Bert, Carl and the room from TEAM, the pool";
  EXPECT_EQ(m.remote, 2) << "two guests of one name stay two rows";
  std::vector<int> want;
  // The wanted order is read from the name list itself, so the test holds however that list is
  // sorted.
  for (int n : session.directory.name_list)
    if (n == 2 || n == 3 || n == 4 || n == pool) want.push_back(n);
  want.push_back(0);
  want.push_back(0);
  EXPECT_EQ(numbers(m), want);
  EXPECT_EQ(m.rows[4].entry, 40u);
  EXPECT_EQ(m.rows[5].entry, 41u);
}

TEST_F(GraphRowsTest, MapsAreReadOncePerDateAndAWeekOncePerFirstDay) {
  const GraphMembers m = COUNT_GRAPH_MEMBERS(session, {});
  const BusySet set = graph_busy_set(session, {});
  GraphCaches caches;
  const auto& week = caches.week(session, set, kToday);
  // Bits count quarter hours from midnight: 9:00 is 9 * 4 = 36, 14:00 is 56 and 10:00 is 40.
  EXPECT_TRUE(TEST_BIT(week[0].bits, 36)) << "Bert's 9:00";
  EXPECT_TRUE(TEST_BIT(week[0].bits, 56)) << "Carl's 14:00";
  EXPECT_TRUE(TEST_BIT(week[0].bits, 40)) << "the room of TEAM";
  const int after_week = caches.reads();
  caches.week(session, set, kToday);
  EXPECT_EQ(caches.reads(), after_week) << "the same week again reads nothing";
  for (int row = 0; row < m.total(); ++row) caches.member(session, set, m, row, kToday);
  const int after_rows = caches.reads();
  for (int row = 0; row < m.total(); ++row)
    if (m.rows[static_cast<std::size_t>(row)].number == pool)
      EXPECT_FALSE(TEST_BIT(caches.member(session, set, m, row, kToday).bits, 40))
          << "the pool: the room is a guest himself, Dora is free";
  // One read per row: the first pass over the members takes nothing from the week's maps, although
  // both cover kToday.
  EXPECT_EQ(after_rows, after_week + m.total());
  for (int row = m.total() - 1; row >= 0; --row) caches.member(session, set, m, row, kToday);
  EXPECT_EQ(caches.reads(), after_rows) << "scrolling the rows reads no book";
  caches.member(session, set, m, 0, march(7));
  EXPECT_EQ(caches.reads(), after_rows + 1) << "a new date reads again";
  DosDate next = kToday;
  ADD_DAYS(next, 7);
  caches.week(session, set, next);
  EXPECT_GT(caches.reads(), after_rows + 1) << "a new week rebuilds";
}

TEST_F(GraphRowsTest, DaysOutsideTheInstalledRangeAreFree) {
  const BusySet set = graph_busy_set(session, {});
  GraphCaches caches;
  DosDate before = session.range.start;
  SUBTRACT_DAYS(before, 3);
  // The week starts three days before the range, so rows 0 to 2 lie outside it and row 3 is its
  // first day.
  const auto& week = caches.week(session, set, before);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(week[static_cast<std::size_t>(r)].bits[4], 0) << r;
}

TEST_F(GraphRowsTest, ItemLinesShowWhatTheOwnerLetsTheViewerSee) {
  ItemLineTexts texts;
  texts.text = [](int n) { return n == 458 ? std::string(" ! Vantix Access Denied !") : std::string(" Resource in use by: "); };
  texts.time_text = [](HourMinute t) {
    char b[8];
    std::snprintf(b, sizeof b, "%d:%02d", t >> 8, t & 0xFF);
    return std::string(b);
  };
  texts.shown_text = [](const ItemRecord&) { return std::string("the shown text"); };
  texts.user_name = [](int n) { return "USER " + std::to_string(n); };
  session.client.logon_user = session.client.current_user = 1;
  struct Case {
    const char* what;
    int member;
    bool grants;
    const char* bar_start;
  } const cases[] = {
      {"a person who does not grant", 2, false, " ! Vantix Access Denied !"},
      {"a person who grants 0x0100", 2, true, "the shown text"},
      {"a resource", 4, false, " Resource in use by: USER 4"},
  };
  for (const Case& c : cases) {
    // The rights are written anew for each case, as the first two share member 2 and differ in the
    // grant alone. The resource gets no grant and still names its user.
    SET_ACCESS_RIGHTS(session, 1, c.member, c.grants ? kRightGroupGraph : 0);
    ItemPage page;
    load_member_items(session, GraphRow{c.member, 0, ""}, kToday, page);
    ASSERT_EQ(page.count, 1) << c.what;
    const ItemLine line = item_line(session, page, page.list[0], texts);
    EXPECT_EQ(line.bar.substr(0, std::string(c.bar_start).size()), c.bar_start) << c.what;
    // 39 characters of description and 16 of originator make 55, whatever the length of the text.
    EXPECT_EQ(line.bar.size(), 55u) << c.what;
  }
  ItemPage own;
  load_member_items(session, GraphRow{1, 0, ""}, kToday, own);
  EXPECT_EQ(own.count, 0);
  ItemPage pool_page;
  load_member_items(session, GraphRow{pool, 0, ""}, kToday, pool_page);
  EXPECT_EQ(pool_page.count, 0) << "a pool lists nothing";
  ItemPage bert_page;
  load_member_items(session, GraphRow{2, 0, ""}, kToday, bert_page);
  const ItemLine line = item_line(session, bert_page, bert_page.list[0], texts);
  EXPECT_EQ(line.times, " 9:00-10:00") << "a one-digit hour gets a blank";
  EXPECT_EQ(line.bar.substr(39), "USER 2          ") << "the originator after 39 characters";
}

}  // namespace
}  // namespace mrv::views
