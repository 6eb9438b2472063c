// The day-mark part of saving: a mark is one record on each day from its date to its second date, the later days
// flagged as continuations, and it titles each of those days. In holiday mode the mark is system-wide and goes
// into every person's book (resources never get one); otherwise into the current user's book, and the titles
// also into his guests' books. A day of a holiday, vacation or multi-day item is published as busy, a special
// day is not.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "store/base/session.h"
#include "store/books/book_format.h"
#include "store/items/add_item.h"

namespace mrv {

inline constexpr int kMarkKindBits = kMarkDayMark | kMarkSpecialDay | kMarkMultiDay | kMarkVacation;

// True for a record that marks whole days.
bool is_day_mark_record(const ItemRecord& record);

// A resource's mark, and every changed mark, covers the whole day.
void make_whole_day(ItemRecord& record);

// The owners whose books a day mark is saved into: every person in use in holiday mode (unless `own_book_only`),
// else the current user alone.
std::vector<int> day_mark_owners(Session& session, bool own_book_only);

struct MarkDaysResult {
  AddResult first;               // the current user's first day (or the first owner's), as written
  bool stored = false;           // that first day was written
  std::vector<int> full_guests;  // guests whose day was full on some day
  int records = 0;               // records written, one a day and owner
};

struct MarkDaysOptions {
  bool system_wide = false;  // flag 0x4000 on every copy, no guests
  bool in_list = true;       // the current user's first day may go into the open day list
};
// ADD_DAY_MARK_DAYS: the mark `item` (its date the first day, its second date the last) into each owner's book
// on every day of its range, of the kind DayMarkKind holds; a full later day is skipped. Titles and
// availability as above.
MarkDaysResult ADD_DAY_MARK_DAYS(Session& session, const NewItem& item, const std::vector<int>& owners,
                                 const MarkDaysOptions& options);

// WRITE_DAY_MARK_TITLES: the mark's title (the first 18 characters of its description) and kind bits plus 0x01
// (0x21 in holiday mode) into every day of its range of each owner's book.
void WRITE_DAY_MARK_TITLES(Session& session, const ItemRecord& mark, std::span<const std::uint8_t> description,
                           const std::vector<int>& owners);

}  // namespace mrv
