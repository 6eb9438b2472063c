/*
 * Keeps the title in a day's header in step with the day marks of that day. Each call maps the
 * date to a day of the session's range, finds the day's run through the book's index, changes the
 * header in memory and writes it back. A title is either offered against the stored one or worked
 * out afresh from the slots; the guest refresh repeats this over users and days.
 */
#include "store/books/day_titles.h"

#include <algorithm>
#include <cstring>

#include "store/books/book_file.h"
#include "store/books/day_blocks.h"
#include "store/books/day_index.h"
#include "store/books/text_heap.h"
#include "store/base/bitmap.h"
#include "store/users/name_table.h"

namespace mrv {

namespace {

constexpr std::size_t kTitleLength = 18;
constexpr std::uint16_t kTitledKinds = kMarkDayMark | kMarkSpecialDay | kMarkMultiDay;

// The length is bounded by the field, as a title that fills it has no closing zero.
std::string title_text(const DayHeader& header) {
  const char* text = reinterpret_cast<const char*>(header.title);
  return std::string(text, strnlen(text, sizeof header.title));
}

}  // namespace

void WRITE_DAY_TITLE(Session& session, int user, const DosDate& date, std::string_view title,
                     std::uint16_t kind_bits) {
  auto day = book_day_of(session.range, date);
  if (!day) return;
  BookFile book(session, user, kAppointments);
  if (!book) return;
  std::uint16_t first = book.day_block(*day);
  DayHeader header{};
  const bool new_day = first == kNoBlock;
  if (new_day) {
    first = append_zero_block(book);
    header.bytes_used = static_cast<std::uint16_t>(kSlotSize);
    header.block_count = 1;
  } else if (auto read = book.read_header(first)) {
    header = *read;
  } else {
    report_damaged_book(session, book.path());
    return;
  }
  // A refused title leaves an existing day untouched, but a new day's header is written
  // regardless, because its block has already been appended.
  if (!offer_day_title(header, kind_bits, title) && !new_day) return;
  book.write_header(first, header);
  // The index entry comes last, so it points at the block only after the header is in place.
  if (new_day) book.set_day_block(*day, first);
}

DayTitle READ_DAY_TITLE(Session& session, int user, const DosDate& date, std::uint16_t new_flags) {
  DayTitle result;
  auto day = book_day_of(session.range, date);
  if (!day) return result;
  BookFile book(session, user, kAppointments);
  if (!book || book.day_block(*day) == kNoBlock) return result;
  auto header = book.read_header(book.day_block(*day));
  if (!header) return result;
  // The result is taken before new_flags is stored, so the caller gets the old flags and title.
  // Zero means no change, so this call cannot set the flags to zero.
  result.flags = header->title_flags;
  if (header->title_flags & kTitledKinds) result.title = title_text(*header);
  if (new_flags) {
    header->title_flags = new_flags;
    book.write_header(book.day_block(*day), *header);
  }
  return result;
}

bool RECOMPUTE_DAY_TITLE(Session& session, int user, const DosDate& date, const ItemRecord* excluded) {
  auto day = book_day_of(session.range, date);
  if (!day) return false;
  std::optional<ItemRecord> best;
  {
    BookFile book(session, user, kAppointments);
    if (!book || book.day_block(*day) == kNoBlock) return false;
    auto run = book.read_run(book.day_block(*day));
    if (!run) return false;
    for (std::uint32_t at : run->slot_offsets()) {
      const ItemRecord r = run->slot_at(at).record;
      if (r.is_deleted() || !(r.flags & kItemDayMark)) continue;
      // Matched by owner and description offset rather than by address, so a record taken from one
      // user's book also excludes its copy in another's.
      if (excluded && r.owner == excluded->owner && r.description_offset == excluded->description_offset) continue;
      if (!best || DAY_TITLE_PRECEDENCE(r.mark_kind) >= DAY_TITLE_PRECEDENCE(best->mark_kind)) best = r;
    }
    DayHeader& header = run->header;
    if (!best) {
      // Only the flags change here. The old title bytes stay, but READ_DAY_TITLE no longer returns
      // them, as 0x02 is not among the titled kinds.
      header.title_flags = kMarkForceTitle;
      book.write_header(run->first_block, header);
      return false;
    }
    std::uint8_t text[kTitleLength + 1] = {};
    // The text is looked up under the mark's owner, who may not be the user whose book is open. A
    // description of 5 bytes reads 5, one of 40 reads 18.
    READ_ITEM_TEXT(session, best->owner, best->description_offset,
                   std::span<std::uint8_t>(text, std::min<std::size_t>(kTitleLength, best->description_length)),
                   kAppointments);
    std::memset(header.title, 0, sizeof header.title);
    // Copying stops at the first zero byte, so only the first line of a description can become the
    // title.
    std::memcpy(header.title, text, strnlen(reinterpret_cast<const char*>(text), kTitleLength));
    std::uint16_t added = kMarkDayMark;
    if (session.client.holiday_mode) added = kMarkDayMark | kMarkSystemWide;
    else if (best->flags2 & kItem2Fyi) added = kMarkDayMark | kMarkOtherUsers;
    header.title_flags = static_cast<std::uint16_t>(best->mark_kind | added);
    book.write_header(run->first_block, header);
  }
  return true;
}

void REFRESH_GUEST_DAY_TITLES(Session& session, const DosDate& first, const DosDate& last, const UserSet& users,
                              const ItemRecord* removed) {
  const auto from = book_day_of(session.range, first);
  const auto to = book_day_of(session.range, last);
  // Both ends must lie in the session's range; otherwise no day is refreshed, not even those
  // inside it.
  if (!from || !to) return;
  for (int user = 1; user <= kLastUserNumber; ++user) {
    if (!TEST_BIT(users.bits, user) || !IS_NUMBER_IN_USE(session, user)) continue;
    for (int day = *from; day <= *to; ++day) {
      const DosDate date = date_of_day(session.range, day);
      if (removed) RECOMPUTE_DAY_TITLE(session, user, date, removed);
      else READ_DAY_TITLE(session, user, date, kMarkForceTitle);
    }
  }
}

}  // namespace mrv
