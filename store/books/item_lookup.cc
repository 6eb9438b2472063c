/*
 * Looks items up in users' books on the item's date. The searches share one path: open the
 * BookFile of the session's current kind, find the day's first block with item_day, read its run
 * and scan the slots; a step that fails ends the search with nothing found. READ_ITEM_GUESTS goes
 * on to the owner's group records, FILTER_GUESTS_BY_COPY repeats the item search for each guest,
 * and GET_ITEM_GUESTS prefers the set held in the editor. FIND_ITEM_IN_BOOK is the one that writes
 * to a book, when answer bits are given.
 */
#include "store/books/item_lookup.h"

#include <algorithm>
#include <cstring>

#include "store/base/bitmap.h"
#include "store/books/book_file.h"
#include "store/books/day_index.h"
#include "store/users/groups.h"
#include "store/users/name_table.h"
#include "store/books/originator_block.h"
#include "store/books/overlaps.h"
#include "store/books/text_heap.h"

namespace mrv {

namespace {

// Groups above this number are not expanded; their bits stay in the set as stored.
constexpr int kLastExpandedGroup = 1345;
constexpr int kDirectoryGroup = 1265;

// A description offset is a place in one user's text heap, so it identifies an item together with
// the owner and not alone.
bool same_identity(const ItemRecord& r, int owner, std::uint32_t offset) {
  return r.owner == owner && r.description_offset == offset;
}

// Compares up to the first zero or the end of each field, so bytes behind the zero do not count.
bool same_text(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  const auto end_a = std::find(a.begin(), a.end(), std::uint8_t{0});
  const auto end_b = std::find(b.begin(), b.end(), std::uint8_t{0});
  return std::equal(a.begin(), end_a, b.begin(), end_b);
}

// Two originator blocks of one owner on one server.
bool same_originator(const OriginatorBlock& a, const OriginatorBlock& b) {
  return a.owner == b.owner && same_text(a.owner_name, b.owner_name) && same_text(a.gateway_name, b.gateway_name) &&
         same_text(a.owner_address, b.owner_address);
}

// The day of the item in an open book: its first block, or nothing for a date outside the range or a day
// without blocks.
std::optional<std::uint16_t> item_day(const BookFile& book, const DosDate& date) {
  auto day = book_day_of(book.session().range, date);
  if (!day) return std::nullopt;
  const std::uint16_t block = book.day_block(*day);
  if (block == kNoBlock) return std::nullopt;
  return block;
}

// Down requests stop at zero. A guest going from declined to accepted asks 0x0002 | 0x0004: with 2
// accepted and 1 declined, the record ends at 3 and 0.
void apply_answer_request(ItemRecord& r, std::uint16_t request) {
  if (request & kRequestAcceptedUp) r.accepted_or_note_length += 1;
  if ((request & kRequestAcceptedDown) && r.accepted_or_note_length > 0) r.accepted_or_note_length -= 1;
  if (request & kRequestResource) {
    const int n = r.declined_resources();
    if (request & kRequestDeclinedUp) r.set_declined_resources(static_cast<std::uint8_t>(n + 1));
    if ((request & kRequestDeclinedDown) && n > 0) r.set_declined_resources(static_cast<std::uint8_t>(n - 1));
  } else {
    const int n = r.declined_people();
    if (request & kRequestDeclinedUp) r.set_declined_people(static_cast<std::uint16_t>(n + 1));
    if ((request & kRequestDeclinedDown) && n > 0) r.set_declined_people(static_cast<std::uint16_t>(n - 1));
  }
  if (request & kRequestAttention) r.set_answer_requested(1);
}

}  // namespace

FoundItem FIND_ITEM_IN_BOOK(Session& session, int user, const ItemRecord& item, const FindItemOptions& options) {
  FoundItem result;
  if (user < 1 || user > kLastUserNumber) return result;
  const int kind = session.client.item_kind;
  BookFile book(session, user, kind);
  if (!book) return result;
  auto block = item_day(book, item.date);
  if (!block) return result;
  auto header = book.read_header(*block);
  if (!header || header->item_count > kMaxDayItems) return result;
  auto run = book.read_run(*block);
  if (!run) return result;
  std::uint32_t match_at = 0;
  for (std::uint32_t at : run->slot_offsets()) {
    ItemRecord r = run->slot_at(at).record;
    if (r.is_deleted() || r.owner == 0) continue;
    NORMALIZE_ITEM_RECORD(r, kind);
    const bool same_key = options.by_day_sequence ? r.day_sequence == item.day_sequence
                                                  : r.description_offset == item.description_offset;
    const bool match = r.owner == item.owner && same_key;
    // The scan does not stop at the match, since overlap has to be tested against the whole day; a
    // second record with the same key goes to the overlap test like the others.
    if (match && !result.found) {
      result.found = true;
      read_copy_alarm(r, user);
      result.record = r;
      match_at = at;
    } else if (ITEMS_OVERLAP(r, item)) {
      result.overlap = true;
    }
  }
  if (!result.found) return result;
  if (result.record.flags2 & kItem2Fyi) result.overlap = false;
  if (options.answer_request) {
    apply_answer_request(result.record, options.answer_request);
    // The flags in kItemTransient are taken off before the record goes back to the offset it was
    // found at; the returned record carries the new counts too.
    result.record.flags &= static_cast<std::uint16_t>(~kItemTransient);
    book.write_record(*block, match_at, result.record);
  }
  return result;
}

std::optional<UserSet> READ_ITEM_GUESTS(Session& session, const ItemRecord& item, const GuestReadOptions& options) {
  const std::uint32_t offset = options.description_offset ? options.description_offset : item.description_offset.get();
  std::optional<ItemSlot> found;
  {
    // The book lives just in this scope, so it is gone before the group records are read.
    BookFile book(session, item.owner, session.client.item_kind);
    if (!book) return std::nullopt;
    auto block = item_day(book, item.date);
    if (!block) return std::nullopt;
    auto run = book.read_run(*block);
    if (!run) return std::nullopt;
    for (std::uint32_t at : run->slot_offsets()) {
      ItemSlot slot = run->slot_at(at);
      if (!same_identity(slot.record, item.owner, offset)) continue;
      // A later match replaces an earlier deleted one, so a live record wins wherever it stands in
      // the day.
      found = slot;
      if (!slot.record.is_deleted()) break;
    }
  }
  if (!found) return std::nullopt;
  UserSet set = found->guests;
  if (options.raw) return set;
  for (int group = kFirstGroupNumber; group <= kLastExpandedGroup; ++group) {
    if (group == kDirectoryGroup || !TEST_BIT(set.bits, group)) continue;
    // The bit is known to be set, so the toggle clears it. With guests 5 and 1203, and group 1203
    // holding 5 and 9, the OR below gives 5 and 9.
    TOGGLE_BIT(set.bits, group);
    UserSet members{};
    READ_GROUP_MEMBERS(session, item.owner, group, members);
    for (std::size_t i = 0; i < sizeof set.bits; ++i) set.bits[i] |= members.bits[i];
  }
  if (found->record.remote_list_offset == 0 && TEST_BIT(set.bits, kDirectoryGroup))
    TOGGLE_BIT(set.bits, kDirectoryGroup);
  return set;
}

std::optional<UserSet> GET_ITEM_GUESTS(Session& session, const ItemRecord& item) {
  const ItemRecord* edited = session.edit.current_item;
  // The editor's set may hold changes that are not stored yet.
  if (edited && same_identity(*edited, item.owner, item.description_offset)) return session.edit.item.guests;
  GuestReadOptions raw;
  raw.raw = true;
  return READ_ITEM_GUESTS(session, item, raw);
}

UserSet FILTER_GUESTS_BY_COPY(Session& session, const ItemRecord& item, const UserSet& guests) {
  UserSet fyi{};
  // Ends at the last user number, so group bits never reach the result.
  for (int user = 1; user <= kLastUserNumber; ++user) {
    if (!TEST_BIT(guests.bits, user)) continue;
    // Tested first so that no book is searched for a number out of use.
    if (!IS_NUMBER_IN_USE(session, user)) continue;
    FoundItem copy = FIND_ITEM_IN_BOOK(session, user, item);
    if (copy.found && (copy.record.flags2 & kItem2Fyi)) TOGGLE_BIT(fyi.bits, user);
  }
  return fyi;
}

std::optional<ItemRecord> FIND_REMOTE_ITEM_COPY(Session& session, int user, const ItemRecord& item,
                                                std::span<std::uint8_t> stored, std::span<const std::uint8_t> prefix,
                                                const OriginatorBlock* origin) {
  // Candidates are collected first, so the book is not kept open while their originator texts are
  // read.
  std::vector<ItemRecord> candidates;
  {
    BookFile book(session, user, session.client.item_kind);
    if (!book) return std::nullopt;
    auto block = item_day(book, item.date);
    if (!block) return std::nullopt;
    auto run = book.read_run(*block);
    if (!run) return std::nullopt;
    for (std::uint32_t at : run->slot_offsets()) {
      const ItemRecord r = run->slot_at(at).record;
      if (!r.is_deleted() && r.owner == user && r.originator_offset != 0) candidates.push_back(r);
    }
  }
  for (const ItemRecord& r : candidates) {
    // At least a whole OriginatorBlock and the whole prefix, because memcpy and memcmp below read
    // that much even when the record names a shorter length.
    const std::size_t length = std::max<std::size_t>({sizeof(OriginatorBlock), r.originator_length, prefix.size()});
    std::vector<std::uint8_t> copy(length);
    // An unreadable text rules out this candidate and not the search.
    if (!READ_ITEM_TEXT_SCRAMBLED(session, user, r.originator_offset, copy)) continue;
    OriginatorBlock block;
    std::memcpy(&block, copy.data(), sizeof block);
    if (block.description_offset != item.description_offset || block.day_sequence != item.day_sequence) continue;
    if (origin && !same_originator(block, *origin)) continue;
    if (!prefix.empty() && std::memcmp(copy.data(), prefix.data(), prefix.size()) != 0) continue;
    // Copies as much as both hold; with the default empty span nothing is copied.
    std::copy_n(copy.begin(), std::min(copy.size(), stored.size()), stored.begin());
    ItemRecord found = r;
    NORMALIZE_ITEM_RECORD(found, session.client.item_kind);
    return found;
  }
  return std::nullopt;
}

}  // namespace mrv
