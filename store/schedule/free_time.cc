/*
 * Searches day by day for the first gap that suits all guests. SUGGEST_FREE_TIME gathers the
 * expanded local guests, the remote ids and the current time, and find_free_time then asks the
 * GuestBusyMaps source for one combined map per day and scans it inside that day's window. The
 * search touches no session itself, so it can run on any other source.
 */
#include "store/schedule/free_time.h"

#include <algorithm>

#include "store/base/bitmap.h"
#include "store/base/scratch_sets.h"
#include "store/books/busy_map.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "store/dates/dos_clock.h"
#include "store/dates/time_rounding.h"
#include "store/schedule/avail_remote.h"
#include "store/schedule/group_busy.h"
#include "store/schedule/guest_sets.h"
#include "store/users/system_activity.h"

namespace mrv {

namespace {

bool is_real_date(const DosDate& d) { return d.year != 0 && d.day >= 1 && d.day <= GET_DAYS_IN_MONTH(d); }

// A range of quarter-hour slots with the end left out; when begin reaches end, the day has no
// room.
struct Window {
  int begin = 0;
  int end = 0;
};

Window window_of(const FreeTimeRequest& request, const SearchMoment& moment, const DosDate& day, bool first_day) {
  const bool daily = !first_day && moment.flavour == ClientFlavour::kWindows;
  Window w{TIME_TO_SLOT(daily ? request.daily_start : request.first_start), TIME_TO_SLOT(request.latest_end)};
  // Applies whenever the search reaches today, not just on its first day. With a start of 9:00
  // (slot 36) and a time now that rounds up to 10:15 (slot 41), the window begins at 41.
  if (day == moment.today) {
    HourMinute now = moment.now;
    ROUND_TIME_UP(now, moment.flavour);
    w.begin = std::max(w.begin, TIME_TO_SLOT(now));
  }
  return w;
}

}  // namespace

int duration_quarters(HourMinute duration) {
  // Hours are in the high byte and minutes in the low one. 1:20 gives 4 + 1 + 1 = 6 quarters, and
  // 1:30 gives 4 + 2 = 6.
  const int hours = duration >> 8, minutes = duration & 0xFF;
  return hours * 4 + minutes / 15 + (minutes % 15 != 0 ? 1 : 0);
}

std::optional<FreeTime> find_free_time(const FreeTimeRequest& request, BusyMapSource& source,
                                       const SearchMoment& moment) {
  if (request.length < 1 || request.length > kSlotsPerDay || !is_real_date(request.from)) return std::nullopt;
  DosDate day = request.from;
  // A last day before the first gives no turn at all, and so no result.
  for (bool first_day = true; COMPARE_DATES(day, CompareMode::kAtMost, request.to); first_day = false) {
    const Window w = window_of(request, moment, day, first_day);
    // An empty window, such as today after the latest end, is skipped before the source has to
    // build a map.
    if (w.begin < w.end) {
      const SlotMap busy = source.day_busy_map(day);
      if (auto run = FIRST_FREE_RUN(busy.bits, request.length, w.begin, w.end)) return FreeTime{day, slot_time(*run)};
    }
    if (INCREMENT_DATE(day) == 0 && day.year == 0) break;  // past the last year a date can hold
  }
  return std::nullopt;
}

SlotMap GuestBusyMaps::day_busy_map(const DosDate& day) {
  set_.guests = users_;
  set_.remote = remote_ids_;
  return set_busy_maps(session_, set_, day, 1).front();
}

std::vector<std::uint32_t> edited_remote_guests(Session& session) {
  std::vector<std::uint32_t> ids;
  const ItemRecord& item = session.edit.item.record;
  const bool has_remote_guests = item.remote_list_offset != 0 || session.group_files.guest_index_exists;
  // With no list or no hook the result is empty, and the search goes by the local guests alone.
  if (!has_remote_guests || !session.hooks.remote_guest_keys) return ids;
  for (const IndexKey& key : session.hooks.remote_guest_keys(session, item)) ids.push_back(key.record);
  return ids;
}

std::optional<FreeTime> SUGGEST_FREE_TIME(Session& session, const FreeTimeRequest& request) {
  // Declared before the source, which keeps a reference to this set, so the set is released after
  // it.
  ScratchSet guests = ALLOC_SCRATCH_SET(session);
  *guests = EXPAND_GROUPS(session, session.client.current_user, session.edit.item.guests);
  GuestBusyMaps source(session, *guests, edited_remote_guests(session));
  // The clock is read once, so the whole search goes by the same day and time.
  DosDateTime now{};
  GET_TIMESTAMP(session.clock, now);
  const SearchMoment moment{now.date, make_hour_minute(now.time.hour, now.time.minute), session.flavour};
  return find_free_time(request, source, moment);
}

}  // namespace mrv
