/*
 * Filters out items that take no time and turns the others into quarter-hour bits of a day map.
 */
#include "store/busy_slots.h"

namespace mrv {

bool takes_busy_time(const ItemRecord& item) {
  if (item.flags & (kItemDeleted | kItemDeclined | kItemNotice)) return false;
  if ((item.flags & kItemCurrentLayout) && (item.flags2 & kItem2Fyi)) return false;
  return !(item.mark_kind & kMarkSpecialDay);
}

void add_busy_slots(SlotMap& map, const ItemRecord& item, bool whole_day) {
  if (!takes_busy_time(item)) return;
  if (whole_day) {
    SET_SLOTS(map.bits, 0, kSlotsPerDay);
    return;
  }
  const int count = item.duration == 95 ? 96 : int{item.duration};
  // A start at 10:30 gives slot 10 * 4 + 30 / 15 = 42.
  SET_SLOTS(map.bits, item.start_hour * 4 + item.start_minute / 15, count);
}

}  // namespace mrv
