/*
 * Turns an item into the slots it takes in a day's map: one test decides whether it counts at all,
 * then its start and duration become a run clipped to the day.
 */
#include "store/books/busy_slots.h"

#include <algorithm>

namespace mrv {

bool takes_busy_time(const ItemRecord& item) {
  if (item.flags & (kItemDeleted | kItemDeclined | kItemNotice)) return false;
  // The FYI bit counts only in records that carry kItemCurrentLayout; in others flags2 is not
  // consulted.
  if ((item.flags & kItemCurrentLayout) && (item.flags2 & kItem2Fyi)) return false;
  return !(item.mark_kind & kMarkSpecialDay);
}

SlotRun slot_run(int hour, int minute, int duration, bool whole_day) {
  if (whole_day) return {0, kSlotsPerDay};
  const int first = hour * 4 + minute / 15;
  if (first >= kSlotsPerDay) return {first, 0};
  const int count = duration == 95 ? kSlotsPerDay : duration;
  // A negative duration becomes an empty run.
  return {first, std::clamp(count, 0, kSlotsPerDay - first)};
}

void add_busy_slots(SlotMap& map, const ItemRecord& item, bool whole_day) {
  if (!takes_busy_time(item)) return;
  const SlotRun run = item_slot_run(item, whole_day);
  SET_SLOTS(map.bits, run.first, run.count);
}

}  // namespace mrv
