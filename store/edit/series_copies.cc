#include "store/edit/series_copies.h"

#include <optional>
#include <vector>

#include "store/base/kept_value.h"
#include "store/base/store_ui.h"
#include "store/base/texts.h"
#include "store/books/book_file.h"
#include "store/books/book_reader.h"
#include "store/books/day_index.h"
#include "store/books/day_queries.h"
#include "store/books/item_lookup.h"
#include "store/books/text_heap.h"
#include "store/dates/dates.h"
#include "store/edit/replace_item.h"
#include "store/items/add_item.h"
#include "store/items/next_day_copy.h"
#include "store/answers/decline_before_delete.h"
#include "store/items/remove_item.h"
#include "store/items/repeat_copies.h"
#include "store/items/save_item.h"
#include "store/schedule/conflicts.h"
#include "store/schedule/guest_sets.h"
#include "store/base/bitmap.h"
#include "store/users/manager_mode.h"

namespace mrv {

namespace {

constexpr int kAffectRepeatedCopies = 277;

int base_kind(const Session& session) { return session.client.item_kind & ~kNewItemsBit; }

bool same_item(const ItemRecord& a, const ItemRecord& b) {
  return a.owner == b.owner && a.description_offset == b.description_offset && a.date == b.date;
}

bool affect_repeated_copies(Session& session) {
  return session.ui.show_message(text_by_number(kAffectRepeatedCopies), {}, MessageKind::kQuestion) == kKeyOk;
}

// Declines where a guest's answer is due, then deletes. The record of the open day list is taken when the copy
// is the one it holds, so the list loses it too.
void decline_and_delete(Session& session, ItemRecord& item, ItemRecord& copy) {
  ItemRecord& target = same_item(item, copy) ? item : copy;
  DECLINE_BEFORE_DELETE(session, target);
  REMOVE_ITEM(session, target);
}

// The people on the copy as stored that the edited guests no longer hold (the owner never).
UserSet removed_guests(Session& session, const ItemRecord& copy, const UserSet& guests) {
  UserSet removed{};
  if (!(copy.flags & kItemHasGuests)) return removed;
  const std::optional<UserSet> stored = READ_ITEM_GUESTS(session, copy);
  if (!stored) return removed;
  UserSet before = EXPAND_GROUPS(session, copy.owner, *stored);
  UserSet after = EXPAND_GROUPS(session, copy.owner, guests);
  for (int n = 1; n <= kLastUserNumber; ++n)
    if (n != copy.owner && TEST_BIT(before.bits, n) && !TEST_BIT(after.bits, n)) TOGGLE_BIT(removed.bits, n);
  return removed;
}

// One later copy replaced by the edited version at its date. The new version's conflict test comes first, with
// the copy's identity, so the copy itself is no conflict; refused, the copy stays as it was. The copy's own
// place on its day makes the room for its new version.
void replace_copy(Session& session, const ItemRecord& edited, const UserSet& guests, const UserSet& info,
                  const ItemRecord& found) {
  EditBuffer& e = session.edit;
  ItemRecord& rec = e.item.record;
  rec = edited;
  rec.date = found.date;
  rec.second_date = edited.second_date == edited.date ? found.date : found.second_date;
  rec.first_date = found.first_date;
  rec.serial = found.serial;
  rec.description_offset = found.description_offset;
  rec.flags2 = static_cast<std::uint16_t>((edited.flags2 & ~kItem2LastOfSeries) | (found.flags2 & kItem2LastOfSeries));
  e.item.guests = guests;
  e.info_guests = info;
  ConflictOptions conflicts;
  conflicts.force = true;
  if (base_kind(session) == kAppointments && !session.client.holiday_mode &&
      CHECK_CONFLICTS(session, rec, conflicts) != kConflictGoOn)
    return;
  ItemRecord old = found;
  RemoveOptions removal;
  removal.changed = true;
  // The DOS client tells the guests the change took off that they are off this copy too.
  UserSet removed{};
  if (session.flavour == ClientFlavour::kDos) {
    removed = removed_guests(session, found, guests);
    removal.deselected = &removed;
  }
  if (!REMOVE_ITEM(session, old, removal)) return;
  SAVE_REPEAT_COPY(session, (found.flags2 & kItem2LastOfSeries) != 0, true);
}

}  // namespace

bool FIND_ITEM_BY_SERIAL(Session& session, const DosDate& from, const DosDate& to, ItemRecord& pattern) {
  if (pattern.flags2 & kItem2LastOfSeries) return false;
  if (pattern.serial.get() == 0 || !(pattern.flags2 & (kItem2Series | kItem2RepeatCopy))) return false;
  KeptValue<int> whole(session.client.item_kind, session.client.item_kind & ~kNewItemsBit);
  BookFile book(session, session.client.current_user, session.client.item_kind, OpenOptions{.may_be_missing = true});
  if (!book) return false;
  DosDate day = from;
  for (int guard = 0; guard < 1024 && !COMPARE_DATES(day, CompareMode::kAfter, to); ++guard, ADD_DAYS(day, 1)) {
    if (auto copy = FIND_DAY_COPY(book, day, pattern.owner, pattern.serial.get())) {
      pattern = *copy;
      return true;
    }
  }
  return false;
}

int for_each_series_copy(Session& session, ItemRecord pattern, DosDate from,
                         const std::function<void(ItemRecord& copy)>& visit) {
  const DosDate end = GET_RANGE_END(session.range);
  int copies = 0;
  while (COMPARE_DATES(from, CompareMode::kBefore, end) && FIND_ITEM_BY_SERIAL(session, from, end, pattern)) {
    ++copies;
    visit(pattern);
    from = pattern.date;
    ADD_DAYS(from, 1);
  }
  return copies;
}

void DELETE_REPEATED_COPIES(Session& session, ItemRecord& item) {
  const bool ask = item.originator_offset.get() == 0 && !(item.flags2 & kItem2LastOfSeries);
  if (!ask || !affect_repeated_copies(session)) {
    WaitCursor wait(session.ui);
    decline_and_delete(session, item, item);
    session.day_list.stale = true;
    return;
  }
  WaitCursor wait(session.ui);
  const int copies = for_each_series_copy(session, item, item.date, [&](ItemRecord& found) {
    ItemRecord copy = found;
    decline_and_delete(session, item, copy);
  });
  if (copies == 0) decline_and_delete(session, item, item);
  session.day_list.stale = true;
}

bool APPLY_TO_REPEATED_COPIES(Session& session, const ItemRecord& pattern, bool remove_previous,
                              std::optional<bool> all) {
  EditBuffer& e = session.edit;
  const bool yes = all ? *all : affect_repeated_copies(session);
  const bool saved = remove_previous ? REPLACE_CHANGED_ITEM(session) == ReplaceResult::kReplaced
                                     : static_cast<bool>(SAVE_ITEM(session));
  if (!saved) return false;
  if (!yes) return true;

  WaitCursor wait(session.ui);
  const ItemRecord edited = e.item.record;
  const UserSet guests = e.item.guests;
  const UserSet info = e.info_guests;
  ItemRecord* const current = e.current_item;
  const DosDate from = pattern.date.month == 0 ? session.clock.now().date : pattern.date;
  for_each_series_copy(session, pattern, from, [&](const ItemRecord& found) {
    if (!same_item(found, edited)) replace_copy(session, edited, guests, info, found);  // not the copy just saved
  });
  e.item.record = edited;
  e.item.guests = guests;
  e.info_guests = info;
  e.loaded_guests = guests;
  e.current_item = current;
  session.day_list.stale = true;
  return true;
}

}  // namespace mrv
