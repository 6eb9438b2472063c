/*
 * Builds the owner's record from a NewItem and the session's edit state, then stores it in two
 * stages: the owner's day first, the guests' copies only once that has succeeded. What the owner's
 * write settles (text offsets, originator text, day sequence) is carried into the record the
 * copies are made from, so the stages cannot be swapped. The item kind comes from session.client
 * and the day mark kind from session.edit, not from the NewItem, so both must be set before the
 * call.
 */
#include "store/items/add_item.h"

#include "store/base/bitmap.h"
#include "store/items/guest_copies.h"
#include "store/schedule/pools.h"
#include "store/users/name_table.h"

namespace mrv {

// The new-items bit is masked off, so a kind is judged the same with or without it. Every kind
// other than tasks and e-notes is held to the range.
bool is_bookable_duration(int item_kind, int duration) {
  if ((item_kind & ~kNewItemsBit) == kTasks || (item_kind & ~kNewItemsBit) == kENotes) return true;
  return duration >= 1 && duration <= kSlotsPerDay;
}

NewItem new_item_from(const ItemRecord& record) {
  constexpr std::uint16_t kPlaceFlags =
      kItemHasGuests | kItemContinuation | kItemAccepted | kItemDeclined | kItemDeleted | kItemOverlaps;
  NewItem n;
  n.owner = record.owner;
  n.date = record.date;
  n.second_date = record.second_date;
  n.first_date = record.first_date;
  n.start_hour = record.start_hour;
  n.start_minute = record.start_minute;
  n.duration = record.duration;
  // ADD_ITEM_TO_BOOK takes the flags as they are given, so a deleted or declined flag left in here
  // would be stored with the new item.
  n.flags = static_cast<std::uint16_t>(record.flags & ~kPlaceFlags);
  n.flags2 = record.flags2;
  n.alarm = record.alarm;
  n.serial = record.serial;
  return n;
}

namespace {

int count_fyi(Session& session, const UserSet& fyi, int owner) {
  // Compared by address, not by content: a copy of the editor's set is not recognised, and its
  // resources are then left out of the count.
  const bool editors_set = &fyi == &session.edit.info_guests;
  int count = 0;
  for (int user = 1; user <= kLastUserNumber; ++user) {
    if (user == owner || !TEST_BIT(fyi.bits, user)) continue;
    if (!IS_NUMBER_IN_USE(session, user)) continue;
    if (!editors_set && IS_RESOURCE(session, user)) continue;
    ++count;
  }
  return count;
}

}  // namespace

AddResult ADD_ITEM_TO_BOOK(Session& session, const NewItem& item, const AddOptions& options) {
  AddResult result;
  const int kind = session.client.item_kind;
  if (!is_bookable_duration(kind, item.duration)) {
    result.status = AddStatus::kBadDuration;
    return result;
  }
  // False only when user 1 runs an import; the guest-list and accepted flags are then not set
  // here, and those in item.flags are stored as they come.
  const bool normal = options.import_mode == kNoImport || session.client.current_user != 1;
  ItemRecord r{};
  NORMALIZE_ITEM_RECORD(r, kind);
  std::optional<UserSet> guests;
  if (item.guests) {
    // A copy, because the pool replacement below changes the set while the caller's is const.
    guests = *item.guests;
    if (TEST_BIT(guests->bits, kTemporaryGroupNumber)) TOGGLE_BIT(guests->bits, kTemporaryGroupNumber);
  }
  r.owner = static_cast<std::uint16_t>(item.owner);
  r.date = item.date;
  r.start_hour = item.start_hour;
  r.start_minute = item.start_minute;
  r.duration = static_cast<std::uint16_t>(item.duration);
  r.flags = static_cast<std::uint16_t>(item.flags | kItemCurrentLayout);
  if (guests && normal) r.flags |= kItemHasGuests;
  if (normal) r.flags |= kItemAccepted;
  r.flags2 = item.flags2;
  r.description_length = static_cast<std::uint16_t>(item.description.size());
  r.mark_kind = static_cast<std::uint16_t>(session.edit.day_mark_kind);
  if (normal && (r.flags & kItemSystemWide)) r.mark_kind |= kMarkSystemWide;
  r.second_date = item.second_date;
  r.first_date = item.first_date;
  r.alarm = item.alarm;
  r.moved = item.moved;
  r.serial = item.serial;
  r.remote_list_offset = item.remote_list_offset;
  r.remote_list_length = item.remote_list_length;
  if (item.fyi && count_fyi(session, *item.fyi, item.owner) > 0) {
    r.fyi_count = static_cast<std::uint16_t>(count_fyi(session, *item.fyi, item.owner));
    r.flags2 |= kItem2HasFyiGuests;
  }
  // The answer and note fields come from the edit buffer only when the item goes into the current
  // user's own book.
  if (normal && item.owner == session.client.current_user) {
    const ItemRecord& edited = session.edit.item.record;
    r.accepted_or_note_length = edited.accepted_or_note_length;
    r.answers_or_note_offset = edited.answers_or_note_offset;
  }
  r.done_by = 0;
  r.layout_mark[0] = 'W';
  r.layout_mark[1] = '1';
  const int base_kind = kind & ~kNewItemsBit;
  // Must come before put.guests is set and the copies are made, so that the owner's stored guest
  // list and the copies name the same members.
  if (guests && (base_kind == kAppointments || base_kind == kTasks))
    REPLACE_POOLS_BY_MEMBERS(session, item.owner, r, *guests);

  PutOptions put;
  put.guests = guests ? &*guests : nullptr;
  put.fyi = item.fyi;
  put.description = item.description;
  put.stored_copy = item.stored_copy;
  put.import_mode = options.import_mode;
  put.copies_become_own = options.copies_become_own;
  put.insert_in_list = options.insert_in_list;
  PutResult owner = PUT_ITEM_IN_DAY(session, item.owner, r, put);
  if (owner.position < 0) {
    result.status = AddStatus::kDayFull;
    result.position = -1;
    result.full_user = item.owner;
    return result;
  }
  result.position = owner.position;
  result.record = owner.written;
  result.description_offset = owner.written.description_offset;
  r.description_offset = owner.written.description_offset;
  r.description_length = owner.written.description_length;
  r.originator_offset = owner.written.originator_offset;
  r.originator_length = owner.written.originator_length;
  r.day_sequence = owner.written.day_sequence;
  // The owner's stored record keeps its accepted flag, but r is the pattern for the guest copies,
  // and the owner's acceptance is not theirs.
  if (normal) r.flags &= static_cast<std::uint16_t>(~kItemAccepted);
  if (guests) {
    ItemRecord copy = r;
    make_guest_copy(copy);
    result.full_guests = COPY_ITEM_TO_GUESTS(session, copy, *guests, item.fyi, item.description,
                                             options.copies_become_own);
    // Guests with a full day do not change the status: it stays kAdded, and the caller has to look
    // at full_guests.
    if (!result.full_guests.empty()) result.full_user = result.full_guests.back();
  }
  if (item.to_edit_buffer) session.edit.item.record = r;
  return result;
}

}  // namespace mrv
