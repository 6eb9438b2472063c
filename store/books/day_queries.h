// Small questions asked of a user's book about its days: whether a day must be read, the next day with blocks,
// the first day mark of a range, a day's header and room, and a month's item counts and day titles.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "store/books/book_format.h"
#include "store/base/session.h"

namespace mrv {

// DAY_NEEDS_LOADING: true for a valid date when the cached index belongs to another user or book, when the
// cached index names a block for the day, and always for tasks once an index is cached.
bool DAY_NEEDS_LOADING(Session& session, const DosDate& date, int user);

// FIND_NEXT_BOOKED_DAY: the first day from `from` on, before `to`, that has a block in the user's book of the
// current kind.
std::optional<DosDate> FIND_NEXT_BOOKED_DAY(Session& session, int user, const DosDate& from, const DosDate& to);

// GET_DAY_BLOCK: the first block of day `day` in the user's book of the current kind; kNoBlock when the day has
// none, is no day of the index, or the book cannot be read.
std::uint16_t GET_DAY_BLOCK(Session& session, int user, int day);

struct FoundDayMark {
  std::uint16_t kind_bits = 0;  // the mark's kind bits without the force bit
  std::string title;            // the first 20 characters of its description
};
// FIND_DAY_MARK_IN_RANGE: the first day mark of the appointment book in [first, last] outside
// [excluded_first, excluded_last], the user's own, or a system-wide one when asked.
std::optional<FoundDayMark> FIND_DAY_MARK_IN_RANGE(Session& session, int user, const DosDate& first,
                                                   const DosDate& last, const DosDate& excluded_first,
                                                   const DosDate& excluded_last, bool system_wide);

// READ_DAY_HEADER: the day's item count in the current kind's book (0 for a day without a block); the header
// goes to the session's header buffer.
int READ_DAY_HEADER(Session& session, int user, const DosDate& date);

// DAY_HAS_ROOM: the item's day holds fewer than 47 items.
bool DAY_HAS_ROOM(Session& session, int user, const ItemRecord& item);

// COUNT_MONTH_ITEMS: one item count per day of the date's month (days past the month's end 0).
std::array<int, 31> COUNT_MONTH_ITEMS(Session& session, int user, const DosDate& date);

// LOAD_MONTH_DAY_TITLES: the title and title flags of every day of the date's month into the session's month
// title table; a day without a block stays empty, and so does a title of another user's mark when the user's
// personal settings filter such days out.
void LOAD_MONTH_DAY_TITLES(Session& session, int user, const DosDate& date);

}  // namespace mrv
