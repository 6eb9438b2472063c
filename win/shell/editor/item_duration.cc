/*
 * Stores an item's length in quarter hours from its start and a typed end: 10:00 to 10:50 rounds
 * to 11:00 and stores 4.
 */
#include "win/shell/editor/item_duration.h"

#include <algorithm>

#include "store/dates/time_rounding.h"

namespace mrv::shell {

int COMPUTE_ITEM_DURATION(ItemRecord& item, HourMinute& end) {
  ROUND_TIME_UP(end);
  const HourMinute start = make_hour_minute(item.start_hour, item.start_minute);
  if (end < start) end = make_hour_minute(24, 0);
  const int count = TIME_TO_SLOT(end) - TIME_TO_SLOT(start);
  item.duration = static_cast<std::uint16_t>(std::max(count, 1));
  return count;
}

}  // namespace mrv::shell
