/*
 * Swaps a stored item for its edited version: check, keep a copy, remove, save, and on a failed
 * save write the copy back. The checks come first because they read the books while the previous
 * record still stands, and a refusal there returns with nothing removed. Guests and text are read
 * separately from the record, so they are brought into memory before the removal. The steps share
 * session.edit, which must hold the edited item and previous.record on entry.
 */
#include "store/edit/replace_item.h"

#include <optional>
#include <vector>

#include "store/base/store_ui.h"
#include "store/base/texts.h"
#include "store/books/book_reader.h"
#include "store/books/day_queries.h"
#include "store/books/item_lookup.h"
#include "store/books/text_heap.h"
#include "store/dates/dates.h"
#include "store/items/add_item.h"
#include "store/items/day_mark_save.h"
#include "store/items/remove_item.h"
#include "store/marks/day_marks.h"
#include "store/users/manager_mode.h"

namespace mrv {

namespace {

constexpr int kDayFullText = 517;
constexpr int kOriginatorOnlyText = 165;
constexpr int kOutsideRangeText = 156;

int base_kind(const Session& session) { return session.client.item_kind & ~kNewItemsBit; }

void tell(Session& session, int text) { session.ui.show_message(text_by_number(text), {}, MessageKind::kError); }

// What PreviousItem needs to be put back: its guests and its text, read before it is taken out.
struct KeptPrevious {
  ItemRecord record{};
  std::optional<UserSet> guests;
  std::vector<std::uint8_t> text;
};

KeptPrevious keep_previous(Session& session, const ItemRecord& previous) {
  KeptPrevious kept;
  kept.record = previous;
  if (previous.flags & kItemHasGuests) {
    GuestReadOptions raw;
    raw.raw = true;
    kept.guests = READ_ITEM_GUESTS(session, previous, raw);
  }
  // A length of 0 skips the read. A failed read empties the buffer, so its zero filling is not put
  // back as the item's text.
  kept.text.assign(previous.description_length, 0);
  if (!kept.text.empty() &&
      !READ_ITEM_TEXT(session, previous.owner, previous.description_offset, kept.text, session.client.item_kind))
    kept.text.clear();
  return kept;
}

void put_back(Session& session, const KeptPrevious& kept) {
  if (is_day_mark_record(kept.record)) {
    NewDayMark mark;
    mark.owner = kept.record.owner;
    mark.first = mark_first_day(kept.record);
    mark.last = kept.record.second_date;
    mark.kind = static_cast<std::uint16_t>(kept.record.mark_kind & kMarkKindBits);
    mark.system_wide = (kept.record.flags & kItemSystemWide) != 0;
    mark.description = kept.text;
    save_day_mark(session, mark);
    return;
  }
  NewItem n = new_item_from(kept.record);
  // The pointer leads into kept, which outlives the call below.
  n.guests = kept.guests ? &*kept.guests : nullptr;
  n.description = kept.text;
  ADD_ITEM_TO_BOOK(session, n);
}

void remove_previous(Session& session, const ReplaceOptions& options) {
  EditBuffer& e = session.edit;
  ItemRecord copy = e.previous.record;
  // The list's own record is taken when there is one; otherwise the calls get a local copy, so a
  // write to it leaves e.previous.record as it was.
  ItemRecord& gone = e.current_item ? *e.current_item : copy;
  if (is_day_mark_record(gone)) {
    DELETE_DAY_MARK(session, gone);
  } else {
    RemoveOptions removal;
    removal.changed = true;
    removal.tell_guests = options.tell_guests;
    REMOVE_ITEM(session, gone, removal);
  }
  // The pointer named a record that is now removed, and the save that follows must not start from
  // it.
  e.current_item = nullptr;
}

// The edited record as a new item: no record of a list behind it, not deleted nor reopened, no guest's note.
void make_new(ItemRecord& rec) {
  rec.flags &= static_cast<std::uint16_t>(~(kItemDeleted | kItemReopened));
  rec.accepted_or_note_length = 0;
  rec.answers_or_note_offset = 0;
}

}  // namespace

bool replace_allowed(Session& session, const ItemRecord& previous) {
  const ItemRecord& rec = session.edit.item.record;
  const int user = session.client.current_user;
  if (!holiday_write_allowed(session)) return false;
  if (previous.owner != user || rec.owner != user) {
    tell(session, kOriginatorOnlyText);
    return false;
  }
  if (!is_bookable_duration(base_kind(session), rec.duration)) return false;
  // A mark kind in the buffer counts too, even when the record itself does not pass for a mark.
  const bool mark = is_day_mark_record(rec) || session.edit.day_mark_kind != 0;
  if (!IS_VALID_DATE(session.range, rec.date) || (mark && !IS_VALID_DATE(session.range, rec.second_date))) {
    tell(session, kOutsideRangeText);
    return false;
  }
  // Only a change of date can be refused for room: on its own full day an item moved from 10:00 to
  // 14:00 passes, since the old record goes before the new one comes.
  if (!mark && !DAY_HAS_ROOM(session, user, rec) && rec.date != previous.date) {
    tell(session, kDayFullText);
    return false;
  }
  if (mark && CHECK_OVERLAP_RULES(session, user, rec.date, rec.second_date, mark_first_day(previous),
                                  previous.second_date) != 0)
    return false;
  return true;
}

ReplaceResult REPLACE_CHANGED_ITEM(Session& session, const ReplaceOptions& options) {
  EditBuffer& e = session.edit;
  if (!replace_allowed(session, e.previous.record)) return ReplaceResult::kRefused;
  const KeptPrevious previous = keep_previous(session, e.previous.record);
  remove_previous(session, options);
  e.lock.drop();  // the record it guarded is gone
  make_new(e.item.record);
  // A save_new of the caller takes the place of SAVE_ITEM altogether, and options.save is then not
  // used.
  const bool saved = options.save_new ? options.save_new() : static_cast<bool>(SAVE_ITEM(session, options.save));
  if (saved) return ReplaceResult::kReplaced;
  put_back(session, previous);
  return ReplaceResult::kPutBack;
}

}  // namespace mrv
