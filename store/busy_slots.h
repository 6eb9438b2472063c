// Which quarter hours of its day an item takes in the day's busy map (kept in the appointment book's headers).
#pragma once

#include "store/book_format.h"
#include "store/slot_map.h"

namespace mrv {

// An item takes time unless it is deleted, declined, a cancellation notice, an FYI copy or a special-day mark.
bool takes_busy_time(const ItemRecord& item);

// Sets the item's slots in the map: from hour * 4 + minute / 15 for its duration (95 quarter hours counting as
// 96), or the whole day when whole_day (a resource's items under the whole-day option). Nothing for an item that
// takes no time.
void add_busy_slots(SlotMap& map, const ItemRecord& item, bool whole_day);

}  // namespace mrv
