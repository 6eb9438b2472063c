/*
 * Turns dates into entries of the day index and back, and carries the index between an open book
 * and the session's cache. read_day_index has to come first: both writers send bytes out of the
 * cache, so without it they would work on whatever it held before.
 */
#include "store/books/day_index.h"

#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "store/files/file_layer.h"

namespace mrv {

int GET_DAY_INDEX(const InstalledRange& range, const DosDate& date) {
  if (COMPARE_DATES(date, CompareMode::kBefore, range.start)) return 0;
  // The end date does not count on: for a range from 1 January 1995 to 30 September 1997 the
  // difference would be 1003, yet the result is 1023.
  if (COMPARE_DATES(date, CompareMode::kAtLeast, GET_RANGE_END(range))) return kFreeChainEntry;
  return GET_DAY_NUMBER(date) - range.start_day;
}

std::optional<int> book_day_of(const InstalledRange& range, const DosDate& date) {
  if (!IS_VALID_DATE(range, date)) return std::nullopt;
  int day = GET_DAY_NUMBER(date) - range.start_day;
  if (day < 0 || day > kLastDayEntry) return std::nullopt;
  return day;
}

DosDate date_of_day(const InstalledRange& range, int day) {
  DosDate date = range.start;
  ADD_DAYS(date, day);
  return date;
}

bool read_day_index(Session& session, dosfs::Handle book, int user, int book_type) {
  DayIndexCache& cache = session.day_index;
  cache.loaded = read_at(session, book, GET_BOOK_LAYOUT().index_offset, record_bytes(cache.index));
  cache.user = cache.loaded ? user : 0;
  cache.book_type = cache.loaded ? book_type : 0;
  return cache.loaded;
}

bool SET_DAY_BLOCK(Session& session, dosfs::Handle book, int day, std::uint16_t block) {
  if (day < 0 || day > kLastDayEntry) return false;
  le16& entry = session.day_index.index.entries[day];
  entry = block;
  // Entries are two bytes wide, so day 700 lies 1400 bytes into the index.
  return write_at(session, book, GET_BOOK_LAYOUT().index_offset + 2 * static_cast<std::uint32_t>(day),
                  record_bytes(entry));
}

bool WRITE_DAY_INDEX(Session& session, dosfs::Handle book) {
  return write_at(session, book, GET_BOOK_LAYOUT().index_offset, record_bytes(session.day_index.index));
}

}  // namespace mrv
