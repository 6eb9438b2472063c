/*
 * Checks busy maps from one member up to a whole guest set, against books, working hours, pools
 * and a remote guest's published map that the GroupBusy fixture writes. Each map is turned into
 * text listing its runs of busy slots, such as "40-43" for 10:00-11:00, or "free" when no slot is
 * busy. The tests share the fixture's data and vary the BusySet: its guests, its guests for
 * information, its mode and its own item.
 */
#include "store/schedule/group_busy.h"

#include <gtest/gtest.h>

#include <string>

#include "store/base/bitmap.h"
#include "store/schedule/guest_sets.h"
#include "store/users/activity_file.h"
#include "store/users/group_file.h"
#include "store/users/groups.h"
#include "store/users/system_activity.h"
#include "tests/book_fixture.h"
#include "tests/plain_item.h"
#include "tests/slot_runs.h"
#include "tests/published_avail.h"

namespace mrv {
namespace {

using testing::set_of;

constexpr HourMinute hm(int h, int m) { return make_hour_minute(h, m); }

std::string runs(const SlotMap& map) { return testing::slot_runs(map); }

// Users 1 to 3 are people, 4 and 5 the rooms of the pool ROOMS, user 9 a number the pool names but nobody holds.
// On the 6th: user 1 is busy 10:00-11:00, user 2 works 9:00-17:00 (his book is empty), user 3 (of the group
// TEAM) 14:00-14:30; room 4 is busy 10:00-11:00 and room 5 10:30-11:30; on the 7th room 4 is busy all morning.
class GroupBusy : public testing::BookFixture {
 public:
  static constexpr std::uint32_t kRemote = 40;

  // In slots, user 1 and room 4 are busy at 40-43, room 5 at 42-45 and user 3 at 56-57. User 2's
  // hours outside work are 0-35 and 68-95. User 9 is named in the pool but never added, which
  // makes it a number not in use.
  GroupBusy() {
    for (int user : {1, 2, 3}) add_user(user);
    for (int room : {4, 5}) add_user(room, true);
    busy(1, kToday, hm(10, 0), 4);
    busy(3, kToday, hm(14, 0), 2);
    busy(4, kToday, hm(10, 0), 4);
    busy(5, kToday, hm(10, 30), 4);
    busy(4, march(7), hm(0, 0), 48);
    WorkHours hours{};
    hours.magic = kWorkHoursMagic;
    hours.applies = 1;
    for (int d = 0; d < 7; ++d) {
      SET_SLOTS(hours.nonwork[d].bits, 0, 36);
      SET_SLOTS(hours.nonwork[d].bits, 68, 28);
    }
    GET_USER_NOTIFY_BITS(session, 2);
    EXPECT_TRUE(WRITE_WORK_HOURS(session, 2, hours));
    const UserSet rooms = set_of({4, 5, 9});
    pool = ADD_GROUP(session, 0, "$ROOMS", kGroupDefined | kGroupSystemWide | kGroupResources, &rooms);
    const UserSet nobody{};
    empty_pool = ADD_GROUP(session, 0, "$NONE", kGroupDefined | kGroupSystemWide | kGroupResources, &nobody);
    const UserSet members = set_of({3});
    team = ADD_GROUP(session, 0, "$TEAM", kGroupDefined | kGroupSystemWide, &members);
    testing::put_remote_entry(session, kRemote, "PAT REMOTE", "FARSRV", kDirPeerUser);
    SlotMap remote{};
    SET_SLOTS(remote.bits, 60, 4);
    testing::publish_avail(session, "FARSRV", {testing::published_day_map(kToday, "PAT REMOTE", remote, 0)});
  }

  // Hands back the record as it was written, so that a test can pass it on as the set's own item.
  ItemRecord busy(int user, const DosDate& date, HourMinute start, int quarters) {
    return testing::put_plain_item(
               session, {.owner = user, .date = date, .hour = start >> 8, .minute = start & 0xFF, .quarters = quarters})
        .written;
  }

  std::string day(const BusySet& set, int member) {
    return runs(member_busy_maps(session, member, kToday, 1, set).at(0));
  }

  int pool = 0, empty_pool = 0, team = 0;
};

TEST_F(GroupBusy, APoolIsBusyOnlyWhereEveryMemberThatCouldBeBookedIsBusy) {
  BusySet set;
  set.guests = set_of({pool});
  // Room 4's 40-43 and room 5's 42-45 have 42-43 in common, 10:30 to 11:00; outside it at least
  // one room can be had.
  EXPECT_EQ(day(set, pool), "42-43") << "room 4 free from 11:00, room 5 free until 10:30; user 9 left out";
  EXPECT_EQ(runs(GET_GROUP_BUSY_MAP(session, pool, march(7), 1, set).at(0)), "free") << "room 5 is free";
  set.guests = set_of({pool, 5});
  EXPECT_EQ(day(set, pool), "40-43") << "room 5 is a guest himself: only room 4 can be picked";
  set.guests = set_of({pool, 4, 5});
  EXPECT_EQ(day(set, pool), "0-95") << "no member left to pick";
  set.guests = set_of({empty_pool});
  EXPECT_EQ(day(set, empty_pool), "0-95");
}

TEST_F(GroupBusy, MembersByKindAndMode) {
  BusySet set;
  set.guests = set_of({1, 2, 3});
  struct Case {
    const char* what;
    int member;
    BusyMode mode;
    bool info;
    const char* busy;
  } const cases[] = {
      {"a person's book", 1, BusyMode::kWithNonWork, false, "40-43"},
      {"his non-work hours", 2, BusyMode::kWithNonWork, false, "0-35 68-95"},
      {"the book alone", 2, BusyMode::kBookOnly, false, "free"},
      {"the non-work pattern alone", 1, BusyMode::kNonWorkOnly, false, "free"},
      {"a guest for information only", 1, BusyMode::kWithNonWork, true, "free"},
      {"a plain group makes no row", team, BusyMode::kWithNonWork, false, "free"},
      {"a number nobody holds", 9, BusyMode::kWithNonWork, false, "free"},
  };
  for (const Case& c : cases) {
    set.mode = c.mode;
    // The set is used for all cases, so a case without the flag has to clear what an earlier one
    // left.
    set.info = c.info ? set_of({c.member}) : UserSet{};
    EXPECT_EQ(day(set, c.member), c.busy) << c.what;
  }
}

TEST_F(GroupBusy, ASetIsTheUnionOfItsMembersAndRemoteGuests) {
  BusySet set;
  set.guests = EXPAND_GROUPS(session, 1, set_of({1, team, pool}));
  EXPECT_TRUE(TEST_BIT(set.guests.bits, 3)) << "the group's member";
  set.remote = {kRemote};
  set.mode = BusyMode::kBookOnly;
  const auto maps = set_busy_maps(session, set, kToday, 2);
  ASSERT_EQ(maps.size(), 2u);
  // User 1 gives 40-43, user 3 comes in through TEAM with 56-57, and the remote guest gives 60-63.
  // The pool's 42-43 lies inside user 1's hour and does not show.
  EXPECT_EQ(runs(maps[0]), "40-43 56-57 60-63");
  // On the 7th room 4 is busy all morning, but room 5 is free, so the pool adds nothing, and no
  // other guest has an entry that day.
  EXPECT_EQ(runs(maps[1]), "free");
  set.info = set_of({1});
  // With user 1 no longer counted, the pool's 42-43 comes into view.
  EXPECT_EQ(runs(set_busy_maps(session, set, kToday, 1).at(0)), "42-43 56-57 60-63") << "only the pool at 10:30";
  EXPECT_TRUE(set_busy_maps(session, set, kToday, 0).empty());
}

TEST_F(GroupBusy, AnItemBeingChangedLeavesItsOwnTimeFree) {
  const ItemRecord own = busy(2, kToday, hm(12, 0), 4);
  BusySet set;
  set.guests = set_of({1, 2});
  set.mode = BusyMode::kBookOnly;
  EXPECT_EQ(runs(set_busy_maps(session, set, kToday, 1).at(0)), "40-43 48-51");
  set.own_item = &own;
  // User 2's 48-51, 12:00 to 13:00, came from the own item alone and goes. User 1's hour is read
  // the same way but belongs to another item, so it stays.
  EXPECT_EQ(runs(set_busy_maps(session, set, kToday, 1).at(0)), "40-43");
}

}  // namespace
}  // namespace mrv
