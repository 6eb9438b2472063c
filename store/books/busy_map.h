// The busy maps of the appointment books: every day's header keeps which of its 96 quarter hours are taken,
// combined with a person's non-work hours when a free test asks. The maps are kept in step by the writers,
// read for one day or a run of days, and rebuilt from a day's records.
#pragma once

#include <cstdint>
#include <vector>

#include "store/books/book_file.h"
#include "store/books/book_format.h"
#include "store/books/day_run.h"
#include "store/base/session.h"
#include "store/users/activity_file.h"

namespace mrv {

// A resource's items take the whole day under the system's whole-day option (options word B 0x1000).
bool takes_whole_day(Session& session, int user);

// TEST_AND_SET_ITEM_SLOTS: true when the slots of the time and duration (cut at the day's end; the whole day
// for a resource under the whole-day option) are all free in the map; they are set afterwards unless `set`
// is off.
bool TEST_AND_SET_ITEM_SLOTS(Session& session, int user, SlotMap& map, HourMinute start, int duration,
                             bool set = true);

// The map that a day's records make: every item that takes time.
SlotMap busy_map_of(Session& session, int user, const DayRun& run);

enum class BusyMode {
  kWithNonWork = 1,  // the day's map with the weekday's non-work pattern ORed in (the default)
  kBookOnly = 2,     // the day's map alone
  kNonWorkOnly = 3,  // the non-work pattern alone, the book not read
};

// GET_DAY_BUSY_MAP: the date's map of the user's appointment book (all clear without a run), in the mode.
SlotMap GET_DAY_BUSY_MAP(Session& session, int user, const DosDate& date, BusyMode mode = BusyMode::kWithNonWork);

// GET_BUSY_MAPS: the maps of `days` consecutive days from the date, or of the date's month from its first day
// when days is 0.
std::vector<SlotMap> GET_BUSY_MAPS(Session& session, int user, const DosDate& date, int days = 0,
                                   BusyMode mode = BusyMode::kWithNonWork);

// The date's map made from the day's records, leaving out the copies of `own` (same owner and description: an
// item being changed does not make its own time busy), in the mode.
SlotMap day_busy_map_apart_from(Session& session, int user, const DosDate& date, BusyMode mode,
                                const ItemRecord& own);

// The non-work pattern of the user's weekday of the date, when his working hours apply; all clear otherwise.
SlotMap nonwork_pattern(Session& session, int user, const DosDate& date);
// The same from working hours already read (READ_WORK_HOURS), for a caller that asks about many days.
SlotMap nonwork_pattern(const WorkHours& hours, const DosDate& date);

// REBUILD_DAY_BUSY_MAP: the date's map made again from its records and written back.
void REBUILD_DAY_BUSY_MAP(Session& session, int user, const DosDate& date);
// REBUILD_BUSY_MAPS: the same for every day with a run from today to the end of the installed range.
void REBUILD_BUSY_MAPS(Session& session, int user);

}  // namespace mrv
