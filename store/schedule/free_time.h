// The free-time search: the first day and start, from a given day on, at which every guest of the edited item
// (people and resources, groups with their members) and every remote guest is free for the wanted length inside a
// daily window. The search itself is pure: it asks a source for each day's combined busy map and scans it; the
// source that reads the books (with each person's non-working hours) and the published availability of remote
// guests is one such source. Nothing is kept from one day to the next.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "store/base/client_flavour.h"
#include "store/base/session.h"
#include "store/base/slot_map.h"
#include "store/base/user_set.h"
#include "store/schedule/group_busy.h"
#include "store/dates/dos_date.h"
#include "store/users/activity_file.h"

namespace mrv {

struct FreeTimeRequest {
  DosDate from{};              // the first day to look at
  HourMinute first_start = 0;  // the window's start on the first day
  DosDate to{};                // the last day to look at
  HourMinute latest_end = 0;   // the window's end on every day (exclusive; 24:00 the end of the day)
  int length = 0;              // in quarter hours, 1 to 96
  HourMinute daily_start = 0;  // the window's start on every later day (the DOS client uses first_start)
};

// A wanted duration (hours and minutes) as the search's length: hours x 4 + minutes / 15, one more for minutes
// that are not a whole quarter hour.
int duration_quarters(HourMinute duration);

struct FreeTime {
  DosDate date{};
  HourMinute time = 0;
};

// The combined busy map of all guests on a day.
class BusyMapSource {
 public:
  virtual ~BusyMapSource() = default;
  virtual SlotMap day_busy_map(const DosDate& day) = 0;
};

// When and for whom the search runs: today's date and the time now (on today the window starts no earlier than
// now rounded up to the quarter hour), and the client whose rules apply.
struct SearchMoment {
  DosDate today{};
  HourMinute now = 0;
  ClientFlavour flavour = ClientFlavour::kWindows;
};

// The first free run of the wanted length that lies wholly inside a day's window, the days from `from` to `to`
// in turn. Nothing for a length of 0 or above 96, for a first day that is no real date, or when no day has time.
std::optional<FreeTime> find_free_time(const FreeTimeRequest& request, BusyMapSource& source,
                                       const SearchMoment& moment);

// The busy maps of local users, resources and pools (from their appointment books, with their non-working hours)
// and of remote guests (their published availability, by directory entry id), ORed byte by byte.
class GuestBusyMaps : public BusyMapSource {
 public:
  // `users`: users 1 to 1200 and pools count, groups must be expanded already; the set must outlive the source.
  GuestBusyMaps(Session& session, const UserSet& users, std::vector<std::uint32_t> remote_ids)
      : session_(session), users_(users), remote_ids_(std::move(remote_ids)) {}
  GuestBusyMaps(Session& session, const UserSet&& users, std::vector<std::uint32_t> remote_ids) = delete;
  SlotMap day_busy_map(const DosDate& day) override;

 private:
  Session& session_;
  const UserSet& users_;
  std::vector<std::uint32_t> remote_ids_;
  BusySet set_;
};

// The remote guests of the edited item: the entry ids of its remote-guest index, in key order.
std::vector<std::uint32_t> edited_remote_guests(Session& session);

// SUGGEST_FREE_TIME: the search for the edited item's guests (EditGuests with its groups expanded, held in a
// scratch set while it runs) and its remote guests, at the session's clock and for its client.
std::optional<FreeTime> SUGGEST_FREE_TIME(Session& session, const FreeTimeRequest& request);

}  // namespace mrv
