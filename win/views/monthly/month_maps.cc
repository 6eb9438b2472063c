/*
 * Turns the edited guests into one month of quarter-hour busy maps, one per person, and folds
 * these into the combined maps. A local row is read from the person's book, a directory row from
 * its published availability, and off-work time is gathered in a map of its own. test_marked_range
 * works on the finished maps alone, so they must be built again after a change of guests, month or
 * bookings.
 */
#include "win/views/monthly/month_maps.h"

#include "store/base/bitmap.h"
#include "store/dates/dates.h"
#include "store/directory/name_walk.h"
#include "store/schedule/avail_remote.h"
#include "store/schedule/group_busy.h"
#include "store/schedule/guest_sets.h"
#include "store/users/name_table.h"
#include "win/views/graph/graph_rows.h"

namespace mrv::views {

namespace {

constexpr std::uint16_t kDirResource = 0x0020;
constexpr std::uint16_t kEntryResource = 0x0004;  // a user's name-table flag, a group's table flag alike

// Copies as many days as both sides have, so a 28-day month leaves entries 28 to 30 clear.
void copy_days(MonthBusyMap& into, const std::vector<SlotMap>& maps) {
  for (std::size_t d = 0; d < into.size() && d < maps.size(); ++d) into[d] = maps[d];
}

void or_month(MonthBusyMap& into, const MonthBusyMap& map) {
  for (std::size_t d = 0; d < into.size(); ++d) OR_BITMAP(into[d].bits, map[d].bits);
}

// The range includes its last day: 28 days from 1 February end on the 28th, hence days - 1.
DosDate last_day(const DosDate& first, int days) {
  DosDate last = first;
  ADD_DAYS(last, days - 1);
  return last;
}

}  // namespace

MonthBusyMap person_off_work(Session& session, const MonthPerson& person, const DosDate& month_start, int days) {
  MonthBusyMap off{};
  if (person.number == 0) {
    copy_days(off, BUILD_REMOTE_BUSY_MAP(session, person.entry, month_start, last_day(month_start, days), true));
    const std::vector<SlotMap> busy = BUILD_REMOTE_BUSY_MAP(session, person.entry, month_start, last_day(month_start, days));
    // Keeps the slots that the call with true has and the plain one lacks: 0xFF against 0x0F
    // leaves 0xF0.
    for (std::size_t d = 0; d < off.size() && d < busy.size(); ++d)
      for (std::size_t b = 0; b < sizeof busy[d].bits; ++b) off[d].bits[b] &= static_cast<std::uint8_t>(~busy[d].bits[b]);
    return off;
  }
  if (person.number > kLastUserNumber || TEST_BIT(session.edit.info_guests.bits, person.number)) return off;
  BusySet set;
  set.mode = BusyMode::kNonWorkOnly;
  copy_days(off, member_busy_maps(session, person.number, month_start, days, set));
  return off;
}

MonthMaps build_month_maps(Session& session, const DosDate& month_start, int days, const std::vector<GraphRow>& remote) {
  MonthMaps maps;
  BusySet set = graph_busy_set(session, {});
  // Must follow graph_busy_set, whose mode it replaces. With non-work time in these maps a free
  // early morning would test as taken.
  set.mode = BusyMode::kBookOnly;
  const int current = session.client.current_user;
  const GraphMembers members = COUNT_GRAPH_MEMBERS(session, remote);
  for (const GraphRow& row : members.rows) {
    MonthPerson p;
    p.number = row.number;
    p.entry = row.entry;
    p.name = row.name;
    if (row.remote()) {
      const std::optional<DirGuest> guest = READ_DIR_GUEST(session, row.entry);
      p.resource = guest && (guest->flags & kDirResource);
      copy_days(p.busy, BUILD_REMOTE_BUSY_MAP(session, row.entry, month_start, last_day(month_start, days)));
      ++maps.remote;
    } else {
      p.resource = (name_entry_flags(session, row.number) & kEntryResource) != 0;  // a resource, or a pool of them
      copy_days(p.busy, member_busy_maps(session, row.number, month_start, days, set));
      ++maps.local;
    }
    or_month(maps.off_work, person_off_work(session, p, month_start, days));
    // Directory persons carry number 0, so without the test of current one of them would pass for
    // the current user when none is set.
    if (!p.resource && p.number == current && current != 0) maps.you = p.busy;
    else if (p.resource) or_month(maps.resources, p.busy);
    else or_month(maps.others, p.busy);
    maps.persons.push_back(std::move(p));
  }
  for (std::size_t d = 0; d < maps.you.size(); ++d) {
    maps.you_and_others[d] = maps.you[d];
    // AND_BITMAP writes into its first map, hence the copy above: 36-39 with 38-41 leaves 38-39.
    AND_BITMAP(maps.you_and_others[d].bits, maps.others[d].bits);
  }
  return maps;
}

RangeTest test_marked_range(const MonthMaps& maps, int zoom, int day, int first_slot, int count) {
  RangeTest t;
  if (day < 1 || day > kMonthDays) return t;
  const auto busy_in = [&](const MonthBusyMap& m) {
    return TEST_SLOTS_FREE(m[static_cast<std::size_t>(day - 1)].bits, first_slot, count) == 0;
  };
  for (std::size_t i = 0; i < maps.persons.size(); ++i) {
    // Zoom 3 tests persons[2] alone, and t.busy still gets the index 2. A zoom past the list
    // matches nobody.
    if (zoom != 0 && static_cast<int>(i) != zoom - 1) continue;
    const MonthPerson& p = maps.persons[i];
    if (!busy_in(p.busy)) continue;
    t.taken = true;
    if (p.resource) t.forbidden = true;
    t.busy.push_back(static_cast<int>(i));
  }
  return t;
}

}  // namespace mrv::views
