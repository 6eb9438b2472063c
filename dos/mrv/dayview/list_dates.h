// The two date records the client meets (the engine's, in the books, and DOS's, from the clock) converted into
// each other, and an entry's start time.
#pragma once

#include "dos/runtime/services/dos_clock.h"
#include "store/books/book_format.h"
#include "store/dates/dos_date.h"

namespace mrv::dos::ui {

inline rt::DosDate to_rt_date(const DosDate& d) { return {d.day, d.month, d.year.get()}; }
inline DosDate to_dos_date(const rt::DosDate& d) { return {d.day, d.month, d.year}; }
inline HourMinute start_time(const ItemRecord& entry) { return make_hour_minute(entry.start_hour, entry.start_minute); }

}  // namespace mrv::dos::ui
