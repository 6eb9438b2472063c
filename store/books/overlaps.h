// Whether two items of a day overlap in time, and the overlap marks of a day list that the views draw.
#pragma once

#include "store/books/book_format.h"
#include "store/books/day_list.h"

namespace mrv {

// ITEMS_OVERLAP: never when either takes no busy time (declined, a notice, an FYI copy, a special-day mark)
// or their dates differ; always when both start at the same time; otherwise when the earlier one ends after
// the later one starts.
bool ITEMS_OVERLAP(const ItemRecord& a, const ItemRecord& b);

// FIND_OVERLAP_IN_LIST: some record of the list other than the excluded one overlaps the item.
bool FIND_OVERLAP_IN_LIST(const DayList& list, const ItemRecord& item, const ItemRecord* excluded);

// MARK_OVERLAPS (not for tasks and e-notes): sets the overlap mark on both records of every overlapping pair
// of the list, FYI copies skipped, at most 2162 comparisons.
void MARK_OVERLAPS(DayList& list, int item_kind);

}  // namespace mrv
