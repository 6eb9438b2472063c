// Which quarter hours of its day an item takes in the day's busy map (kept in the appointment book's headers).
#pragma once

#include "store/books/book_format.h"
#include "store/base/slot_map.h"

namespace mrv {

// An item takes time unless it is deleted, declined, a cancellation notice, an FYI copy or a special-day mark.
bool takes_busy_time(const ItemRecord& item);

// The quarter hours of a day that a time and duration take: from hour * 4 + minute / 15 for the duration (95
// quarter hours counting as 96), cut at the end of the day so an item past midnight never reaches beyond the
// map; the whole day when whole_day (a resource's items under the whole-day option).
struct SlotRun {
  int first = 0;
  int count = 0;
};
SlotRun slot_run(int hour, int minute, int duration, bool whole_day);
inline SlotRun item_slot_run(const ItemRecord& item, bool whole_day) {
  return slot_run(item.start_hour, item.start_minute, item.duration, whole_day);
}

// Sets the item's slots in the map; nothing for an item that takes no time.
void add_busy_slots(SlotMap& map, const ItemRecord& item, bool whole_day);

}  // namespace mrv
