/*
 * Reads one day's run of blocks and returns copies of the records in use; a missing book and a
 * failed read both give an empty list, like an empty day.
 */
#include "store/exchange/day_records.h"

#include "store/books/book_file.h"
#include "store/books/day_index.h"

namespace mrv {

std::vector<ItemSlot> day_records(Session &session, int user, int item_kind, const DosDate &date) {
  std::vector<ItemSlot> out;
  const auto day = book_day_of(session.range, date);
  if (!day) return out;
  BookFile book(session, user, item_kind, {.may_be_missing = true});
  if (!book) return out;
  const std::uint16_t block = book.day_block(*day);
  if (block == kNoBlock) return out;
  const auto header = book.read_header(block);
  // A header claiming more than kMaxDayItems is refused before its run is read.
  if (!header || header->item_count > kMaxDayItems) return out;
  const auto run = book.read_run(block);
  if (!run) return out;
  for (std::uint32_t at : run->slot_offsets()) {
    ItemSlot slot = run->slot_at(at);
    if (slot.record.is_deleted() || slot.record.owner == 0) continue;
    NORMALIZE_ITEM_RECORD(slot.record, item_kind);
    out.push_back(slot);
  }
  return out;
}

}  // namespace mrv
