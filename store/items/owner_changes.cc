/*
 * Lets a user change an item in its owner's name. Both save functions check the owner's grant,
 * then work inside an ActingAsOwner block: the owner's copy is loaded into the session's edit
 * buffer, altered there and saved with acting_for_owner set. An early return inside the block
 * restores the users through the destructor. The owner is told after the block, when the former
 * current user is back in place.
 */
#include "store/items/owner_changes.h"

#include "store/users/access_rights.h"
#include "store/users/activity_queue.h"
#include "store/base/bitmap.h"
#include "store/books/item_lookup.h"
#include "store/items/next_day_copy.h"
#include "store/schedule/conflicts.h"
#include "store/users/name_table.h"
#include "store/books/text_heap.h"
#include "store/base/texts.h"

namespace mrv {

namespace {

constexpr int kLastGroupNumber = 1360;
constexpr std::uint16_t kOwnerToldItems = 16;
constexpr std::uint16_t kOwnerToldENotes = 8;

void refuse(Session& session, int text) {
  session.ui.beep();
  session.ui.show_message(text_by_number(text), {}, MessageKind::kError);
}

// Loads the owner's copy of the record into the edit buffer with its guest set (also as loaded and as the
// work set) and its description. False when the owner's book holds no copy.
bool load_owners_copy(Session& session, int owner, const ItemRecord& record, ItemRecord& owners_copy) {
  const FoundItem found = FIND_ITEM_IN_BOOK(session, owner, record);
  // Leaves before the edit buffer is touched, so a missing copy does not disturb what it held.
  if (!found.found) return false;
  owners_copy = found.record;
  EditBuffer& e = session.edit;
  e.item.record = owners_copy;
  e.item.guests = UserSet{};
  if (auto guests = READ_ITEM_GUESTS(session, owners_copy, GuestReadOptions{0, true})) e.item.guests = *guests;
  e.loaded_guests = e.item.guests;
  e.work_guests = e.item.guests;
  // Sized to the stored length for the read to fill, then cut at the end: 16 bytes holding 13 of
  // text and three zeros become 13.
  e.description.assign(owners_copy.description_length, 0);
  READ_ITEM_TEXT(session, owner, owners_copy.description_offset, e.description, session.client.item_kind);
  while (!e.description.empty() && e.description.back() == 0) e.description.pop_back();
  return true;
}

void tell_owner(Session& session, int owner) {
  // The new-items bit is masked out so that e-notes compare equal with or without it. The record
  // posted is the one the save left in the edit buffer.
  const int kind = session.client.item_kind & ~kNewItemsBit;
  POST_ACTIVITY(session, owner, session.edit.item.record, 0, kind == kENotes ? kOwnerToldENotes : kOwnerToldItems);
}

}  // namespace

bool may_act_for(Session& session, int acting_user, int owner, std::uint16_t right) {
  if (acting_user == owner) return true;
  // Keeps numbers outside the user range away from the name and access tables.
  if (acting_user < 1 || acting_user > kLastUserNumber || owner < 1 || owner > kLastUserNumber) return false;
  if (!IS_NUMBER_IN_USE(session, owner)) return false;
  // When the right has several bits, one granted bit is enough.
  return (GET_ACCESS_RIGHTS(session, acting_user, owner) & right) != 0;
}

SaveResult SAVE_OWNER_ITEM_CHANGE(Session& session, const ItemRecord& record, const OwnerChangeOptions& change) {
  const int acting = session.client.current_user;
  const int owner = record.owner;
  if (!may_act_for(session, acting, owner, kRightCreateModify)) {
    refuse(session, 163);
    return SaveResult{SaveStatus::kNotOriginator, {}};
  }
  // Also the status returned when the owner's book has no copy or the selection is cancelled;
  // neither shows text 163.
  SaveResult result{SaveStatus::kNotOriginator, {}};
  ItemRecord owners_copy{};
  {
    ActingAsOwner as_owner(session, owner);
    if (!load_owners_copy(session, owner, record, owners_copy)) return result;
    EditBuffer& e = session.edit;
    // The picker shows the answers of the owner's existing item.
    e.current_item = &owners_copy;
    const std::optional<UserSet> picked = session.ui.select_guests(e.item.guests);
    // The pointer leads to a local record, so it is cleared before the returns below and set again
    // just for the save.
    e.current_item = nullptr;
    if (!picked) return result;
    e.item.guests = *picked;
    bool others = false;
    // The owner's own bit does not make an item one with guests: a pick of the owner alone leaves
    // the flag as it was, while one more user or group sets it.
    for (int n = 1; n <= kLastGroupNumber; ++n)
      if (n != owner && TEST_BIT(picked->bits, n)) others = true;
    if (others) e.item.record.flags |= kItemHasGuests;
    if (change.test_conflicts) {
      ConflictOptions changed;
      changed.force = true;  // the guests changed, so the kept time is tested for the new ones
      if (CHECK_CONFLICTS(session, e.item.record, changed) != kConflictGoOn)
        return SaveResult{SaveStatus::kConflictRefused, {}};
    }
    e.current_item = &owners_copy;
    SaveOptions options;
    options.acting_for_owner = true;
    result = SAVE_ITEM(session, options);
    // Runs inside the block because the later days are looked up in the current user's book, which
    // here must be the owner's. Days it misses do not change the result.
    if (result && change.following_days) SAVE_ON_FOLLOWING_DAYS(session, e.item.record, options);
    e.current_item = nullptr;
  }
  if (result) tell_owner(session, owner);
  return result;
}

SaveResult EDIT_AS_OWNER(Session& session, const ItemRecord& record, int acting_user) {
  const int owner = record.owner;
  if (!may_act_for(session, acting_user, owner, kRightCreateModify)) {
    refuse(session, 163);
    return SaveResult{SaveStatus::kNotOriginator, {}};
  }
  SaveResult result{SaveStatus::kNotOriginator, {}};
  ItemRecord owners_copy{};
  {
    // The grant check and the inverted bit use acting_user, but this object remembers the
    // session's current user; the two should be the same person.
    ActingAsOwner as_owner(session, owner);
    if (!load_owners_copy(session, owner, record, owners_copy)) return result;
    EditBuffer& e = session.edit;
    e.loaded_info_guests = FILTER_GUESTS_BY_COPY(session, owners_copy, e.item.guests);
    e.work_guests = e.loaded_info_guests;
    // The loaded FYI set keeps the old state and the work set gets the new one, which
    // fyi_from_work_set makes the save use. With user 7 in the set the bit goes out; a second call
    // puts it back.
    TOGGLE_BIT(e.work_guests.bits, acting_user);
    e.current_item = &owners_copy;
    SaveOptions options;
    options.acting_for_owner = true;
    options.fyi_from_work_set = true;
    result = SAVE_ITEM(session, options);
    e.current_item = nullptr;
  }
  if (result) tell_owner(session, owner);
  // Only the guest sets are emptied. The record stays, so the caller can still read the item's
  // identity after the save.
  session.edit.item.guests = UserSet{};
  session.edit.info_guests = UserSet{};
  return result;
}

bool CHECK_DESELECT_ALLOWED(Session& session, const UserSet& previous, const UserSet& invited_by_acting, int guest,
                            bool acting_for_other) {
  // A guest outside the previous set was added during this selection and may be taken out again
  // freely.
  if (!acting_for_other || !TEST_BIT(previous.bits, guest) || TEST_BIT(invited_by_acting.bits, guest)) return true;
  session.ui.show_message(text_by_number(516), {}, MessageKind::kError);
  return false;
}

}  // namespace mrv
