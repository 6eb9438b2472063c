/*
 * Runs over whole books: purging, exchanging guests, dissolving groups, thinning duplicated day
 * marks and shifting days. All but the shift go through for_each_booked_day, which loads one day
 * at a time into the session's current day list and hands it to a visitor that removes or rewrites
 * records. Which book is read depends on the current user and item kind held in the session, so
 * the runs over several users set these for each step through KeptValue. Runs that rewrite records
 * work on a copy of the day's list, while those that remove them work on the live list and must
 * allow for it shrinking.
 */
#include "store/maintenance/book_runs.h"

#include <optional>
#include <string>
#include <vector>

#include "store/base/bitmap.h"
#include "store/base/guest_access.h"
#include "store/base/kept_value.h"
#include "store/base/texts.h"
#include "store/books/book_reader.h"
#include "store/books/book_writer.h"
#include "store/books/day_blocks.h"
#include "store/books/day_purge.h"
#include "store/books/day_queries.h"
#include "store/books/item_lookup.h"
#include "store/dates/dates.h"
#include "store/items/remove_item.h"
#include "store/users/groups.h"
#include "store/users/name_table.h"

namespace mrv {

namespace {

// Calls `visit` with the day list of every booked day of the user's book from `first` to the day before `end`,
// each day read alone as the current day list.
template <typename F>
void for_each_booked_day(Session& session, int user, const DosDate& first, const DosDate& end, F&& visit) {
  DosDate walk = first;
  while (COMPARE_DATES(walk, CompareMode::kBefore, end)) {
    // The search starts at walk itself, so a booked first day is included; with no further booked
    // day before the end the run is over.
    const std::optional<DosDate> day = FIND_NEXT_BOOKED_DAY(session, user, walk, end);
    if (!day) return;
    // The list is emptied and switched to single-day loading before each read, so that a visitor
    // sees the records of this day alone.
    session.day_list.current.reset();
    session.day_list.single_day_load = true;
    READ_DAY(session, *day);
    visit(*day, session.day_list.current);
    walk = *day;
    ADD_DAYS(walk, 1);  // its answer tells a step into a new year, which is no end
  }
}

// The records of a day list, copied out, so that removing them does not disturb the walk.
std::vector<ItemRecord> records_of(DayList& list) {
  std::vector<ItemRecord> records;
  list.for_each([&](const ItemRecord& r) { records.push_back(r); });
  return records;
}

// TOGGLE_BIT flips a bit, so put_in and take_out test it first; without the test, adding a guest
// who is already in the set would remove him.
bool in_set(const UserSet& set, int n) { return TEST_BIT(set.bits, n) != 0; }
void put_in(UserSet& set, int n) {
  if (!in_set(set, n)) TOGGLE_BIT(set.bits, n);
}
void take_out(UserSet& set, int n) {
  if (in_set(set, n)) TOGGLE_BIT(set.bits, n);
}

// All three marks must be set on a live record; an ordinary appointment or a mark without the
// private flag is left alone.
bool is_system_duplicate(const ItemRecord& r) {
  return !r.is_deleted() && (r.flags & kItemDayMark) && (r.flags & kItemSystemWide) && (r.flags2 & kItem2Private);
}

}  // namespace

// The loop always takes the head of the list and runs at most as often as the day had records at
// the start, so it ends even if the list does not shrink.
void PURGE_USER_ITEMS(Session& session, int user, const DosDate& first, const DosDate& end, bool release_days) {
  const KeptValue<int> as_user(session.client.current_user, user);
  for_each_booked_day(session, user, first, end, [&](const DosDate& day, DayList& list) {
    // Each removal takes its record out of the list; a refused one ends the day's removals.
    for (int left = list.size(); left > 0 && !list.empty(); --left) {
      ItemRecord& head = list[0];
      if (!REMOVE_ITEM(session, head)) break;
      // When the removed record is still at the head, it is unlinked here; otherwise the next turn
      // would try to remove the same record again.
      if (!list.empty() && &list[0] == &head) list.unlink(&head);
    }
    if (release_days) FREE_DAY(session, user, day);
  });
}

// The record passed in may be a guest's copy, so the owner's own record is looked up first and
// only that one is rewritten. False comes back when it is not found, its guests cannot be read or
// the user is not among them, and the editor's item is then untouched. On a rewrite the session's
// edit item is overwritten.
bool REMOVE_GUEST_FROM_ITEM(Session& session, const ItemRecord& record, int user, int replacement) {
  const FoundItem owners = FIND_ITEM_IN_BOOK(session, record.owner, record);
  if (!owners.found) return false;
  const std::optional<UserSet> guests = READ_ITEM_GUESTS(session, owners.record);
  if (!guests || !in_set(*guests, user)) return false;
  EditBuffer& edit = session.edit;
  edit.item.record = owners.record;
  edit.item.guests = *guests;
  take_out(edit.item.guests, user);
  // A replacement who is already a guest simply stays one, so the set never holds him twice and
  // may end up one guest smaller.
  if (replacement != 0) put_in(edit.item.guests, replacement);
  RewriteOptions options;
  options.identity_offset = owners.record.description_offset;
  return REWRITE_ITEM(session, record.owner, edit.item.record, &edit.item.guests, options);
}

namespace {

int replace_guest_in_book(Session& session, int user, int old_user, int new_user, const DosDate& first,
                          const DosDate& last) {
  int changed = 0;
  for_each_booked_day(session, user, first, last, [&](const DosDate&, DayList& list) {
    // Items that the old user owns are skipped, so he is never taken out of his own. The same item
    // can be met again through another user's copy; once the owner's record has lost the old
    // user's bit, that visit answers false and is not counted.
    for (const ItemRecord& r : records_of(list))
      if (r.owner != old_user && REMOVE_GUEST_FROM_ITEM(session, r, old_user, new_user)) ++changed;
  });
  return changed;
}

}  // namespace

int REPLACE_GUEST_IN_ITEMS(Session& session, int old_user, int new_user, const DosDate& first, const DosDate& last) {
  const std::string warning = std::string(text_by_number(315)) + std::to_string(old_user) +
                              std::string(text_by_number(316)) + std::to_string(new_user);
  // Any answer but F3 returns before a single day is read.
  if (session.ui.show_message(warning, text_by_number(317), MessageKind::kQuestion) != kConfirmKey) return 0;
  return replace_guest_in_book(session, session.client.current_user, old_user, new_user, first, last);
}

int REPLACE_GUEST_IN_ALL_BOOKS(Session& session, int old_user, int new_user) {
  const DosDate end = GET_RANGE_END(session.range);
  int changed = 0;
  for (int user = 1; user <= kLastUserNumber; ++user) {
    if (!IS_NUMBER_IN_USE(session, user)) continue;
    const KeptValue<int> as_user(session.client.current_user, user);
    // The item kind selects which of the user's books the walk reads, so each user is walked three
    // times.
    for (const int kind : {kAppointments, kTasks, kENotes}) {
      const KeptValue<int> in_kind(session.client.item_kind, kind);
      changed += replace_guest_in_book(session, user, old_user, new_user, session.range.start, end);
    }
  }
  return changed;
}

int DISSOLVE_GROUP_IN_ITEMS(Session& session, int group, const DosDate& first, const DosDate& last) {
  if (refused_to_guest(session)) return 0;
  const int user = session.client.current_user;
  const std::uint16_t group_flags = session.directory.groups.entries.at(group - kFirstGroupNumber).flags;
  // A resource group without the pool flag is only taken out; groups of people and resource pools
  // are replaced by their members.
  const bool only_taken_out = (group_flags & kGroupResources) && !(group_flags & kGroupPoolToggle);
  int changed = 0;
  for_each_booked_day(session, user, first, last, [&](const DosDate&, DayList& list) {
    for (const ItemRecord& r : records_of(list)) {
      // Copies of other people's items are passed over; those items change when their owner is the
      // current user.
      if (r.owner != user) continue;
      // The stored set, not the editor's: the walk's day lists are not the one the editor points into.
      GuestReadOptions raw;
      raw.raw = true;
      std::optional<UserSet> guests = READ_ITEM_GUESTS(session, r, raw);
      if (!guests || !in_set(*guests, group)) continue;
      // The group's own bit goes first, then the members are merged in with OR, so a member who
      // was already invited stays invited once: owner, Cid and a group of Ann and Bob become
      // owner, Ann, Bob and Cid.
      take_out(*guests, group);
      if (!only_taken_out) {
        UserSet members{};
        READ_GROUP_MEMBERS(session, user, group, members);
        for (std::size_t i = 0; i < sizeof members.bits; ++i) guests->bits[i] |= members.bits[i];
      }
      ItemSlot& previous = session.edit.previous;
      previous.record = r;
      previous.guests = *guests;
      RewriteOptions options;
      options.identity_offset = r.description_offset;
      if (REWRITE_ITEM(session, user, previous.record, &previous.guests, options)) ++changed;
    }
  });
  return changed;
}

int REMOVE_GROUP_FROM_BOOKS(Session& session, int owner, int group) {
  if (refused_to_guest(session)) return 0;
  const DosDate first = session.range.start, end = GET_RANGE_END(session.range);
  const bool system_wide = (GET_GROUP_KIND(group) & kGroupSystemWide) != 0;
  // Every user's items that invite it lose it before its number is free for the next group.
  for (int user = 1; user <= kLastUserNumber; ++user) {
    // A system-wide group can be invited by anyone, so every number in use is visited; for any
    // other group only the owner's books are.
    if (system_wide ? !IS_NUMBER_IN_USE(session, user) : user != owner) continue;
    const KeptValue<int> as_user(session.client.current_user, user);
    for (const int kind : {kAppointments, kTasks, kENotes}) {
      const KeptValue<int> in_kind(session.client.item_kind, kind);
      DISSOLVE_GROUP_IN_ITEMS(session, group, first, end);
    }
  }
  // The group is removed last, because dissolving it still needs its flags and its member list.
  REMOVE_GROUP(session, owner, group);
  session.directory.name_list_stale = true;
  return group;
}

int REMOVE_DUPLICATE_SYSTEM_ITEMS(Session& session, int batch_mode) {
  const DosDate end = GET_RANGE_END(session.range);
  int removed = 0;
  for (int user = 1; user <= kLastUserNumber; ++user) {
    if (!IS_NUMBER_IN_USE(session, user)) continue;
    const KeptValue<int> as_user(session.client.current_user, user);
    for_each_booked_day(session, user, session.range.start, end, [&](const DosDate&, DayList& list) {
      // Declared inside the visitor, so each day keeps a first mark of its own.
      bool first_kept = false;
      for (int position = 0; position < list.size();) {
        ItemRecord& r = list[position];
        if (!is_system_duplicate(r)) {
          ++position;
          continue;
        }
        if (batch_mode == kKeepFirstDuplicate && !first_kept) {
          first_kept = true;
          ++position;
          continue;
        }
        const int before = list.size();
        // A refused removal ends this day only; the walk goes on with the next booked day.
        if (!REMOVE_ITEM(session, r)) return;
        ++removed;
        // After a removal the next record has moved into this position, so the position advances
        // only if the list kept its size. With three marks and mode 514, position 0 is kept and
        // position 1 is removed twice.
        if (list.size() == before) ++position;
      }
    });
  }
  return removed;
}

SkewResult SKEW_USER_DATES(Session& session, int user, const DosDate& date, int days, int kinds) {
  if (!IS_NUMBER_IN_USE(session, user)) return SkewResult::kNotInUse;
  if (IS_INACTIVE_USER(session, user)) return SkewResult::kInactive;
  if (kinds == 0) kinds = 1;
  struct Kind {
    int bit;
    int item_kind;
  };
  // The bits can be combined: 5 moves the appointments and the e-notes and leaves the item kind at
  // e-notes.
  for (const Kind& k : {Kind{1, kAppointments}, Kind{2, kTasks}, Kind{4, kENotes}}) {
    if (!(kinds & k.bit)) continue;
    session.client.item_kind = k.item_kind;
    SHIFT_DAY_INDEX(session, user, date, days);
  }
  return SkewResult::kMoved;
}

void install_book_run_hooks(EngineHooks& hooks) {
  hooks.purge_user_items = [](Session& session, int user, const DosDate& first) {
    PURGE_USER_ITEMS(session, user, first, GET_RANGE_END(session.range), true);
  };
}

}  // namespace mrv
