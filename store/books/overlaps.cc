/*
 * Compares items pairwise by date, start and end time. ITEMS_OVERLAP holds the rule; the list
 * search and the marking pass both apply it.
 */
#include "store/books/overlaps.h"

#include "store/books/busy_slots.h"
#include "store/dates/dates.h"

namespace mrv {

namespace {

// A list of 66 records needs 66 * 65 / 2 = 2145 comparisons and fits; 67 would need 2211, and the
// pairs past the limit stay unmarked.
constexpr int kMaxComparisons = 2162;

HourMinute start_of(const ItemRecord& r) { return make_hour_minute(r.start_hour, r.start_minute); }

bool is_fyi_copy(const ItemRecord& r) { return (r.flags2 & kItem2Fyi) != 0; }

}  // namespace

bool ITEMS_OVERLAP(const ItemRecord& a, const ItemRecord& b) {
  if (!takes_busy_time(a) || !takes_busy_time(b)) return false;
  if (!(a.date == b.date)) return false;
  if (start_of(a) == start_of(b)) return true;
  const ItemRecord& earlier = start_of(a) < start_of(b) ? a : b;
  const ItemRecord& later = start_of(a) < start_of(b) ? b : a;
  // Strictly later: an item ending at 10:00 does not overlap one starting at 10:00.
  return GET_END_TIME(earlier) > start_of(later);
}

bool FIND_OVERLAP_IN_LIST(const DayList& list, const ItemRecord& item, const ItemRecord* excluded) {
  for (int i = 0; i < list.size(); ++i) {
    const ItemRecord& r = list[i];
    // Compared by address, so a separate copy of the item in the list counts as another item.
    if (&r == excluded || &r == &item) continue;
    if (ITEMS_OVERLAP(r, item)) return true;
  }
  return false;
}

void MARK_OVERLAPS(DayList& list, int item_kind) {
  const int kind = item_kind & ~kNewItemsBit;
  if (kind == kTasks || kind == kENotes) return;
  int comparisons = 0;
  for (int i = 0; i < list.size(); ++i) {
    if (is_fyi_copy(list[i])) continue;
    for (int j = i + 1; j < list.size(); ++j) {
      if (++comparisons > kMaxComparisons) return;
      if (is_fyi_copy(list[j]) || !ITEMS_OVERLAP(list[i], list[j])) continue;
      list[i].flags |= kItemOverlaps;
      list[j].flags |= kItemOverlaps;
    }
  }
}

}  // namespace mrv
