// What the monthly view shows without windows: the persons of the edited set (users, resources and pools in the
// merged name list's order, then the remote guests of the item's index), each person's month of busy time
// from his book alone, and the five maps the grid draws: Off-work (the non-work patterns of all but pools and
// guests for information only), You (the current user when shown), Others (every other person who is not a
// resource), You & Others (both), Resources. The busy test of a marked range and the persons it finds busy.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "store/base/session.h"
#include "store/base/slot_map.h"
#include "store/dates/dos_date.h"
#include "win/views/graph/graph_rows.h"

namespace mrv::views {

inline constexpr int kMonthDays = 31;
using MonthBusyMap = std::array<SlotMap, kMonthDays>;  // day d of the month at d - 1; days past the month clear

struct MonthPerson {
  int number = 0;           // a user or pool; 0 for a directory person
  std::uint32_t entry = 0;  // a directory person's entry id
  std::string name;
  bool resource = false;
  MonthBusyMap busy{};
};

struct MonthMaps {
  std::vector<MonthPerson> persons;
  int local = 0, remote = 0;
  MonthBusyMap off_work{}, you{}, others{}, you_and_others{}, resources{};
};

// The persons of EditGuests (groups expanded) and the remote guests (the rows of the edited item's index,
// remote_guest_rows), with their maps for the month from `month_start` (the first of the month) over `days` days.
MonthMaps build_month_maps(Session& session, const DosDate& month_start, int days, const std::vector<GraphRow>& remote);

// A zoomed person's non-work pattern for the month (none for a pool, a guest for information only or a
// directory person without a published pattern).
MonthBusyMap person_off_work(Session& session, const MonthPerson& person, const DosDate& month_start, int days);

// The marked range on day `day` (1..31), `count` quarter hours from `first_slot`: taken when someone is busy,
// forbidden when a resource is; `zoom` (a person's index + 1, 0 none) tests that person alone.
struct RangeTest {
  bool taken = false, forbidden = false;
  std::vector<int> busy;  // the busy persons' indexes
};
RangeTest test_marked_range(const MonthMaps& maps, int zoom, int day, int first_slot, int count);

}  // namespace mrv::views
