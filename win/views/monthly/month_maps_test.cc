/*
 * Builds month maps from a small store of users, rooms and a pool and compares single days as runs
 * of quarter-hour slots. Slot n starts n quarters after midnight, so 9:00 is slot 36, and the 6th
 * is read at index 5. The fixture first writes the bookings, working hours and name list; a test
 * then sets the guests, builds the maps from the edited item and checks the combined maps or a
 * marked range on them.
 */
#include "win/views/monthly/month_maps.h"

#include <gtest/gtest.h>

#include <string>

#include "store/base/bitmap.h"
#include "store/maintenance/user_maintenance.h"
#include "store/users/activity_file.h"
#include "store/users/group_file.h"
#include "store/users/groups.h"
#include "store/users/system_activity.h"
#include "store/directory/dir_format.h"
#include "tests/book_fixture.h"
#include "tests/plain_item.h"
#include "tests/published_avail.h"
#include "tests/slot_runs.h"

namespace mrv::views {
namespace {

using mrv::testing::make_date;
using mrv::testing::set_of;

constexpr HourMinute hm(int h, int m) { return make_hour_minute(h, m); }

std::string runs(const SlotMap& map) { return testing::slot_runs(map); }

// March 2025. ANNA (1, the current user) is busy 9:00-10:00 on the 6th; BERT (2) 9:30-10:30 on the 6th and
// works 8:00-17:00; ROOM (3) is booked 14:00-15:00 on the 6th, ROOM2 (4) free; the pool ROOMS holds both rooms;
// CARL (5) is a guest for information only and busy 11:00-12:00.
class MonthMapsTest : public mrv::testing::BookFixture {
 protected:
  MonthMapsTest() {
    add_user(1);
    add_user(2);
    add_user(3, true);
    add_user(4, true);
    add_user(5);
    busy(1, hm(9, 0), 4);
    busy(2, hm(9, 30), 4);
    busy(3, hm(14, 0), 4);
    busy(5, hm(11, 0), 4);
    WorkHours hours{};
    hours.magic = kWorkHoursMagic;
    hours.applies = 1;
    // Slots 0 to 31 are the time before 8:00, and 28 slots from 68 run to 95, from 17:00 to
    // midnight. All seven weekdays get the same pattern, so the weekday of a tested date does not
    // matter.
    for (int d = 0; d < 7; ++d) {
      SET_SLOTS(hours.nonwork[d].bits, 0, 32);
      SET_SLOTS(hours.nonwork[d].bits, 68, 28);
    }
    GET_USER_NOTIFY_BITS(session, 2);
    EXPECT_TRUE(WRITE_WORK_HOURS(session, 2, hours));
    const UserSet rooms = set_of({3, 4});
    pool = ADD_GROUP(session, 0, "$ROOMS", kGroupDefined | kGroupSystemWide | kGroupResources, &rooms);
    LOAD_GROUP_TABLE(session, 1);
    // Marked stale so that the refresh takes in the pool just added.
    session.directory.name_list_stale = true;
    REFRESH_NAME_LIST(session);
    session.client.current_user = 1;
  }
  void busy(int user, HourMinute start, int quarters) {
    // HourMinute carries the hour in its high byte and the minute in its low one.
    mrv::testing::put_plain_item(
        session, {.owner = user, .date = kToday, .hour = start >> 8, .minute = start & 0xFF, .quarters = quarters});
  }
  // Puts both sets into the session's edit state, where build_month_maps finds them, and passes
  // remote as it stands, so a test fills remote before calling this. Left out, info makes nobody a
  // guest for information only.
  MonthMaps maps_of(const UserSet& guests, const UserSet& info = {}) {
    session.edit.item.guests = guests;
    session.edit.info_guests = info;
    return build_month_maps(session, make_date(1, 3, 2025), 31, remote);
  }
  int pool = 0;
  std::vector<GraphRow> remote;
};

// Anna's hour from 9:00 is slots 36 to 39 and must appear in the current user's map alone.
TEST_F(MonthMapsTest, TheCurrentUserAloneIsNavyWithHisShading) {
  const MonthMaps m = maps_of(set_of({1}));
  ASSERT_EQ(m.persons.size(), 1u);
  EXPECT_EQ(runs(m.you[5]), "36-39");
  EXPECT_EQ(runs(m.others[5]), "free");
  EXPECT_EQ(runs(m.resources[5]), "free");
  EXPECT_EQ(runs(m.off_work[5]), "free") << "Anna has no working hours";
}

// Anna's 36-39 and Bert's 38-41 meet in 38-39, the half hour from 9:30.
TEST_F(MonthMapsTest, TheFiveMapsOfASet) {
  const MonthMaps m = maps_of(set_of({1, 2, 3, pool, 5}), set_of({5}));
  EXPECT_EQ(m.local, 5) << "Anna, Bert, the room, the pool, Carl listed";
  EXPECT_EQ(runs(m.you[5]), "36-39");
  EXPECT_EQ(runs(m.others[5]), "38-41") << "Bert; Carl only informed adds nothing";
  EXPECT_EQ(runs(m.you_and_others[5]), "38-39");
  EXPECT_EQ(runs(m.resources[5]), "56-59") << "the room; the pool is free while the other room is";
  EXPECT_EQ(runs(m.off_work[5]), "0-31 68-95") << "Bert's hours; nothing from the pool or Carl";
  EXPECT_EQ(runs(m.you[6]), "free");
  for (const MonthPerson& p : m.persons)
    if (p.number == 5) EXPECT_EQ(runs(p.busy[5]), "free") << "a guest for information only";
}

// Indexes 28 to 30 stand for the days 29 to 31, which February 2025 lacks.
TEST_F(MonthMapsTest, DaysPastTheMonthStayClear) {
  session.edit.item.guests = set_of({1});
  const MonthMaps m = build_month_maps(session, make_date(1, 2, 2025), 28, remote);
  for (int d = 28; d < 31; ++d) EXPECT_EQ(runs(m.you[static_cast<std::size_t>(d)]), "free");
}

// A person and a room of another server, from what it published: the person among the others, the room among
// the resources (forbidding a booking, zoomed or not), neither shading without a published pattern.
TEST_F(MonthMapsTest, DirectoryPersonsFromTheirPublishedAvailability) {
  testing::put_remote_entry(session, 40, "PAT REMOTE", "FARSRV", kDirPeerUser);
  testing::put_remote_entry(session, 41, "BIG ROOM", "FARSRV", kDirPeerUser | kDirResource);
  SlotMap pat{}, room{};
  // The person is busy from 11:00 to 12:00 and the room in the hour after, so eight slots from 44
  // meet both and four from 48 the room alone.
  SET_SLOTS(pat.bits, 44, 4);
  SET_SLOTS(room.bits, 48, 4);
  testing::publish_avail(session, "FARSRV", {testing::published_day_map(kToday, "PAT REMOTE", pat, 0),
                                             testing::published_day_map(kToday, "BIG ROOM", room, 0)});
  // Number 0 marks a directory person, and 40 and 41 tie the rows to the entries put above. They
  // follow Anna in persons, at indexes 1 and 2.
  remote = {{0, 40, "PAT REMOTE"}, {0, 41, "BIG ROOM"}};
  const MonthMaps m = maps_of(set_of({1}));
  EXPECT_EQ(m.local, 1);
  EXPECT_EQ(m.remote, 2);
  ASSERT_EQ(m.persons.size(), 3u);
  EXPECT_FALSE(m.persons[1].resource);
  EXPECT_TRUE(m.persons[2].resource);
  EXPECT_EQ(runs(m.others[5]), "44-47");
  EXPECT_EQ(runs(m.resources[5]), "48-51");
  EXPECT_EQ(runs(m.off_work[5]), "free");
  EXPECT_EQ(runs(m.you[5]), "36-39");
  // Zoom is the index plus one, so 3 is the room, while busy lists plain indexes.
  const RangeTest all = test_marked_range(m, 0, 6, 44, 8), zoomed = test_marked_range(m, 3, 6, 48, 4);
  EXPECT_TRUE(all.forbidden);
  EXPECT_EQ(all.busy, (std::vector<int>{1, 2}));
  EXPECT_TRUE(zoomed.forbidden) << "a busy directory room forbids the booking zoomed too";
  EXPECT_FALSE(test_marked_range(m, 2, 6, 48, 4).taken) << "zoomed on Pat, the room does not count";
}

// The persons are Anna, Bert and the room, so zoom 2 is Bert and 3 the room. Bert's booking starts
// at slot 38, which leaves 36 and 37 free for him though Anna is busy. Day 7 from slot 0 lies in
// Bert's off-work time, which must not count as taken.
TEST_F(MonthMapsTest, AMarkedRangeIsTakenByAnyoneAndForbiddenByAResource) {
  const MonthMaps m = maps_of(set_of({1, 2, 3}));
  struct Case {
    const char* what;
    int zoom, day, first, count;
    bool taken, forbidden;
    std::size_t busy;
  } const cases[] = {
      {"free time", 0, 6, 44, 4, false, false, 0},
      {"Anna and Bert", 0, 6, 38, 2, true, false, 2},
      {"the room", 0, 6, 56, 1, true, true, 1},
      {"only off-work hours", 0, 7, 0, 8, false, false, 0},
      {"zoomed on Bert, Anna's time", 2, 6, 36, 2, false, false, 0},
      {"zoomed on the room", 3, 6, 56, 4, true, true, 1},
      {"a day past the month", 0, 32, 0, 4, false, false, 0},
  };
  for (const Case& c : cases) {
    const RangeTest t = test_marked_range(m, c.zoom, c.day, c.first, c.count);
    EXPECT_EQ(t.taken, c.taken) << c.what;
    EXPECT_EQ(t.forbidden, c.forbidden) << c.what;
    EXPECT_EQ(t.busy.size(), c.busy) << c.what;
  }
}

}  // namespace
}  // namespace mrv::views
