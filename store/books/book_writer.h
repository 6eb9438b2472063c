// Writing one record into one user's book: a new item of its owner (ADD_ITEM_TO_BOOK), one record into a day
// (PUT_ITEM_IN_DAY), a stored copy rewritten or deleted in place (REWRITE_ITEM), and a copy's personal note.
//
// Inside the book's exclusive open the writes go in one order: the record and its guest set, then the day
// header, then the index entry; a crash between them never makes an unwritten slot readable. Room is decided
// before any text is stored or anyone is told, so a full day leaves no text and no notice behind.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "store/books/book_format.h"
#include "store/base/session.h"
#include "store/base/user_set.h"

namespace mrv {

// The import callers' modes, in which a record is written as it arrives.
enum ImportMode : int { kNoImport = 0, kExchangeImport = 4, kImportMode6 = 6, kImportMode8 = 8 };

struct PutOptions {
  const UserSet* guests = nullptr;  // the slot's set when the record has guests (flag 0x80)
  const UserSet* fyi = nullptr;     // users whose copy is for information only
  std::span<const std::uint8_t> description{};  // stored in the heap of the owner's book
  std::span<const std::uint8_t> stored_copy{};  // an originator block to keep (its first word is its length)
  int import_mode = kNoImport;
  bool copies_become_own = false;  // the guests' copies become their own items
  bool insert_in_list = true;      // the list-insert switch
};

struct PutResult {
  int position = 0;  // 1-based place in the open day list, 0 when not put there, -1 when the day is full
  ItemRecord written{};  // the record as it went into the book
};

// PUT_ITEM_IN_DAY: the record into the user's book of the current kind on its date. A day with 47 items, or
// whose run of 12 blocks is full, refuses it (-1) before anything is stored or posted.
PutResult PUT_ITEM_IN_DAY(Session& session, int user, const ItemRecord& record, const PutOptions& options = {});

struct RewriteOptions {
  std::uint32_t identity_offset = 0;  // the description offset the stored copy is found by; 0: the record's
  bool header_only = false;           // do not write the guest set
  bool take_stored_counters = false;  // the stored answer counters are written
  bool take_stored_answer = false;    // the stored counters and accepted/declined bits are written
  bool merge_second_flags = true;     // keep the stored second flags
  std::optional<bool> fyi_decision;   // make the copy an FYI copy (true) or a full one (false)
  bool clear_answer = false;          // write the copy unanswered
  UserSet* fyi_collection = nullptr;  // users whose stored copy is FYI are added
  std::span<const std::uint8_t> notice_text{};  // a deleted copy becomes a cancellation notice with it
  int import_mode = kNoImport;
};

// REWRITE_ITEM: the user's live stored copy of the record (same owner, identity offset) in the book of the
// current kind is rewritten from the record, or deleted into the freed-slot chain when the record is flagged
// deleted, or turned into a notice. The guest set is written when given and the record has guests. The
// caller's record keeps its flags; its answer counters come back adjusted. False when no copy was found.
bool REWRITE_ITEM(Session& session, int user, ItemRecord& record, const UserSet* guests = nullptr,
                  const RewriteOptions& options = {});
// REWRITE_ITEM_HEADER: the same, header only, found by the record's own description offset. Without merging the
// record's second flags are written as they stand (a bit the caller cleared stays cleared).
bool REWRITE_ITEM_HEADER(Session& session, int user, ItemRecord& record, bool merge_second_flags = true);

// REPLACE_PERSONAL_NOTE: the copy's old note is freed, the new one stored in the user's heap and its offset and
// length put into the copy, whose header is rewritten.
bool REPLACE_PERSONAL_NOTE(Session& session, int user, ItemRecord& copy, std::span<const std::uint8_t> note);

// NEXT_ITEM_SERIAL: the user's item serial counter (offset 370 of c.eee) raised by one and written back; past
// 16 bits, or after 0xFFFE, it starts again at 1. The item's serial is the counter's low word.
std::uint16_t NEXT_ITEM_SERIAL(Session& session, int user);

}  // namespace mrv
