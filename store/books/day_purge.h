// Moving a book's day index with its range: purging the days before a date, the oldest month, shifting the
// entries by a number of days, and clearing one day's entry. Each works on the user's book of the current
// kind under its exclusive open.
#pragma once

#include "store/dates/dos_date.h"
#include "store/base/session.h"

namespace mrv {

// PURGE_DAYS_BEFORE: the runs of the days before `first` (and of any day the shift drops) are released with
// their texts, then the entries from `last`'s on move down to entry 0, the end filled with no block. The
// index of an older layout is not converted here: a data directory below the current data level is brought
// up by the data-level upgrade first.
void PURGE_DAYS_BEFORE(Session& session, int user, const DosDate& first, const DosDate& last);

// PURGE_OLDEST_MONTH: the days before the first of the month after the range start are purged and the rest
// moved down to the entries they take once the range starts a month later.
void PURGE_OLDEST_MONTH(Session& session, int user);

// SHIFT_DAY_INDEX: the entries from the date's on move `days` entries earlier (later for a negative count),
// the gap filled with no block; the free chain is dropped.
void SHIFT_DAY_INDEX(Session& session, int user, const DosDate& date, int days);

// CLEAR_DAY_ENTRY: the date's entry names no block.
void CLEAR_DAY_ENTRY(Session& session, int user, const DosDate& date);

}  // namespace mrv
