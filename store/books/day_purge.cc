/*
 * Rewrites the day index of a user's book through an open BookFile, moving or blanking entries and
 * writing them back. A purge releases the runs first, while their entries still stand under the
 * old day numbers.
 */
#include "store/books/day_purge.h"

#include <algorithm>

#include "store/books/book_file.h"
#include "store/books/day_blocks.h"
#include "store/books/day_index.h"

namespace mrv {

void PURGE_DAYS_BEFORE(Session& session, int user, const DosDate& first, const DosDate& last) {
  BookFile book(session, user, session.client.item_kind);
  if (!book) return;
  const int first_day = std::min(GET_DAY_INDEX(session.range, first), kLastDayEntry + 1);
  const int shift = std::min(GET_DAY_INDEX(session.range, last), kLastDayEntry + 1);
  // Entries below shift are overwritten by the move, so their runs must go too: with first at 10
  // and last at 20, days 0 to 19 are released.
  const int released = std::max(first_day, shift);
  for (int day = 0; day < released; ++day) {
    const std::uint16_t block = book.day_block(day);
    if (block != kNoBlock) RELEASE_DAY_BLOCKS(book, day, kNoBlock, block, true);
  }
  DayIndex& index = book.index();
  // Going upwards reads each source before it is overwritten; with a shift of 31, entry 991 takes
  // 1022 and those from 992 on become kNoBlock.
  for (int day = 0; day <= kLastDayEntry; ++day)
    index.entries[day] = day + shift <= kLastDayEntry ? index.entries[day + shift].get() : kNoBlock;
  book.write_index();
}

void PURGE_OLDEST_MONTH(Session& session, int user) {
  DosDate next_month = session.range.start;
  next_month.day = 1;
  if (next_month.month == 12) {
    next_month.month = 1;
    next_month.year = static_cast<std::uint16_t>(next_month.year + 1);
  } else {
    ++next_month.month;
  }
  PURGE_DAYS_BEFORE(session, user, next_month, next_month);
}

void SHIFT_DAY_INDEX(Session& session, int user, const DosDate& date, int days) {
  BookFile book(session, user, session.client.item_kind);
  if (!book) return;
  DayIndex& index = book.index();
  const int from = std::min(GET_DAY_INDEX(session.range, date), kLastDayEntry + 1);
  // Works on a copy because a negative count moves entries later, where an upward pass in place
  // would read values it had just written.
  DayIndex moved = index;
  for (int day = from; day <= kLastDayEntry; ++day) moved.entries[day] = kNoBlock;
  for (int day = from; day <= kLastDayEntry; ++day) {
    const int to = day - days;
    if (to >= 0 && to <= kLastDayEntry) moved.entries[to] = index.entries[day];
  }
  moved.set_free_head(kNoBlock);
  index = moved;
  book.write_index();
}

void CLEAR_DAY_ENTRY(Session& session, int user, const DosDate& date) {
  auto day = book_day_of(session.range, date);
  if (!day) return;
  BookFile book(session, user, session.client.item_kind);
  if (book) book.set_day_block(*day, kNoBlock);
}

}  // namespace mrv
