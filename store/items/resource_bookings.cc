/*
 * Clears other users' overlapping bookings from the current user's book, one day at a time. For
 * each day the overlaps are first collected as copies, then each is declined through the hook and
 * removed. The edit record's date follows the day being worked on, and the changed edit fields are
 * put back at the end.
 */
#include "store/items/resource_bookings.h"

#include <vector>

#include "store/base/slot_map.h"
#include "store/books/book_file.h"
#include "store/books/book_reader.h"
#include "store/books/day_index.h"
#include "store/books/overlaps.h"
#include "store/dates/dates.h"
#include "store/items/remove_item.h"

namespace mrv {

namespace {

// The other users' live bookings of the user's day that overlap the item.
std::vector<ItemRecord> overlapping_bookings(Session& session, int user, const ItemRecord& item) {
  std::vector<ItemRecord> found;
  BookFile book(session, user, kAppointments, OpenOptions{.may_be_missing = true});
  const auto entry = book_day_of(session.range, item.date);
  // A missing book, a date outside the range or a day without a block all mean there is nothing to
  // bump.
  if (!book || !entry || book.day_block(*entry) == kNoBlock) return found;
  DayList list;
  READ_DAY_BLOCKS(book, book.day_block(*entry), DayRead{}, list);
  for (int i = 0; i < list.size(); ++i) {
    const ItemRecord& r = list[i];
    if (r.owner == user || (r.flags & (kItemNotice | kItemDayMark))) continue;
    // The item being changed itself: an offset alone says nothing, each owner's texts lie in his own heap.
    if (item.description_offset.get() != 0 && r.owner == item.owner && r.description_offset == item.description_offset)
      continue;
    if (ITEMS_OVERLAP(r, item)) found.push_back(r);
  }
  return found;
}

}  // namespace

void BUMP_RESOURCE_BOOKINGS(Session& session) {
  EditBuffer& e = session.edit;
  ItemRecord& rec = e.item.record;
  const int user = session.client.current_user;
  const DosDate kept_date = rec.date;
  const int kept_kind = e.day_mark_kind;
  const auto kept_lines = e.lines;
  const DosDate last = kept_kind != 0 ? rec.second_date : rec.date;
  e.day_mark_kind = 0;
  // Widening to whole days and stepping the date happen on a copy, so the edit record's times stay
  // untouched.
  ItemRecord probe = rec;
  if (probe.flags & kItemDayMark) {  // a resource's day mark takes its whole days
    probe.start_hour = probe.start_minute = 0;
    probe.duration = kSlotsPerDay;
  }
  for (int guard = 0; guard < 1024; ++guard) {
    rec.date = probe.date;
    for (ItemRecord booking : overlapping_bookings(session, user, probe)) {
      // The decline comes first, while the booking is still in the book.
      if (session.hooks.decline_before_delete) session.hooks.decline_before_delete(session, booking);
      REMOVE_ITEM(session, booking);
    }
    // Tested before the date advances, so the last day is included and a single-day item gets
    // exactly one pass.
    if (!COMPARE_DATES(probe.date, CompareMode::kBefore, last)) break;
    ADD_DAYS(probe.date, 1);
  }
  rec.date = kept_date;
  e.day_mark_kind = kept_kind;
  e.lines = kept_lines;
}

}  // namespace mrv
