// An item's length from its start to a typed end: the end rounded up to the quarter hour, an end before the
// start meaning midnight, and never less than one quarter hour.
#pragma once

#include "store/books/book_format.h"
#include "store/dates/dos_date.h"

namespace mrv::shell {

// The item's duration becomes the quarter hours from its start to the end (which comes back rounded); the count
// computed, 0 when start and end coincide (the stored duration is then 1).
int COMPUTE_ITEM_DURATION(ItemRecord& item, HourMinute& end);

}  // namespace mrv::shell
