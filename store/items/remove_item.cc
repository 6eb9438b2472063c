#include "store/items/remove_item.h"

#include <string_view>
#include <vector>

#include "store/users/activity_file.h"
#include "store/users/activity_queue.h"
#include "store/schedule/avail_update.h"
#include "store/base/bitmap.h"
#include "store/books/book_writer.h"
#include "store/books/busy_map.h"
#include "store/items/cancellation_notices.h"
#include "store/books/edit_buffer.h"
#include "store/books/day_titles.h"
#include "store/items/guest_copies.h"
#include "store/books/item_lookup.h"
#include "store/users/manager_mode.h"
#include "store/users/name_table.h"
#include "store/books/overlaps.h"
#include "store/books/text_heap.h"
#include "store/base/texts.h"
#include "store/users/namestr_file.h"

namespace mrv {

namespace {

int base_kind(const Session& session) { return session.client.item_kind & ~kNewItemsBit; }

bool from_other_server(const ItemRecord& r) { return r.originator_offset != 0; }

UserSet guests_of(Session& session, const ItemRecord& record) {
  UserSet guests{};
  if (record.flags & kItemHasGuests) {
    if (auto set = READ_ITEM_GUESTS(session, record)) guests = *set;
  }
  if (!TEST_BIT(guests.bits, record.owner)) TOGGLE_BIT(guests.bits, record.owner);
  return guests;
}

// Options word C: the system sends items to mail addresses.
constexpr int kForwardCancellation = 7;

// The description of the removed item into the edit buffer, packed and as its lines, so that a moved item is
// saved with it.
void description_to_edit_buffer(Session& session, const ItemRecord& record) {
  EditBuffer& e = session.edit;
  e.description.assign(record.description_length, 0);
  if (!e.description.empty() &&
      !READ_ITEM_TEXT(session, record.owner, record.description_offset, e.description, session.client.item_kind))
    e.description.clear();
  UNPACK_DESCRIPTION_LINES(e.description, e.lines);
}

// The laptop's copy learns of the deletion (a changed record, 0x4800). Queued once the copy is written deleted,
// so that the queue, which reads the user's own copy when it can, finds none live and takes the deleted record.
void queue_deleted_for_sync(Session& session, int user, const ItemRecord& record) {
  if (session.hooks.queue_sync_item) session.hooks.queue_sync_item(session, user, record);
}

// A day mark's title leaves its day; when the mark moves, its guests' days are titled again without it.
void take_out_day_title(Session& session, const ItemRecord& record, bool moving) {
  if (!(record.flags & kItemDayMark) || base_kind(session) != kAppointments) return;
  READ_DAY_TITLE(session, session.client.current_user, record.date, kMarkForceTitle);
  if (!moving || !(record.flags & kItemHasGuests)) return;
  UserSet guests = guests_of(session, record);
  if (TEST_BIT(guests.bits, record.owner)) TOGGLE_BIT(guests.bits, record.owner);
  const DosDate first = record.first_date.year != 0 ? record.first_date : record.date;
  REFRESH_GUEST_DAY_TITLES(session, first, record.second_date, guests, &record);
}

// The removed guests' copies become "DESELECTED: " notices with the item's description; their copies are then
// the guests' own notices, which the deletion of the item's copies leaves alone.
void tell_deselected(Session& session, ItemRecord& record, const UserSet& removed) {
  std::vector<std::uint8_t> description(record.description_length, 0);
  if (!description.empty() &&
      !READ_ITEM_TEXT(session, record.owner, record.description_offset, description, session.client.item_kind))
    description.clear();
  NOTIFY_DESELECTED_GUESTS(session, record, removed, description, record.description_offset);
}

}  // namespace

void REBUILD_GUEST_BUSY_MAPS(Session& session, int owner, const DosDate& date, const UserSet& guests) {
  if (owner >= 1 && owner <= kLastUserNumber && TEST_BIT(guests.bits, owner)) REBUILD_DAY_BUSY_MAP(session, owner, date);
  for (int n = 1; n <= kLastUserNumber; ++n) {
    if (n == owner || !TEST_BIT(guests.bits, n) || !IS_NUMBER_IN_USE(session, n)) continue;
    REBUILD_DAY_BUSY_MAP(session, n, date);
  }
}

bool DELETE_ITEM_FOR(Session& session, int user, ItemRecord& record, int mode) {
  if (!holiday_write_allowed(session)) return false;
  record.flags |= kItemDeleted;
  const bool appointments = base_kind(session) == kAppointments;
  if (mode == 0) {
    RewriteOptions options;
    options.identity_offset = record.description_offset;
    REWRITE_ITEM(session, user, record, nullptr, options);
    if (appointments) REBUILD_DAY_BUSY_MAP(session, user, record.date);
    queue_deleted_for_sync(session, user, record);
    return true;
  }
  const UserSet guests = guests_of(session, record);
  CopyUpdate update;
  update.identity_offset = record.description_offset;
  UPDATE_GUEST_COPIES(session, record.owner, record, guests, update);
  if (appointments) {
    UserSet expanded{};
    for (int n : local_users_of(session, record.owner, guests)) TOGGLE_BIT(expanded.bits, n);
    REBUILD_GUEST_BUSY_MAPS(session, record.owner, record.date, expanded);
  }
  queue_deleted_for_sync(session, user, record);
  return true;
}

bool REMOVE_ITEM(Session& session, ItemRecord& record, const RemoveOptions& options) {
  if (!holiday_write_allowed(session)) return false;
  const int user = session.client.current_user;
  const bool own = record.owner == user;
  const bool notice = (record.flags & kItemNotice) != 0;
  const bool remote = (record.flags2 & kItem2Remote) != 0;
  const bool entry_form = (record.flags2 & kItem2EntryForm) != 0;
  const bool has_guests = (record.flags & kItemHasGuests) != 0;
  record.flags |= kItemDeleted;
  session.day_list.current.unlink(&record);

  const bool mails = (session.directory.settings.runtime_options & kOptionOwnEmailCopy) != 0;
  const bool withdraw =
      (record.remote_list_offset != 0 || has_guests || mails) && own && !notice && !remote && !entry_form;
  if (withdraw) {
    record.flags &= static_cast<std::uint16_t>(~kItemDeleted);
    record.former_owner = record.owner;
    const bool done_task = base_kind(session) == kTasks && (record.flags & kItemDone);
    const bool moved_day_mark = options.moving && (record.flags & kItemDayMark);
    const bool tells =
        !moved_day_mark && base_kind(session) != kENotes && !from_other_server(record) && options.tell_guests;
    if (tells && done_task && !options.moving && !options.changed && session.hooks.send_cancellation) {
      // A done task's local copies go without a notice, but guests elsewhere would keep theirs for ever.
      session.hooks.send_cancellation(session, record, cancellation_text(session, record, false));
    } else if (tells && !done_task) {
      const std::vector<std::uint8_t> text = cancellation_text(session, record, options.moving || options.changed);
      UserSet told = has_guests ? guests_of(session, record) : UserSet{};
      if (has_guests && options.deselected) {
        tell_deselected(session, record, *options.deselected);
        for (std::size_t i = 0; i < sizeof told.bits; ++i)
          told.bits[i] &= static_cast<std::uint8_t>(~options.deselected->bits[i]);
      }
      if (has_guests) send_local_cancellations(session, record, told, text);
      if (session.hooks.send_cancellation) session.hooks.send_cancellation(session, record, text);
    }
    if (from_other_server(record) && session.hooks.forward_to_mail_addresses)
      session.hooks.forward_to_mail_addresses(session, record, kForwardCancellation);
    record.flags |= kItemDeleted;
    if (options.moving) {
      description_to_edit_buffer(session, record);
      record.former_owner = 0;
    }
  } else {
    ItemUpdate update;
    update.operation = kAvailRemoved;
    APPEND_ITEM_UPDATE(session, record, update);
  }
  take_out_day_title(session, record, options.moving);
  DELETE_ITEM_FOR(session, user, record, withdraw ? 1 : 0);

  if (!options.moving) {
    // An owner's item whose guests keep their copies (an entry-form item) keeps the text they point at.
    const bool copies_remain = own && has_guests && !withdraw;
    if (own && !copies_remain && record.description_offset != 0) FREE_TEXT_AT(session, user, record.description_offset);
    if (!own && record.answers_or_note_offset != 0) FREE_TEXT(session, user, record, RecordText::kPersonalNote);
    // A guest's copy points at the owner's originator copy, in the owner's heap: nothing of his to free.
    if (own && record.originator_offset != 0) FREE_TEXT_AT(session, user, record.originator_offset);
  }
  if (base_kind(session) == kAppointments) SET_ACTIVITY_FLAGS(session, user, kBookChanged);
  MARK_OVERLAPS(session.day_list.current, session.client.item_kind);
  return true;
}

GuestSummary GET_GUEST_SUMMARY(Session& session, const UserSet& guests, const ItemRecord& record, bool per_guest) {
  GuestSummary s;
  bool resource_declined = false;
  bool owner_counted_apart = false;  // the owner is a guest whose copy is no unanswered FYI copy
  const int viewer = session.client.current_user;
  for (int guest : local_users_of(session, record.owner, guests)) {
    ++s.total;
    const FoundItem f = FIND_ITEM_IN_BOOK(session, guest, record);
    if (!f.found) {
      ++s.missing;
      continue;
    }
    const ItemRecord& c = f.record;
    const bool fyi_unanswered = !(c.flags & (kItemAccepted | kItemDeclined)) && (c.flags2 & kItem2Fyi);
    if (guest == record.owner && !fyi_unanswered) owner_counted_apart = true;
    if (c.flags & kItemAccepted) {
      ++s.accepted;
    } else if (c.flags & kItemDeclined) {
      ++s.declined;
      if (IS_RESOURCE(session, guest)) resource_declined = true;
    } else {
      ++s.unanswered;
      if (c.flags2 & kItem2Fyi) ++s.fyi_unanswered;
    }
    if (guest != record.owner && c.accepted_or_note_length != 0 &&
        (!(c.flags2 & kItem2Private) || viewer == record.owner || viewer == guest))
      s.notes_seen = true;
    if (f.overlap) {
      ++s.overlapping;
      s.conflict = true;
    }
  }
  if (per_guest) s.conflict = s.total > 0 && s.overlapping == s.total;
  const bool e_notes = base_kind(session) == kENotes;
  if (s.accepted == s.total) s.status = kAllAccepted;
  else if (resource_declined) s.status = kResourceDeclined;
  else if (s.declined > 0) s.status = kSomeDeclined;
  else if (!e_notes && s.missing > 0) s.status = kCopiesMissing;
  else if (e_notes && s.accepted + s.missing == s.total) s.status = kAllAccepted;
  else if (s.fyi_unanswered > 0 &&
           (s.fyi_unanswered == s.total || (owner_counted_apart && s.fyi_unanswered == s.total - 1)))
    s.status = kOnlyFyiUnanswered;
  else s.status = kPending;
  return s;
}

}  // namespace mrv
