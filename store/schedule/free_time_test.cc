/*
 * Checks the search for the first free time at two levels. The FindFreeTime tests call
 * find_free_time with a MapSource that serves hand-made day maps and counts the days asked for, so
 * they prove both the answer and how much was read. The FreeTimeSearch tests write books, working
 * hours, a group and a remote guest's published maps, then go through SUGGEST_FREE_TIME or
 * GuestBusyMaps on the same session. A day map has 96 slots of a quarter hour.
 */
#include "store/schedule/free_time.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "store/base/bitmap.h"
#include "store/dates/dates.h"
#include "store/index/btree.h"
#include "store/users/activity_file.h"
#include "store/users/groups.h"
#include "store/users/system_activity.h"
#include "tests/book_fixture.h"
#include "tests/plain_item.h"
#include "tests/published_avail.h"

namespace mrv {
namespace {

using testing::make_date;
using testing::set_of;

constexpr HourMinute hm(int h, int m) { return make_hour_minute(h, m); }

SlotMap slots(int first, int count) {
  SlotMap m{};
  SET_SLOTS(m.bits, first, count);
  return m;
}

// An empty result becomes "none", so a case can expect a failed search in the same way as a time.
// The hour is the high byte of the time and the minute the low one: 0x091E gives 09:30.
std::string text_of(const std::optional<FreeTime>& t) {
  if (!t) return "none";
  char text[32];
  std::snprintf(text, sizeof text, " %02d:%02d", t->time >> 8, t->time & 0xFF);
  return iso_date_text(t->date) + text;
}

// Busy maps by date, counting the days asked for.
class MapSource : public BusyMapSource {
 public:
  // A date with no entry gives a clear map, so a test lists its busy days alone. The count goes up
  // before the lookup and thus takes in free days too.
  SlotMap day_busy_map(const DosDate& day) override {
    ++asked;
    auto it = maps.find(iso_date_text(day));
    return it == maps.end() ? SlotMap{} : it->second;
  }
  std::map<std::string, SlotMap> maps;
  int asked = 0;
};

const DosDate kMonday = make_date(3, 3, 2025);

// `to` is the last day searched, not the one after it: 3 days from Monday the 3rd end on the 5th,
// hence days - 1. The first day and the later ones get the same start.
FreeTimeRequest request(HourMinute start, HourMinute end, int length, DosDate from = kMonday, int days = 3) {
  FreeTimeRequest r;
  r.from = from;
  r.to = from;
  ADD_DAYS(r.to, days - 1);
  r.first_start = r.daily_start = start;
  r.latest_end = end;
  r.length = length;
  return r;
}

TEST(FindFreeTime, NoGuestBusyGivesTheWindowsStartOrTheNextQuarterHourToday) {
  MapSource none;
  const SearchMoment earlier{make_date(1, 3, 2025), hm(12, 0)};
  EXPECT_EQ(text_of(find_free_time(request(hm(9, 0), hm(17, 0), 4), none, earlier)), "2025-03-03 09:00");
  // 9:20 lies inside the window of the first day searched, so the start moves up to 9:30.
  const SearchMoment today{kMonday, hm(9, 20)};
  EXPECT_EQ(text_of(find_free_time(request(hm(9, 0), hm(17, 0), 4), none, today)), "2025-03-03 09:30");
}

TEST(FindFreeTime, MidnightIsAFreeRunOfItsOwn) {
  // Slot 0 is the sole free one on both days. One slot fits at 00:00; two do not, as slot 1 is
  // busy and the free slots of the two days do not touch.
  MapSource source;
  source.maps["2025-03-03"] = slots(1, 95);
  source.maps["2025-03-04"] = slots(1, 95);
  const SearchMoment elsewhere{make_date(1, 3, 2025), 0};
  EXPECT_EQ(text_of(find_free_time(request(hm(0, 0), hm(24, 0), 1, kMonday, 2), source, elsewhere)),
            "2025-03-03 00:00");
  EXPECT_EQ(text_of(find_free_time(request(hm(0, 0), hm(24, 0), 2, kMonday, 2), source, elsewhere)), "none");
}

TEST(FindFreeTime, LengthsOutsideOneToADayAreRefused) {
  MapSource none;
  const SearchMoment elsewhere{make_date(1, 3, 2025), 0};
  // The count must stay 0: a bad length is turned down before a map is read. 96 slots, the whole
  // day, is the longest length that passes.
  for (int length : {0, -1, 97, 200}) {
    EXPECT_EQ(text_of(find_free_time(request(hm(0, 0), hm(24, 0), length), none, elsewhere)), "none") << length;
    EXPECT_EQ(none.asked, 0);
  }
  EXPECT_EQ(text_of(find_free_time(request(hm(0, 0), hm(24, 0), 96), none, elsewhere)), "2025-03-03 00:00");
}

TEST(FindFreeTime, DaysWithoutAWindowAreNotRead) {
  MapSource none;
  const SearchMoment late{kMonday, hm(23, 50)};  // 24:00 once rounded: nothing left today
  EXPECT_EQ(text_of(find_free_time(request(hm(0, 0), hm(24, 0), 1), none, late)), "2025-03-04 00:00");
  EXPECT_EQ(none.asked, 1);
  FreeTimeRequest backwards = request(hm(9, 0), hm(17, 0), 1);
  std::swap(backwards.from, backwards.to);
  EXPECT_EQ(text_of(find_free_time(backwards, none, late)), "none");
  EXPECT_EQ(text_of(find_free_time(request(hm(12, 0), hm(12, 0), 1), none, late)), "none");
  FreeTimeRequest no_day = request(hm(9, 0), hm(17, 0), 1);
  no_day.from = make_date(30, 2, 2025);
  EXPECT_EQ(text_of(find_free_time(no_day, none, late)), "none");
  // Still 1 from the first search: the reversed range, the empty window and 30 February each ended
  // without reading a map.
  EXPECT_EQ(none.asked, 1);
}

TEST(FindFreeTime, TheSearchGoesOnOverTheYearsEnd) {
  MapSource source;
  source.maps["2025-12-31"] = slots(0, 96);
  const SearchMoment elsewhere{make_date(1, 3, 2025), 0};
  EXPECT_EQ(text_of(find_free_time(request(hm(9, 0), hm(17, 0), 4, make_date(31, 12, 2025)), source, elsewhere)),
            "2026-01-01 09:00");
}

TEST(FindFreeTime, TheLastYearADateCanHoldEndsTheSearch) {
  MapSource source;
  source.maps["65535-12-31"] = slots(0, 96);
  const SearchMoment elsewhere{make_date(1, 3, 2025), 0};
  FreeTimeRequest r = request(hm(9, 0), hm(17, 0), 4, make_date(31, 12, 65535), 1);
  r.to = make_date(31, 12, 65535);
  EXPECT_EQ(text_of(find_free_time(r, source, elsewhere)), "none");
  // One read shows that the search stopped after the full last day and did not step on to a date
  // past year 65535.
  EXPECT_EQ(source.asked, 1);
}

// Three users and a remote guest, on Thursday 6 March 2025 and the days after it:
// user 1 is busy 10:00-11:00 on the 6th and 7th; user 2 works 9:00 to 17:00 every day (his book is empty);
// user 3, a member of the group TEAM, is busy 14:00-14:30 on the 6th; the remote guest PAT REMOTE is busy
// 15:00-16:00 on the 6th and 9:00-9:30 on the 7th.
class FreeTimeSearch : public testing::BookFixture {
 public:
  static constexpr std::uint32_t kRemote = 40;

  // Slots 0-35 are the hours before 9:00 and 68-95 those from 17:00, which leaves user 2 free in
  // 36-67. The remote guest's slots 60-63 are 15:00-16:00, and 36-37 are 9:00-9:30.
  FreeTimeSearch() {
    for (int user : {1, 2, 3}) add_user(user);
    busy(1, kToday, 10, 4);
    busy(1, march(7), 10, 4);
    busy(3, kToday, 14, 2);
    WorkHours hours{};
    hours.magic = kWorkHoursMagic;
    hours.applies = 1;
    for (int d = 0; d < 7; ++d) {
      hours.start[d] = hm(9, 0);
      hours.end[d] = hm(17, 0);
      SET_SLOTS(hours.nonwork[d].bits, 0, 36);
      SET_SLOTS(hours.nonwork[d].bits, 68, 28);
    }
    GET_USER_NOTIFY_BITS(session, 2);  // makes the system activity file that keeps working hours
    EXPECT_TRUE(WRITE_WORK_HOURS(session, 2, hours));
    const UserSet members = set_of({3});
    team = ADD_GROUP(session, 0, "$TEAM", kGroupDefined | kGroupSystemWide, &members);
    EXPECT_GT(team, 1200);
    testing::put_remote_entry(session, kRemote, "PAT REMOTE", "FARSRV", kDirPeerUser);
    testing::publish_avail(session, "FARSRV",
                           {testing::published_day_map(kToday, "PAT REMOTE", slots(60, 4), 0),
                            testing::published_day_map(march(7), "PAT REMOTE", slots(36, 2), 0)});
  }

  void busy(int user, const DosDate& date, int hour, int quarters) {
    testing::put_plain_item(session, {.owner = user, .date = date, .hour = hour, .quarters = quarters});
  }

  // The edited item's guests: everyone (user 1, user 2, the group and the remote guest), or one user alone.
  void invite(int alone) {
    session.edit.item.guests = alone ? set_of({alone}) : set_of({1, 2, team});
    session.edit.item.record.remote_list_offset = alone ? 0 : 1;
    std::vector<IndexKey> keys(1);
    keys[0].record = kRemote;
    // The lambda holds its own copy of the keys, as it can be called after this method has
    // returned. It is set for a lone user too; there the list offset is 0.
    session.hooks.remote_guest_keys = [keys](Session&, const ItemRecord&) { return keys; };
  }

  int team = 0;
};

struct SearchCase {
  const char* what;
  int alone;  // 0: every guest
  HourMinute first_start, latest_end, daily_start;
  int length;
  HourMinute now;  // on the 6th
  DosDate from, to;
  ClientFlavour flavour;
  const char* found;
};

TEST_F(FreeTimeSearch, FindsTheFirstTimeEveryGuestIsFree) {
  const DosDate d6 = march(6), d7 = march(7), d8 = march(8);
  const auto W = ClientFlavour::kWindows;
  // On the 6th all guests are free at 9:00-10:00, 11:00-14:00, 14:30-15:00 and 16:00-17:00; on the
  // 7th at 9:30-10:00 and 11:00-17:00. So 4 slots from 9:00 fit at once, 5 have to wait for 11:00,
  // and 5 from 16:00 go to the 7th, past its half hour at 9:30. The two 16:45 cases differ in the
  // client alone: later days start at 9:00 for Windows but at 16:45 for DOS, where the one slot
  // left is too short for two.
  const SearchCase cases[] = {
      {"an exact fit before the busy hour", 0, hm(9, 0), hm(17, 0), hm(9, 0), 4, hm(8, 0), d6, d8, W,
       "2025-03-06 09:00"},
      {"one slot longer: after it", 0, hm(9, 0), hm(17, 0), hm(9, 0), 5, hm(8, 0), d6, d8, W, "2025-03-06 11:00"},
      {"the group's member blocks 14:00", 0, hm(14, 0), hm(17, 0), hm(9, 0), 2, hm(8, 0), d6, d8, W,
       "2025-03-06 14:30"},
      {"the remote guest blocks 15:00", 0, hm(14, 30), hm(17, 0), hm(9, 0), 3, hm(8, 0), d6, d8, W, "2025-03-06 16:00"},
      {"a run ending at the latest end", 0, hm(16, 0), hm(17, 0), hm(16, 0), 4, hm(8, 0), d6, d8, W,
       "2025-03-06 16:00"},
      {"one slot more goes to the next day", 0, hm(16, 0), hm(17, 0), hm(9, 0), 5, hm(8, 0), d6, d8, W,
       "2025-03-07 11:00"},
      {"working hours block the evening", 2, hm(17, 0), hm(20, 0), hm(17, 0), 1, hm(8, 0), d6, d8, W, "none"},
      {"now rounded up to the quarter hour", 0, hm(9, 0), hm(17, 0), hm(9, 0), 2, hm(9, 5), d6, d8, W,
       "2025-03-06 09:15"},
      {"today after the window", 0, hm(9, 0), hm(17, 0), hm(9, 0), 4, hm(17, 30), d6, d8, W, "2025-03-07 11:00"},
      {"the daily start from the second day", 0, hm(16, 45), hm(17, 0), hm(9, 0), 2, hm(8, 0), d6, d8, W,
       "2025-03-07 09:30"},
      {"the DOS client keeps the first start", 0, hm(16, 45), hm(17, 0), hm(9, 0), 2, hm(8, 0), d6, d8,
       ClientFlavour::kDos, "none"},
      {"a run ending at 24:00", 1, hm(22, 0), hm(24, 0), hm(22, 0), 8, hm(8, 0), d6, d8, W, "2025-03-06 22:00"},
      {"midnight on a later day", 1, hm(0, 0), hm(24, 0), hm(0, 0), 4, hm(8, 0), d7, d8, W, "2025-03-07 00:00"},
      {"midnight after a late now", 1, hm(0, 0), hm(24, 0), hm(0, 0), 1, hm(23, 50), d6, d8, W, "2025-03-07 00:00"},
      {"a length of 0", 1, hm(0, 0), hm(24, 0), hm(0, 0), 0, hm(8, 0), d6, d8, W, "none"},
      {"a length above a day", 1, hm(0, 0), hm(24, 0), hm(0, 0), 97, hm(8, 0), d6, d8, W, "none"},
  };
  for (const auto& c : cases) {
    // Guests, client and clock live on the fixture's shared state, so each case sets them all
    // again.
    invite(c.alone);
    session.flavour = c.flavour;
    // The clock's time takes the minute before the hour, so the packed value is handed over low
    // byte first.
    inst.main.clock.set(
        {{0, 0, static_cast<std::uint8_t>(c.now & 0xFF), static_cast<std::uint8_t>(c.now >> 8)}, kToday});
    FreeTimeRequest r;
    r.from = c.from;
    r.to = c.to;
    r.first_start = c.first_start;
    r.latest_end = c.latest_end;
    r.daily_start = c.daily_start;
    r.length = c.length;
    EXPECT_EQ(text_of(SUGGEST_FREE_TIME(session, r)), c.found) << c.what;
  }
}

TEST_F(FreeTimeSearch, TheGuestsMapsAreCombinedForEachDay) {
  invite(0);
  UserSet users = set_of({1, 2, 3});
  GuestBusyMaps source(session, users, {kRemote});
  // User 2's hours outside work give 0-35 and 68-95; then come user 1 at 40-43, user 3 at 56-57
  // and the remote guest at 60-63.
  SlotMap expected = slots(0, 36);
  SET_SLOTS(expected.bits, 68, 28);
  for (const SlotMap& busy : {slots(40, 4), slots(56, 2), slots(60, 4)}) OR_BITMAP(expected.bits, busy.bits);
  const SlotMap day = source.day_busy_map(kToday);
  EXPECT_EQ(std::memcmp(day.bits, expected.bits, sizeof day.bits), 0);
  const UserSet no_users{};
  GuestBusyMaps nobody(session, no_users, {});
  const SlotMap empty = nobody.day_busy_map(kToday);
  EXPECT_EQ(std::memcmp(empty.bits, SlotMap{}.bits, sizeof empty.bits), 0);
}

}  // namespace
}  // namespace mrv
