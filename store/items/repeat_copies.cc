/*
 * Turns a saved first item into a series. CREATE_REPEATS works out all the dates, marks the stored
 * first item through REWRITE_SERIES_MARKS, then puts one date after another into the edit buffer's
 * record and has SAVE_REPEAT_COPY store it. Data passes between these steps in session.edit and
 * the client's selected date, which the saving changes, so each pass starts again from a copy of
 * the first item. The first item must be stored beforehand, because its marks are rewritten in the
 * books.
 */
#include "store/items/repeat_copies.h"

#include "store/schedule/avail_update.h"
#include "store/base/bitmap.h"
#include "store/books/book_writer.h"
#include "store/items/add_item.h"
#include "store/items/guest_copies.h"
#include "store/items/save_item.h"
#include "store/schedule/conflicts.h"
#include "store/schedule/guest_sets.h"
#include "store/books/item_lookup.h"
#include "store/users/manager_mode.h"
#include "store/items/repeat_rule.h"
#include "store/base/text_format.h"
#include "store/base/texts.h"

namespace mrv {

namespace {

constexpr int kLastGroupNumber = 1360;

// The bit is toggled only when it is clear, so adding a number twice leaves it set. Numbers
// outside 1 to kLastUserNumber are ignored.
void add_to(UserSet& set, int n) {
  if (n >= 1 && n <= kLastUserNumber && !TEST_BIT(set.bits, n)) TOGGLE_BIT(set.bits, n);
}

// The scan runs past the users to the group numbers, so a set holding one group and no single
// guest still counts as having others. A set with the owner alone gives false.
bool holds_others(const UserSet& set, int owner) {
  for (int n = 1; n <= kLastGroupNumber; ++n)
    if (n != owner && TEST_BIT(set.bits, n)) return true;
  return false;
}

// The FYI guests of the series: those whose copy of the first item is an FYI copy, the owner's own included.
void prepare_fyi_guests(Session& session) {
  EditBuffer& e = session.edit;
  const ItemRecord& first = e.item.record;
  const int user = session.client.current_user;
  CLEAR_USER_SET(e.info_guests);
  CLEAR_USER_SET(e.loaded_info_guests);
  if ((first.flags & kItemHasGuests) && (first.flags2 & kItem2HasFyiGuests)) {
    UserSet fyi = FILTER_GUESTS_BY_COPY(session, first, e.item.guests);
    // The user's own bit stays only if the copy in his own book is an FYI copy.
    if (!(FIND_ITEM_IN_BOOK(session, user, first).record.flags2 & kItem2Fyi) && TEST_BIT(fyi.bits, user))
      TOGGLE_BIT(fyi.bits, user);
    e.info_guests = EXPAND_GROUPS(session, user, fyi);
    e.loaded_info_guests = e.info_guests;
  }
  // This also covers an item without guests, whose sets were just left empty.
  if (first.flags2 & kItem2Fyi) add_to(e.info_guests, user);
}

}  // namespace

bool SAVE_REPEAT_COPY(Session& session, bool last_copy, bool conflicts_tested) {
  if (!holiday_write_allowed(session)) return false;
  EditBuffer& e = session.edit;
  ItemRecord& rec = e.item.record;
  const int user = session.client.current_user;
  const DosDate selected = session.client.selected_date;
  // A set with nobody but the user makes a plain item: the flag goes, and below the set shrinks to
  // the user himself.
  if (!holds_others(e.item.guests, user)) rec.flags &= static_cast<std::uint16_t>(~kItemHasGuests);
  const bool has_guests = (rec.flags & kItemHasGuests) != 0;
  if (has_guests) {
    // The previous sets equal the new ones, so the update record written for this copy shows no
    // guest joining or leaving.
    e.loaded_guests = e.item.guests;
    e.loaded_info_guests = e.info_guests;
  } else {
    CLEAR_USER_SET(e.item.guests);
    CLEAR_USER_SET(e.loaded_guests);
    CLEAR_USER_SET(e.info_guests);
    if (rec.flags2 & kItem2Fyi) add_to(e.info_guests, user);
    CLEAR_USER_SET(e.loaded_info_guests);
    add_to(e.item.guests, user);
  }
  bool saved = false;
  const bool appointments = (session.client.item_kind & ~kNewItemsBit) == kAppointments;
  ConflictOptions conflicts;
  conflicts.is_new = true;
  // The test runs only for appointments, outside holiday mode, and when the caller has not done
  // it. Nothing is written before it, so a refused copy leaves no trace in the books.
  if (!appointments || session.client.holiday_mode || conflicts_tested ||
      CHECK_CONFLICTS(session, rec, conflicts) == kConflictGoOn) {
    if (e.repeat.kind.get() != kRepeatNone) {
      rec.flags2 |= kItem2RepeatCopy;
      if (last_copy) rec.flags2 |= kItem2Series | kItem2LastOfSeries;
    }
    NewItem n = new_item_from(rec);
    n.guests = has_guests ? &e.item.guests : nullptr;
    n.fyi = &e.info_guests;
    n.description = e.description;
    n.moved = rec.moved;
    const AddResult added = ADD_ITEM_TO_BOOK(session, n);
    saved = added.status == AddStatus::kAdded;
    if (saved) {
      // The buffer's record takes the place of the stored copy, so later calls can find it by
      // these values.
      rec.description_offset = added.description_offset;
      rec.day_sequence = added.record.day_sequence;
      // Each copy gets a remote-guest list of its own, from the open remote-guest index.
      if (session.hooks.store_remote_guest_list) {
        // The hook gets a copy of its own, so the update and the queueing below still use the
        // record as it was added.
        ItemRecord copy = added.record;
        session.hooks.store_remote_guest_list(session, copy, false);
      }
      ItemUpdate update;
      update.operation = kAvailNew;
      if (has_guests) {
        update.previous_guests = &e.loaded_guests;
        update.new_guests = &e.item.guests;
        update.previous_fyi = &e.loaded_info_guests;
        update.new_fyi = &e.info_guests;
      }
      APPEND_ITEM_UPDATE(session, added.record, update);
      add_to(e.item.guests, user);
      queue_sync_for_guests(session, e.item.guests, added.record);
      if (session.hooks.send_item_over_wan) session.hooks.send_item_over_wan(session, added.record, e.item.guests, nullptr);
    } else if (added.status == AddStatus::kDayFull) {
      session.ui.show_message(text_by_number(517), {}, MessageKind::kError);
    }
  }
  add_to(e.item.guests, user);
  if (rec.flags2 & kItem2Fyi) add_to(e.info_guests, user);
  session.client.selected_date = selected;
  return saved;
}

void REWRITE_SERIES_MARKS(Session& session) {
  EditBuffer& e = session.edit;
  ItemRecord& rec = e.item.record;
  const int user = session.client.current_user;
  if (rec.flags & kItemHasGuests) {
    CopyUpdate marked;
    marked.identity_offset = rec.description_offset;
    UPDATE_GUEST_COPIES(session, user, rec, e.item.guests, marked);
  } else {
    RewriteOptions first;
    first.identity_offset = rec.description_offset;
    first.merge_second_flags = false;
    REWRITE_ITEM(session, user, rec, nullptr, first);
  }
}

bool CREATE_REPEATS(Session& session) {
  if (!holiday_write_allowed(session)) return false;
  EditBuffer& e = session.edit;
  const RepeatRule rule = e.repeat;
  if (!has_date_rule(rule.kind.get())) {
    session.ui.beep();
    return true;
  }
  if (!is_sound_repeat_rule(rule)) {
    session.ui.beep();
    return false;
  }
  ItemRecord& rec = e.item.record;
  const int user = session.client.current_user;
  // The dates first, so the last real occurrence is known before anything is written.
  const bool dos = session.flavour == ClientFlavour::kDos;
  const RepeatDates dates = expand_repeat_dates(rule, rec.date, session.range, session.flavour);
  // The serial is drawn before first_item is taken, so every copy inherits the same one. A serial
  // the item already has is kept.
  if (rec.serial.get() == 0) rec.serial = NEXT_ITEM_SERIAL(session, user);
  rec.flags2 |= kItem2Series;
  // The guests' copies of the first item carry the series mark too, as every later copy does.
  REWRITE_SERIES_MARKS(session);
  prepare_fyi_guests(session);

  const DosDate selected = session.client.selected_date;
  const DosDate item_date = rec.date;
  // SAVE_REPEAT_COPY changes flags, offset and day sequence in rec. Without this snapshot a later
  // copy would start from the one before it.
  const ItemRecord first_item = rec;
  bool result = true;
  for (std::size_t i = 0; i < dates.dates.size(); ++i) {
    rec = first_item;
    rec.date = dates.dates[i];
    session.client.selected_date = dates.dates[i];
    // With three dates the last-copy argument is true at i = 2. The save runs for both clients;
    // only the reaction to a failure differs.
    if (!SAVE_REPEAT_COPY(session, i + 1 == dates.dates.size()) && !dos) {
      // The copies saved so far stay, and the record and selected date remain at the occurrence
      // that failed.
      result = false;
      break;
    }
  }
  if (result) {
    if (dates.beyond_range && !dos)
      session.ui.show_message(text_by_number(156), FORMAT_DATE_TEXT(session.intl, *dates.beyond_range),
                              MessageKind::kError);
    session.client.selected_date = selected;
    rec = first_item;
    rec.date = item_date;
  }
  CLEAR_USER_SET(e.info_guests);
  return result;
}

}  // namespace mrv
