#include "win/views/item_actions/item_move.h"

#include <vector>

#include "store/base/kept_value.h"
#include "store/base/store_ui.h"
#include "store/base/texts.h"
#include "store/books/item_lookup.h"
#include "store/books/text_heap.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "store/edit/item_lock.h"
#include "store/edit/replace_item.h"
#include "store/edit/series_copies.h"
#include "store/exchange/remote_guest_index.h"
#include "store/items/save_item.h"
#include "store/schedule/conflicts.h"

namespace mrv::views {
namespace {

constexpr int kDatePassedText = 224;
constexpr int kDataInUseText = 147;
constexpr std::uint16_t kMarkKindBits = 0x1D;
constexpr std::uint16_t kSeriesBits = kItem2Series | kItem2LastOfSeries | kItem2RepeatCopy;

DosDate shifted(DosDate d, int days) {
  if (days > 0) ADD_DAYS(d, days);
  if (days < 0) SUBTRACT_DAYS(d, -days);
  return d;
}

// The edit buffer as the editor would hold the item: its record moved, its guests as loaded, its text.
void load_moved(Session& session, const ItemMove& move) {
  EditBuffer& e = session.edit;
  const ItemRecord& item = move.item;
  UserSet guests{};
  if (item.flags & kItemHasGuests)
    if (std::optional<UserSet> read = GET_ITEM_GUESTS(session, item)) guests = *read;
  e.previous.record = item;
  e.previous.guests = guests;
  e.loaded_guests = guests;
  e.item.guests = guests;
  e.info_guests = (item.flags & kItemHasGuests) ? FILTER_GUESTS_BY_COPY(session, item, guests) : UserSet{};
  e.loaded_info_guests = e.info_guests;
  e.current_item = nullptr;
  ItemRecord& rec = e.item.record;
  rec = item;
  const int days = GET_DAY_NUMBER(move.date) - GET_DAY_NUMBER(item.date);
  rec.date = move.date;
  // A mark's dates both go by the same days, so that it keeps its length; an item's are its new day.
  rec.second_date = (item.flags & kItemDayMark) ? shifted(item.second_date, days) : move.date;
  rec.first_date = shifted(item.first_date, days);
  if (!(item.flags & kItemDayMark)) {
    rec.start_hour = static_cast<std::uint8_t>(move.start >> 8);
    rec.start_minute = static_cast<std::uint8_t>(move.start & 0xFF);
    rec.duration = static_cast<std::uint8_t>(move.duration);
  }
  e.description.assign(item.description_length, 0);
  if (!e.description.empty() &&
      !READ_ITEM_TEXT(session, item.owner, item.description_offset, e.description, session.client.item_kind))
    e.description.clear();
}

// The moved version as a new item of the current user.
void make_own_new(Session& session, const ItemMove& move) {
  ItemRecord& rec = session.edit.item.record;
  rec.flags &= static_cast<std::uint16_t>(~(kItemDeleted | kItemReopened));
  rec.accepted_or_note_length = 0;
  rec.answers_or_note_offset = 0;
  rec.owner = static_cast<std::uint16_t>(session.client.current_user);
  if (move.copy || !(move.date == move.item.date)) {  // out of its series: a single item of its own day
    rec.flags2 &= static_cast<std::uint16_t>(~kSeriesBits);
    rec.serial = 0;
    if (!(rec.flags & kItemDayMark)) rec.first_date = move.date;
  }
}

}  // namespace

MoveResult COMMIT_ITEM_MOVE(Session& session, const ItemMove& move) {
  const ItemRecord& item = move.item;
  if (COMPARE_DATES(move.date, CompareMode::kBefore, session.clock.now().date) &&
      session.ui.show_message(text_by_number(kDatePassedText), {}, MessageKind::kQuestion) != kKeyOk)
    return MoveResult::kRefused;
  const KeptValue<int> kind(session.edit.day_mark_kind,
                            (item.flags & kItemDayMark) ? (item.mark_kind & kMarkKindBits) : 0);
  load_moved(session, move);
  ConflictOptions conflicts;
  conflicts.is_new = move.copy;  // a copy meets the item itself; a move is excused its own copies
  conflicts.force = true;
  if (CHECK_CONFLICTS(session, session.edit.item.record, conflicts) != kConflictGoOn) return MoveResult::kRefused;
  if (item.remote_list_offset != 0) VALIDATE_REMOTE_GUESTS(session, item);
  make_own_new(session, move);
  if (move.copy) {
    session.edit.loaded_guests = UserSet{};
    return SAVE_ITEM(session) ? MoveResult::kMoved : MoveResult::kRefused;
  }
  // The item is held while it changes, so no other client begins a change of a record about to go.
  if (!LOCK_ITEM(session, item, kTakeItemLock)) {
    session.ui.show_message(text_by_number(kDataInUseText), {}, MessageKind::kError);
    return MoveResult::kRefused;
  }
  MoveResult result = MoveResult::kRefused;
  const ItemRecord& rec = session.edit.item.record;
  if (move.date == item.date && (rec.flags2 & kItem2Series)) {
    result = APPLY_TO_REPEATED_COPIES(session, rec, true) ? MoveResult::kMoved : MoveResult::kRefused;
  } else {
    ReplaceOptions options;
    options.tell_guests = !(item.flags2 & kItem2Series);
    switch (REPLACE_CHANGED_ITEM(session, options)) {
      case ReplaceResult::kReplaced: result = MoveResult::kMoved; break;
      case ReplaceResult::kPutBack: result = MoveResult::kPutBack; break;
      case ReplaceResult::kRefused: result = MoveResult::kRefused; break;
    }
  }
  if (session.edit.lock.held()) session.edit.lock.drop();
  return result;
}

}  // namespace mrv::views
