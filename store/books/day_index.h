// The day index of an item book: entry d names the first block of the d-th day of the installed range; entry
// 1023 is the head of the free-block chain and never a day. Every operation reads the whole index into the
// session's cache and writes single entries (SET_DAY_BLOCK) or the whole index (WRITE_DAY_INDEX) back.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/dosfs/dosfs.h"
#include "store/books/book_format.h"
#include "store/base/session.h"

namespace mrv {

// The day number of a date within the range for counting: a date before the start gives 0, one on or after the
// range end date 1023 (which is no day). Routines that read or write a day's entry use book_day_of.
int GET_DAY_INDEX(const InstalledRange& range, const DosDate& date);

// The index entry of a date inside the range (0 .. 1022); nothing for a date outside it or not a real date.
std::optional<int> book_day_of(const InstalledRange& range, const DosDate& date);

// The date of entry d: the range start plus d days.
DosDate date_of_day(const InstalledRange& range, int day);

// Reads the whole index of an open book into the session's cache; false (and the cache empty) when it cannot.
bool read_day_index(Session& session, dosfs::Handle book, int user, int book_type);

// Sets a day's first block in the cache and writes the entry's two bytes. Refused (false) for an entry outside
// the days, the free-chain head among them.
bool SET_DAY_BLOCK(Session& session, dosfs::Handle book, int day, std::uint16_t block);

// Writes the cached index whole (after a block was taken from or given to the free chain).
bool WRITE_DAY_INDEX(Session& session, dosfs::Handle book);

}  // namespace mrv
