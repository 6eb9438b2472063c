#include "store/items/save_item.h"

#include <optional>

#include "store/users/access_tests.h"
#include "store/users/activity_file.h"
#include "store/users/activity_queue.h"
#include "store/schedule/avail_update.h"
#include "store/base/bitmap.h"
#include "store/books/day_queries.h"
#include "store/books/book_file.h"
#include "store/books/book_writer.h"
#include "store/items/add_item.h"
#include "store/items/day_mark_save.h"
#include "store/items/guest_copies.h"
#include "store/schedule/guest_sets.h"
#include "store/books/item_lookup.h"
#include "store/users/manager_mode.h"
#include "store/users/name_table.h"
#include "store/books/overlaps.h"
#include "store/schedule/pools.h"
#include "store/items/resource_bookings.h"
#include "store/books/text_heap.h"
#include "store/base/guest_access.h"
#include "store/base/texts.h"
#include "store/users/access_rights.h"

namespace mrv {

namespace {

constexpr int kLastGroupNumber = 1360;

bool in_set(const UserSet& set, int n) { return TEST_BIT(set.bits, n) != 0; }
void add_to(UserSet& set, int n) {
  if (n >= 1 && n <= kLastUserNumber && !in_set(set, n)) TOGGLE_BIT(set.bits, n);
}

// Anybody, or any group, in the set besides the owner.
bool holds_others(const UserSet& set, int owner) {
  for (int n = 1; n <= kLastGroupNumber; ++n)
    if (n != owner && in_set(set, n)) return true;
  return false;
}

void show(Session& session, int text) { session.ui.show_message(text_by_number(text), {}, MessageKind::kError); }

bool is_appointment_book(const Session& session) {
  return (session.client.item_kind & ~kNewItemsBit) == kAppointments;
}

SaveResult save_new(Session& session, const SaveOptions& options) {
  EditBuffer& e = session.edit;
  ItemRecord& rec = e.item.record;
  const int user = session.client.current_user;
  const bool has_guests = (rec.flags & kItemHasGuests) != 0;
  rec.first_date = rec.date;
  add_to(e.item.guests, user);

  SaveResult result;
  // The owner's book that the room check opens is kept for the write into it (a day mark's days go elsewhere).
  std::optional<BookHandOverScope> own_book;
  if (!is_day_mark_record(rec)) own_book.emplace(session, user, session.client.item_kind);
  // Room is decided before the serial counter moves, so a refused save writes nothing.
  if (!DAY_HAS_ROOM(session, user, rec)) {
    show(session, 517);
    result.status = SaveStatus::kDayFull;
    return result;
  }
  if (IS_RESOURCE(session, user) && is_appointment_book(session)) {
    // A resource's own booking takes the time from others only once nothing can refuse the save.
    if (!is_bookable_duration(session.client.item_kind & ~kNewItemsBit, rec.duration)) {
      result.status = SaveStatus::kBadDuration;
      return result;
    }
    BUMP_RESOURCE_BOOKINGS(session);
  }
  NewItem n = new_item_from(rec);
  n.owner = user;
  if (e.repeat.kind.get() != kRepeatNone) n.flags2 |= kItem2RepeatCopy;
  n.guests = has_guests ? &e.item.guests : nullptr;
  n.fyi = &e.info_guests;
  n.description = e.description;
  n.moved = options.moving ? rec.moved : 0;
  const bool mark = is_day_mark_record(rec);
  AddResult added;
  if (mark) {
    // A mark is stored day by day up to its second date; the first day of the current user's book stands for it.
    make_whole_day(rec);
    n.flags = static_cast<std::uint16_t>(n.flags | kItemDayMark);
    n.start_hour = n.start_minute = 0;
    n.duration = rec.duration;
    n.serial = rec.serial.get();
    if ((e.day_mark_kind & kMarkKindBits) == 0) {
      const int kind = rec.mark_kind & kMarkKindBits;
      e.day_mark_kind = kind ? kind : kMarkDayMark;
    }
    MarkDaysOptions days;
    days.system_wide = session.client.holiday_mode && !options.own_book_only;
    days.in_list = !options.keep_out_of_list;
    MarkDaysResult stored = ADD_DAY_MARK_DAYS(session, n, day_mark_owners(session, options.own_book_only), days);
    added = stored.first;
    if (!stored.stored) added.status = AddStatus::kDayFull;
    added.full_guests = stored.full_guests;
    result.records = stored.records;
  } else {
    n.serial = rec.serial.get() != 0 ? rec.serial.get() : NEXT_ITEM_SERIAL(session, user);
    AddOptions add;
    add.insert_in_list = !options.keep_out_of_list;
    added = ADD_ITEM_TO_BOOK(session, n, add);
    own_book.reset();
    result.records = added.status == AddStatus::kAdded ? 1 : 0;
  }
  if (added.status == AddStatus::kBadDuration) {
    result.status = SaveStatus::kBadDuration;
    return result;
  }
  if (added.status == AddStatus::kDayFull) {
    show(session, 517);
    result.status = SaveStatus::kDayFull;
    return result;
  }
  result.full_guests = added.full_guests;
  const ItemRecord& written = added.record;
  rec.description_offset = written.description_offset;
  rec.description_length = written.description_length;
  rec.day_sequence = written.day_sequence;
  rec.fyi_count = written.fyi_count;
  rec.flags2 = written.flags2;
  rec.serial = written.serial;
  rec.layout_mark[0] = written.layout_mark[0];
  rec.layout_mark[1] = written.layout_mark[1];
  rec.flags = static_cast<std::uint16_t>(written.flags | kItemAccepted);
  if (mark) rec.mark_kind = written.mark_kind;

  session.client.selected_date = rec.date;
  DayList& list = session.day_list.current;
  e.current_item = added.position > 0 ? &list[added.position - 1] : &rec;
  if (!options.moving) MARK_OVERLAPS(list, session.client.item_kind);
  e.loaded_guests = e.item.guests;
  return result;
}

SaveResult save_change(Session& session, const SaveOptions& options, AvailChange& change) {
  EditBuffer& e = session.edit;
  ItemRecord& rec = e.item.record;
  const int user = session.client.current_user;
  SaveResult result;
  // The owner check comes before anything is copied or written, so a refused change leaves every file as it was.
  const int owner = e.current_item->owner;
  if (user != owner || rec.owner != owner) {
    show(session, 165);
    result.status = SaveStatus::kNotOriginator;
    return result;
  }
  if (options.acting_for_owner) {
    for (UserSet* set : {&e.item.guests, &e.info_guests, &e.loaded_guests}) {
      *set = EXPAND_GROUPS(session, owner, *set);
      CLEAR_GROUP_BITS(*set, session.flavour);
    }
  }
  // A book opened with its guest password keeps its "*" items as they are, without a refusal.
  if (session.client.guest_access && is_private_text(e.description, session.client.item_kind)) {
    result.left_unsaved = true;
    return result;
  }
  const bool mark = is_day_mark_record(rec);
  if (mark) make_whole_day(rec);
  const bool has_guests = (rec.flags & kItemHasGuests) != 0;
  if (has_guests) REPLACE_POOLS_BY_MEMBERS(session, owner, rec, e.item.guests);
  change.previous_offset = e.current_item->description_offset;
  change.previous_length = e.current_item->description_length;
  change.previous_day_sequence = e.current_item->day_sequence;
  if (!REPLACE_DESCRIPTION(session, owner, rec, e.description)) {
    result.status = SaveStatus::kTextNotStored;
    return result;
  }
  if (IS_RESOURCE(session, user) && is_appointment_book(session)) BUMP_RESOURCE_BOOKINGS(session);
  change.new_offset = rec.description_offset;
  change.new_length = rec.description_length;
  change.new_day_sequence = rec.day_sequence;
  const std::uint32_t identity = rec.description_offset;
  RewriteOptions own;
  own.identity_offset = identity;
  // Guests taken off an item that is left without any still get their cancellation.
  if (has_guests || holds_others(e.loaded_guests, owner)) {
    Distribution d;
    d.fyi = options.fyi_from_work_set ? &e.info_guests : nullptr;
    d.identity_offset = identity;
    d.clear_answer = options.clear_answers;
    result.full_guests = DISTRIBUTE_TO_GUESTS(session, owner, rec, e.loaded_guests, e.item.guests, e.description, d);
    own.merge_second_flags = false;
  }
  REWRITE_ITEM(session, owner, rec, has_guests ? &e.item.guests : nullptr, own);
  *e.current_item = rec;
  if (mark) WRITE_DAY_MARK_TITLES(session, rec, e.description, day_mark_owners(session, false));
  if (!options.moving) MARK_OVERLAPS(session.day_list.current, session.client.item_kind);
  return result;
}

}  // namespace

void queue_sync_for_guests(Session& session, const UserSet& guests, const ItemRecord& record) {
  if (!session.hooks.queue_sync_item) return;
  for (int n = 1; n <= kLastUserNumber; ++n)
    if (in_set(guests, n) && IS_NUMBER_IN_USE(session, n)) session.hooks.queue_sync_item(session, n, record);
}

namespace {

// The steps every save that went through shares: the change marker, availability and the other servers.
void after_save(Session& session, bool is_new, const AvailChange& change) {
  EditBuffer& e = session.edit;
  ItemRecord& rec = e.item.record;
  const int user = session.client.current_user;
  if (is_appointment_book(session)) SET_ACTIVITY_FLAGS(session, user, kBookChanged);
  e.day_mark_kind = rec.mark_kind;
  if (session.hooks.store_remote_guest_list) session.hooks.store_remote_guest_list(session, rec, !is_new);
  add_to(e.item.guests, user);
  if (rec.mark_kind.get() == 0) {
    ItemUpdate update;
    update.previous_guests = &e.loaded_guests;
    update.new_guests = &e.item.guests;
    update.previous_fyi = &e.loaded_info_guests;
    update.new_fyi = &e.info_guests;
    update.operation = is_new ? kAvailNew : kAvailChanged;
    if (!is_new) update.change = change;
    APPEND_ITEM_UPDATE(session, rec, update);
  }
  queue_sync_for_guests(session, e.item.guests, rec);
  if (session.hooks.send_item_over_wan) session.hooks.send_item_over_wan(session, rec, e.item.guests, is_new ? nullptr : &change);
  if (!is_new) e.loaded_guests = e.item.guests;
}

}  // namespace

SaveResult SAVE_ITEM_ENTRY(Session& session, const SaveOptions& options) {
  session.edit.description = PACK_DESCRIPTION_LINES(session.edit);
  return SAVE_ITEM(session, options);
}

bool REPLACE_DESCRIPTION(Session& session, int owner, ItemRecord& record, std::span<const std::uint8_t> text) {
  const std::uint32_t old = record.description_offset;
  // The new text first: when it cannot be stored, the old one and every copy pointing at it stay as they were.
  auto stored = STORE_TEXT(session, owner, text);
  if (!stored) return false;
  GuestReadOptions read;
  read.description_offset = old;
  read.raw = true;
  // The stored set, since the edit record may have lost its guests in this change.
  UserSet guests{};
  if (auto set = READ_ITEM_GUESTS(session, record, read)) guests = *set;
  add_to(guests, owner);
  record.description_offset = *stored;
  record.description_length = static_cast<std::uint16_t>(text.size());
  CopyUpdate update;
  update.identity_offset = old;
  UPDATE_GUEST_COPIES(session, owner, record, guests, update);
  NOTIFY_ITEM_GUESTS(session, record, &guests, old);
  if (old != 0) FREE_TEXT_AT(session, owner, old);
  return true;
}

SaveResult SAVE_ITEM(Session& session, const SaveOptions& options) {
  // A guest of the book saves only with the owner's Create/Modify grant, whatever screen asked for the save.
  if (guest_lacks_right(session, kRightCreateModify)) {
    SHOW_GUEST_DENIED(session);
    return SaveResult{SaveStatus::kGuestRefused, {}};
  }
  // A save kept to one book writes nothing system-wide, so holiday mode needs no password for it.
  if (!options.own_book_only && !holiday_write_allowed(session)) return SaveResult{SaveStatus::kNoManagerPassword, {}};
  EditBuffer& e = session.edit;
  ItemRecord& rec = e.item.record;
  const int user = session.client.current_user;
  if ((session.client.item_kind & ~kNewItemsBit) == kENotes) rec.second_date = session.clock.now().date;
  if (options.fyi_from_work_set) e.info_guests = EXPAND_GROUPS(session, user, e.work_guests);
  if (rec.flags & kItemHasGuests) {
    add_to(e.item.guests, user);
    if (!holds_others(e.item.guests, user)) {
      rec.flags &= static_cast<std::uint16_t>(~kItemHasGuests);
      if (e.current_item) e.current_item->flags &= static_cast<std::uint16_t>(~kItemHasGuests);
    }
  }
  // A resource's mark covers whole days, so that it books the resource for them.
  if (IS_RESOURCE(session, user) && is_day_mark_record(rec)) make_whole_day(rec);
  const bool is_new = e.current_item == nullptr && !rec.is_deleted();
  if (!is_new && e.current_item == nullptr) return SaveResult{SaveStatus::kNotOriginator, {}};
  AvailChange change{};
  SaveResult result = is_new ? save_new(session, options) : save_change(session, options, change);
  if (result && !result.left_unsaved) after_save(session, is_new, change);
  return result;
}

}  // namespace mrv
