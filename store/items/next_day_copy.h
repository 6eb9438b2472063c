// The copies of one item on the days after its date. A day mark is one record a day, each carrying the mark's
// owner and serial number, so a change made to one day's record reaches the later days by finding each day's
// record the same way and saving the change again there. A record without a serial is never matched: it
// would find unrelated records.
#pragma once

#include <cstdint>
#include <optional>

#include "store/base/session.h"
#include "store/books/book_file.h"
#include "store/books/book_format.h"
#include "store/items/save_item.h"

namespace mrv {

// The first live record of the open book on `day` with the owner and serial given; nothing for a day without
// blocks, outside the installed range, or for serial 0.
std::optional<ItemRecord> FIND_DAY_COPY(const BookFile& book, const DosDate& day, int owner, std::uint16_t serial);

// FETCH_NEXT_DAY_COPY: the record's date moves one day on, and the record stored there with the same owner,
// serial and date (the current user's book of the current kind, its new-items bit aside) is copied over it.
// True when one was found.
bool FETCH_NEXT_DAY_COPY(Session& session, ItemRecord& item);

struct FollowingDays {
  int saved = 0;   // later days whose record took the change
  int missed = 0;  // later days of the mark without a record of it (a day that was full) or whose save failed
};

// SAVE_ON_FOLLOWING_DAYS: the change the edit buffer holds (its guests, FYI set and text), just saved on the
// first day of `first` (the record as saved), saved again on each later day up to the mark's last date, each
// day's own record, guests as stored and place taken for the save. The edit buffer's record and current item
// are put back afterwards.
FollowingDays SAVE_ON_FOLLOWING_DAYS(Session& session, ItemRecord first, const SaveOptions& options = {});

}  // namespace mrv
