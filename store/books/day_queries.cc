/*
 * Answers questions about days by opening the user's book, looking the date up in its day index
 * and, where more is needed, reading the day's header or its run of slots. DAY_NEEDS_LOADING is
 * the exception: it opens nothing and judges by the index the session has cached. Headers and
 * month titles are left in session.day_list for the caller.
 */
#include "store/books/day_queries.h"

#include <algorithm>
#include <cstring>

#include "store/books/book_file.h"
#include "store/files/data_file_type.h"
#include "store/dates/dates.h"
#include "store/books/day_index.h"
#include "store/dates/day_number.h"
#include "store/books/text_heap.h"
#include "store/users/personal_settings.h"

namespace mrv {

namespace {

constexpr std::uint32_t kPersonalOptionsOffset = 6;     // PersonalSettings option bits in c.eee
constexpr std::size_t kMarkTitleLength = 20;

// The header of a date's day in an open book; nothing for a day without a block or outside the range.
std::optional<DayHeader> day_header(const BookFile& book, const DosDate& date) {
  auto day = book_day_of(book.session().range, date);
  if (!day || book.day_block(*day) == kNoBlock) return std::nullopt;
  return book.read_header(book.day_block(*day));
}

DosDate first_of_month(DosDate date) {
  date.day = 1;
  return date;
}

// A missing or unreadable settings file gives 0, which leaves the options off and so filters
// nothing.
std::uint16_t personal_option_bits(Session& session, int user) {
  SharedFile settings = OPEN_DATA_FILE(session, kUserSettings, user, dosfs::kRead | dosfs::kDenyNone,
                                       OpenOptions{.may_be_missing = true});
  le16 bits;
  if (!settings || !read_at(session, settings.handle(), kPersonalOptionsOffset, record_bytes(bits))) return 0;
  return bits;
}

}  // namespace

bool DAY_NEEDS_LOADING(Session& session, const DosDate& date, int user) {
  if (!IS_VALID_DATE(session.range, date)) return false;
  const DayIndexCache& cache = session.day_index;
  const int kind = session.client.item_kind;
  if (!cache.loaded || cache.user != user || cache.book_type != GET_BOOK_FILE_TYPE(kind)) return true;
  if ((kind & ~kNewItemsBit) == kTasks) return true;
  // Reached with a valid date alone; for an invalid one book_day_of would return nothing to
  // dereference.
  return cache.index.entries[*book_day_of(session.range, date)] != kNoBlock;
}

std::optional<DosDate> FIND_NEXT_BOOKED_DAY(Session& session, int user, const DosDate& from, const DosDate& to) {
  BookFile book(session, user, session.client.item_kind);
  if (!book) return std::nullopt;
  for (DosDate date = from; COMPARE_DATES(date, CompareMode::kBefore, to); ADD_DAYS(date, 1)) {
    auto day = book_day_of(session.range, date);
    if (!day) {
      // Days before the range start are stepped over, since later ones may still lie inside it;
      // past the end none can, so the walk stops.
      if (COMPARE_DATES(date, CompareMode::kBefore, session.range.start)) continue;
      break;
    }
    if (book.day_block(*day) != kNoBlock) return date;
  }
  return std::nullopt;
}

std::optional<FoundDayMark> FIND_DAY_MARK_IN_RANGE(Session& session, int user, const DosDate& first,
                                                   const DosDate& last, const DosDate& excluded_first,
                                                   const DosDate& excluded_last, bool system_wide) {
  std::optional<ItemRecord> mark;
  {
    // The scope ends the BookFile before the text is read; mark is a copy and outlives the run it
    // came from.
    BookFile book(session, user, kAppointments);
    if (!book) return std::nullopt;
    for (DosDate date = first; !mark && COMPARE_DATES(date, CompareMode::kAtMost, last); ADD_DAYS(date, 1)) {
      if (COMPARE_DATES(date, CompareMode::kAtLeast, excluded_first) &&
          COMPARE_DATES(date, CompareMode::kAtMost, excluded_last))
        continue;
      auto day = book_day_of(session.range, date);
      if (!day) {
        if (COMPARE_DATES(date, CompareMode::kBefore, session.range.start)) continue;
        break;
      }
      if (book.day_block(*day) == kNoBlock) continue;
      auto run = book.read_run(book.day_block(*day));
      if (!run) continue;
      for (std::uint32_t at : run->slot_offsets()) {
        const ItemRecord r = run->slot_at(at).record;
        if (r.is_deleted() || !(r.flags & kItemDayMark)) continue;
        // A system-wide search takes marks of any owner; otherwise the owner decides and the
        // system-wide flag is not looked at.
        if (system_wide ? !(r.flags & kItemSystemWide) : r.owner != user) continue;
        mark = r;
        break;
      }
    }
  }
  if (!mark) return std::nullopt;
  FoundDayMark found;
  found.kind_bits = static_cast<std::uint16_t>(mark->mark_kind & ~kMarkForceTitle);
  std::uint8_t text[kMarkTitleLength] = {};
  // The owner comes from the record, as a system-wide mark may belong to someone other than user.
  // The zeroed buffer ends a short text; one of 25 characters fills all 20 places without a
  // terminator, hence strnlen below.
  READ_ITEM_TEXT(session, mark->owner, mark->description_offset,
                 std::span<std::uint8_t>(text, std::min<std::size_t>(kMarkTitleLength, mark->description_length)),
                 kAppointments);
  found.title.assign(reinterpret_cast<const char*>(text), strnlen(reinterpret_cast<const char*>(text), sizeof text));
  return found;
}

// The session's header is replaced once a header has been read; for a missing book or block the
// former one stays, so after a result of 0 the buffer may describe another day.
int READ_DAY_HEADER(Session& session, int user, const DosDate& date) {
  BookFile book(session, user, session.client.item_kind);
  if (!book) return 0;
  auto header = day_header(book, date);
  if (!header) return 0;
  session.day_list.header = *header;
  return header->item_count;
}

// Asking replaces the session's header as READ_DAY_HEADER does. A day with 46 items has room, one
// with 47 has not.
bool DAY_HAS_ROOM(Session& session, int user, const ItemRecord& item) {
  return READ_DAY_HEADER(session, user, item.date) < kMaxDayItems;
}

// Place d belongs to day d + 1. February 2025 takes 28 passes, so places 28 to 30 keep their 0.
std::array<int, 31> COUNT_MONTH_ITEMS(Session& session, int user, const DosDate& date) {
  std::array<int, 31> counts{};
  BookFile book(session, user, session.client.item_kind);
  if (!book) return counts;
  DosDate day = first_of_month(date);
  for (int d = 0; d < GET_DAYS_IN_MONTH(date); ++d, ADD_DAYS(day, 1))
    if (auto header = day_header(book, day)) counts[d] = header->item_count;
  return counts;
}

void LOAD_MONTH_DAY_TITLES(Session& session, int user, const DosDate& date) {
  auto& table = session.day_list.month_titles;
  // Cleared before the book is opened, so titles of a month loaded earlier do not remain when that
  // fails.
  table = {};
  const bool hide_others = (personal_option_bits(session, user) & kFilterFyiNamedDays) != 0;
  BookFile book(session, user, kAppointments);
  if (!book) return;
  DosDate day = first_of_month(date);
  for (int d = 0; d < GET_DAYS_IN_MONTH(date); ++d, ADD_DAYS(day, 1)) {
    auto header = day_header(book, day);
    if (!header || (hide_others && (header->title_flags & kMarkOtherUsers))) continue;
    std::memcpy(table[d].title, header->title, sizeof table[d].title);
    table[d].flags = header->title_flags;
  }
}

std::uint16_t GET_DAY_BLOCK(Session& session, int user, int day) {
  // Entry 1023 must be refused: it holds the head of the free chain, which would pass for a day's
  // block.
  if (day < 0 || day > kLastDayEntry) return kNoBlock;
  BookFile book(session, user, session.client.item_kind);
  return book ? book.day_block(day) : kNoBlock;
}

}  // namespace mrv
