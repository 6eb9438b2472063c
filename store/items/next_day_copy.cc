/*
 * Carries a saved change of a day mark on to its later days. Each day's record is looked up by
 * owner and serial in the current user's book, put into the edit buffer, and saved with the guests
 * and text the buffer already holds. SAVE_ON_FOLLOWING_DAYS therefore has to run after the first
 * day's save, while the buffer still holds that change.
 */
#include "store/items/next_day_copy.h"

#include "store/base/kept_value.h"
#include "store/base/store_ui.h"
#include "store/books/book_reader.h"
#include "store/books/day_index.h"
#include "store/books/item_lookup.h"
#include "store/dates/dates.h"

namespace mrv {

std::optional<ItemRecord> FIND_DAY_COPY(const BookFile& book, const DosDate& day, int owner, std::uint16_t serial) {
  if (serial == 0 || !book) return std::nullopt;
  const auto entry = book_day_of(book.session().range, day);
  if (!entry) return std::nullopt;
  const std::uint16_t block = book.day_block(*entry);
  if (block == kNoBlock) return std::nullopt;
  // Every record of the day, not only the first continuation of a mark that the day-mark view lists.
  KeptValue<int> every(book.session().edit.day_mark_kind, 0);
  DayList list;
  DayRead read;
  read.filter.accept_all = true;
  READ_DAY_BLOCKS(book, block, read, list);
  for (int i = 0; i < list.size(); ++i)
    if (list[i].owner == owner && list[i].serial == serial) return list[i];
  return std::nullopt;
}

bool FETCH_NEXT_DAY_COPY(Session& session, ItemRecord& item) {
  // The date moves before the lookup and stays moved when nothing is found, so a caller's loop
  // steps over a missing day instead of trying it again.
  ADD_DAYS(item.date, 1);
  WaitCursor wait(session.ui);
  KeptValue<int> whole(session.client.item_kind, session.client.item_kind & ~kNewItemsBit);
  BookFile book(session, session.client.current_user, session.client.item_kind, OpenOptions{.may_be_missing = true});
  const std::optional<ItemRecord> found = FIND_DAY_COPY(book, item.date, item.owner, item.serial.get());
  if (!found || !(found->date == item.date)) return false;
  item = *found;
  return true;
}

FollowingDays SAVE_ON_FOLLOWING_DAYS(Session& session, ItemRecord first, const SaveOptions& options) {
  FollowingDays result;
  EditBuffer& e = session.edit;
  const ItemRecord kept_record = e.item.record;
  ItemRecord* const kept_current = e.current_item;
  const UserSet chosen = e.item.guests, info = e.info_guests;
  const std::uint16_t with_guests = first.flags & kItemHasGuests;
  const DosDate last = first.second_date;
  ItemRecord day = first;
  // For a mark from the 10th to the 12th the test passes at the 10th and 11th, so the 11th and
  // 12th are saved. The guard ends the loop even if the dates never meet.
  for (int guard = 0; guard < kDayIndexEntries && COMPARE_DATES(day.date, CompareMode::kBefore, last); ++guard) {
    if (!FETCH_NEXT_DAY_COPY(session, day)) {
      ++result.missed;
      continue;
    }
    ItemRecord stored = day;
    e.item.record = day;
    // Whether the item has guests follows the first day's record, since this day's stored flag
    // still describes the guests before the change.
    e.item.record.flags = static_cast<std::uint16_t>((day.flags & ~kItemHasGuests) | with_guests);
    e.item.guests = chosen;
    e.info_guests = info;
    // The guests this day's record had, so that only the added ones get a copy and the dropped ones lose theirs.
    e.loaded_guests = UserSet{};
    if (auto had = READ_ITEM_GUESTS(session, day, GuestReadOptions{0, true})) e.loaded_guests = *had;
    e.current_item = &stored;
    if (SAVE_ITEM(session, options)) ++result.saved;
    else ++result.missed;
  }
  e.item.record = kept_record;
  e.current_item = kept_current;
  e.item.guests = chosen;
  e.info_guests = info;
  // The chosen guests count as loaded from here on, so a further save from this buffer does not
  // compare with the last day's earlier set.
  e.loaded_guests = chosen;
  return result;
}

}  // namespace mrv
