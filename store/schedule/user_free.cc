/*
 * Tells whether a user is free for an item. CHECK_USER_FREE tests the item's slots in the day's
 * busy map and can reserve them in the book; CHECK_ITEM_ALONE compares the item with the records
 * stored on the day instead. Both go through every_day, which stops at the first day that fails,
 * and FreeCache remembers the answers of CHECK_USER_FREE by user.
 */
#include "store/schedule/user_free.h"

#include "store/books/book_file.h"
#include "store/books/busy_map.h"
#include "store/dates/dates.h"
#include "store/books/day_blocks.h"
#include "store/books/day_index.h"
#include "store/books/overlaps.h"

namespace mrv {

namespace {

bool is_day_mark(const ItemRecord& item) { return (item.flags & kItemDayMark) != 0; }

// The days the item takes: a day mark from its date to its second date, anything else its date alone.
template <typename F>
bool every_day(const ItemRecord& item, F&& test) {
  DosDate day = item.date;
  const DosDate last = is_day_mark(item) ? item.second_date : item.date;
  for (int guard = 0; guard <= kLastDayEntry; ++guard, ADD_DAYS(day, 1)) {
    if (!test(day)) return false;
    // Tested after the day itself, so the first day is checked even when the last date is not
    // later. The guard bounds the loop.
    if (!COMPARE_DATES(day, CompareMode::kBefore, last)) break;
  }
  return true;
}

// Sets the item's slots in a day's map, making a one-block day for a date without a run.
void reserve_slots(Session& session, int user, const DosDate& date, const ItemRecord& item) {
  auto day = book_day_of(session.range, date);
  if (!day) return;
  BookFile book(session, user, kAppointments);
  if (!book) return;
  std::uint16_t first = book.day_block(*day);
  DayHeader header{};
  // Without a run for the date, a free block is taken if there is one; otherwise a zero block is
  // appended and its header filled in here as a run of one block.
  if (first == kNoBlock) {
    auto taken = TAKE_FREE_DAY_BLOCK(book, *day, 0, header);
    if (!taken) {
      first = append_zero_block(book);
      header.bytes_used = static_cast<std::uint16_t>(kSlotSize);
      header.block_count = 1;
    } else {
      first = *taken;
    }
  } else if (auto read = book.read_header(first)) {
    header = *read;
  } else {
    return;
  }
  TEST_AND_SET_ITEM_SLOTS(session, user, header.busy, make_hour_minute(item.start_hour, item.start_minute),
                          item.duration);
  // The header goes out before the day is pointed at the block, so the index does not lead to a
  // block still without its busy bits.
  book.write_header(first, header);
  if (book.day_block(*day) != first) book.set_day_block(*day, first);
}

}  // namespace

bool CHECK_USER_FREE(Session& session, int user, const ItemRecord& given, const FreeTestOptions& options) {
  ItemRecord item = given;
  if (is_day_mark(item)) {
    // A day mark is tested as the whole day, from 0:00 for kSlotsPerDay slots, whatever time it
    // carries.
    item.start_hour = 0;
    item.start_minute = 0;
    item.duration = kSlotsPerDay;
  }
  if (options.alone) return CHECK_ITEM_ALONE(session, user, item);
  const bool day_mark_saved = session.edit.day_mark_kind != 0;
  // Working hours are left out for everyone while a day mark kind is set in the edit, and
  // otherwise for the one user named in the options.
  const bool with_nonwork = !day_mark_saved && user != options.without_nonwork_for;
  return every_day(item, [&](const DosDate& date) {
    SlotMap map = GET_DAY_BUSY_MAP(session, user, date, with_nonwork ? BusyMode::kWithNonWork : BusyMode::kBookOnly);
    const bool free = TEST_AND_SET_ITEM_SLOTS(session, user, map, make_hour_minute(item.start_hour, item.start_minute),
                                              item.duration, false);
    if (free && options.reserve) reserve_slots(session, user, date, item);
    return free;
  });
}

bool CHECK_ITEM_ALONE(Session& session, int user, const ItemRecord& item) {
  return every_day(item, [&](const DosDate& date) {
    auto day = book_day_of(session.range, date);
    if (!day) return true;
    BookFile book(session, user, kAppointments, OpenOptions{.may_be_missing = true});
    if (!book || book.day_block(*day) == kNoBlock) return true;
    auto run = book.read_run(book.day_block(*day));
    if (!run) return true;
    // Moves the item to the day being looked at, so that a day mark over several days is compared
    // with the records of each one.
    ItemRecord on_day = item;
    on_day.date = date;
    for (std::uint32_t at : run->slot_offsets()) {
      const ItemRecord r = run->slot_at(at).record;
      if (r.is_deleted() || r.owner == 0 || !ITEMS_OVERLAP(r, on_day)) continue;
      // A record with the same owner and description offset is taken for a copy of the item itself
      // and does not count against it.
      if (r.owner != item.owner || r.description_offset != item.description_offset) return false;
    }
    return true;
  });
}

// The key is the user alone, so a cache serves one item with one set of options, and a change in
// the book after the first answer is not seen.
bool FreeCache::is_free(int user) {
  auto it = answers_.find(user);
  if (it != answers_.end()) return it->second;
  const bool free = CHECK_USER_FREE(session_, user, item_, options_);
  answers_.emplace(user, free);
  return free;
}

}  // namespace mrv
