/*
 * Answers which of a day's quarter hours are taken by ORing two sources, the map stored in the
 * day's header of the appointment book and the weekday's pattern from the user's working hours.
 * Plain queries take the stored map as it stands. The rebuilds and the query that leaves out one
 * item go through the day's records instead and collect their slots with add_busy_slots. A rebuild
 * writes its result back into the header, where later queries find it.
 */
#include "store/books/busy_map.h"

#include <optional>

#include "store/books/busy_slots.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/books/day_index.h"
#include "store/dates/day_number.h"
#include "store/users/name_table.h"
#include "store/users/system_activity.h"

namespace mrv {

namespace {

constexpr std::uint16_t kWholeDayOption = 0x1000;  // options word B

SlotMap or_maps(SlotMap a, const SlotMap& b) {
  for (std::size_t i = 0; i < sizeof a.bits; ++i) a.bits[i] |= b.bits[i];
  return a;
}

// The day's map in an open appointment book (all clear without a run or for a day outside the range).
SlotMap book_day_map(const BookFile& book, const DosDate& date) {
  auto day = book_day_of(book.session().range, date);
  // The range is tested first because day holds no value for a date outside it.
  if (!day || book.day_block(*day) == kNoBlock) return {};
  auto header = book.read_header(book.day_block(*day));
  return header ? header->busy : SlotMap{};
}

WorkHours work_hours_of(Session& session, int user) {
  WorkHours hours{};
  READ_WORK_HOURS(session, user, hours);
  return hours;
}

// A null pointer leaves that source out. This is how the modes reach this function: no hours for
// kBookOnly, no book for kNonWorkOnly or when the book did not open.
SlotMap day_map(const BookFile* book, const WorkHours* hours, const DosDate& date) {
  SlotMap map{};
  if (book) map = book_day_map(*book, date);
  if (hours) map = or_maps(map, nonwork_pattern(*hours, date));
  return map;
}

}  // namespace

bool takes_whole_day(Session& session, int user) {
  return (session.directory.settings.options_b & kWholeDayOption) && IS_RESOURCE(session, user);
}

bool TEST_AND_SET_ITEM_SLOTS(Session& session, int user, SlotMap& map, HourMinute start, int duration, bool set) {
  // The hour is in the high byte of start and the minute in the low byte, so 10:15 gives slot 10 *
  // 4 + 1 = 41.
  const SlotRun run = slot_run(start >> 8, start & 0xFF, duration, takes_whole_day(session, user));
  // Tested before the set below, or the item would find its own slots taken.
  const bool free = TEST_SLOTS_FREE(map.bits, run.first, run.count) != 0;
  // The slots are set even when some were already taken; the result tells the caller about the
  // clash, the map does not.
  if (set) SET_SLOTS(map.bits, run.first, run.count);
  return free;
}

SlotMap busy_map_of(Session& session, int user, const DayRun& run) {
  SlotMap map{};
  const bool whole_day = takes_whole_day(session, user);
  for (std::uint32_t at : run.slot_offsets()) add_busy_slots(map, run.slot_at(at).record, whole_day);
  return map;
}

SlotMap nonwork_pattern(const WorkHours& hours, const DosDate& date) {
  // Working hours that fail either test block nothing, so the day stays open instead of counting
  // as non-work.
  if (hours.magic != kWorkHoursMagic || hours.applies != 1) return {};
  return hours.nonwork[GET_WEEKDAY(date)];
}

SlotMap nonwork_pattern(Session& session, int user, const DosDate& date) {
  return nonwork_pattern(work_hours_of(session, user), date);
}

SlotMap GET_DAY_BUSY_MAP(Session& session, int user, const DosDate& date, BusyMode mode) {
  const std::optional<WorkHours> hours =
      mode != BusyMode::kBookOnly ? std::optional(work_hours_of(session, user)) : std::nullopt;
  // Returns before a BookFile is made. hours holds a value here, since only kBookOnly leaves it
  // empty.
  if (mode == BusyMode::kNonWorkOnly) return day_map(nullptr, &*hours, date);
  BookFile book(session, user, kAppointments, OpenOptions{.may_be_missing = true});
  return day_map(book ? &book : nullptr, hours ? &*hours : nullptr, date);
}

// The stored map cannot serve here: a set bit does not tell which item set it, and clearing the
// slots of `own` would also free those of another item at the same time.
SlotMap day_busy_map_apart_from(Session& session, int user, const DosDate& date, BusyMode mode,
                                const ItemRecord& own) {
  SlotMap map = mode == BusyMode::kBookOnly ? SlotMap{} : nonwork_pattern(session, user, date);
  if (mode == BusyMode::kNonWorkOnly) return map;
  auto day = book_day_of(session.range, date);
  if (!day) return map;
  BookFile book(session, user, kAppointments, OpenOptions{.may_be_missing = true});
  if (!book || book.day_block(*day) == kNoBlock) return map;
  auto run = book.read_run(book.day_block(*day));
  // Without readable records the stored map is used, which may still count the time of `own`: the
  // answer then leans towards busy.
  if (!run) return or_maps(map, book_day_map(book, date));
  const bool whole_day = takes_whole_day(session, user);
  for (std::uint32_t at : run->slot_offsets()) {
    const ItemRecord& r = run->slot_at(at).record;
    if (r.owner == own.owner && r.description_offset == own.description_offset) continue;
    add_busy_slots(map, r, whole_day);
  }
  return map;
}

// The working hours are read once for all the days.
std::vector<SlotMap> GET_BUSY_MAPS(Session& session, int user, const DosDate& date, int days, BusyMode mode) {
  DosDate day = date;
  // A negative count also asks for the month. Starting at day 1 makes element i the map of day i +
  // 1.
  if (days <= 0) {
    day.day = 1;
    days = GET_DAYS_IN_MONTH(date);
  }
  std::vector<SlotMap> maps;
  std::optional<BookFile> book;
  if (mode != BusyMode::kNonWorkOnly) {
    book.emplace(session, user, kAppointments, OpenOptions{.may_be_missing = true});
  }
  // Null both when the mode skips the book and when it did not open. It points into `book`, which
  // must outlive the loop.
  const BookFile* open = book && *book ? &*book : nullptr;
  const std::optional<WorkHours> hours =
      mode != BusyMode::kBookOnly ? std::optional(work_hours_of(session, user)) : std::nullopt;
  for (int i = 0; i < days; ++i, ADD_DAYS(day, 1)) maps.push_back(day_map(open, hours ? &*hours : nullptr, day));
  return maps;
}

void REBUILD_DAY_BUSY_MAP(Session& session, int user, const DosDate& date) {
  auto day = book_day_of(session.range, date);
  if (!day) return;
  BookFile book(session, user, kAppointments);
  if (!book || book.day_block(*day) == kNoBlock) return;
  auto run = book.read_run(book.day_block(*day));
  // A damaged run is reported and its stored map left as it was.
  if (!run) {
    report_damaged_book(session, book.path());
    return;
  }
  // Only the map changes; the other header fields go back as they were read with the run.
  run->header.busy = busy_map_of(session, user, *run);
  book.write_header(run->first_block, run->header);
}

void REBUILD_BUSY_MAPS(Session& session, int user) {
  BookFile book(session, user, kAppointments);
  if (!book) return;
  const int first = GET_DAY_INDEX(session.range, session.clock.now().date);
  for (int day = first; day <= kLastDayEntry; ++day) {
    if (book.day_block(day) == kNoBlock) continue;
    auto run = book.read_run(book.day_block(day));
    if (!run) {
      report_damaged_book(session, book.path());
      // One damaged day does not keep the later days from being rebuilt.
      continue;
    }
    run->header.busy = busy_map_of(session, user, *run);
    book.write_header(run->first_block, run->header);
  }
}

}  // namespace mrv
