/*
 * Finds out whether an item's time collides with what its guests already have, and asks the user
 * what to do about it. CHECK_CONFLICTS builds the set of numbers to test, then asks
 * CHECK_GUEST_AVAILABILITY again and again for the next busy one, until none is left or an answer
 * stops the save. One FreeCache serves both passes, so repeated questions about a user reuse its
 * answers. If the local guests pass, CHECK_REMOTE_CONFLICTS walks the remote guest keys and tests
 * the published busy maps instead of the books.
 */
#include "store/schedule/conflicts.h"

#include "store/users/accounts.h"
#include "store/schedule/avail_remote.h"
#include "store/base/bitmap.h"
#include "store/books/busy_slots.h"
#include "store/dates/dates.h"
#include "store/directory/dir_keys.h"
#include "store/schedule/guest_sets.h"
#include "store/users/name_table.h"
#include "store/books/overlaps.h"
#include "store/schedule/pools.h"
#include "store/base/texts.h"
#include "store/users/namestr_file.h"

namespace mrv {

namespace {

constexpr std::uint16_t kRemoteKeySkipped = kKeyTakenOut | kKeyInformationOnly;
constexpr int kRemoteConflictText = 160, kGuestConflictText = 493, kResourceConflictText = 494;
constexpr int kLastPoolNumber = 1345;

// True when the number's kind matches the pass, so a number falls in exactly one of the two
// passes.
bool in_pass(Session& session, int number, GuestPass pass) {
  return IS_RESOURCE(session, number) == (pass == GuestPass::kResources);
}

// The bit is tested first because a toggle would put an absent number in.
void take_out(UserSet& set, int number) {
  if (TEST_BIT(set.bits, number)) TOGGLE_BIT(set.bits, number);
}

// The days of the item: a day mark to its second date.
template <typename F>
bool each_day(const ItemRecord& item, F&& visit) {
  // The visitor returns false to stop, and that false is handed on. The first day is visited even
  // if the second date lies before it; a mark from the 3rd to the 5th gives three visits. The
  // guard ends the walk after 1024 days.
  DosDate day = item.date;
  const DosDate last = (item.flags & kItemDayMark) ? item.second_date : item.date;
  for (int guard = 0; guard < 1024; ++guard, ADD_DAYS(day, 1)) {
    if (!visit(day)) return false;
    if (!COMPARE_DATES(day, CompareMode::kBefore, last)) break;
  }
  return true;
}

bool remote_guest_busy(Session& session, std::uint32_t id, const DirGuest& guest, const ItemRecord& item,
                       bool is_new) {
  ItemRecord whole = item;
  // A day mark takes the whole day whatever its start says, so it is tested from 0:00 over all
  // slots.
  if (whole.flags & kItemDayMark) {
    whole.start_hour = whole.start_minute = 0;
    whole.duration = kSlotsPerDay;
  }
  const SlotRun run = item_slot_run(whole, false);
  // The visitor answers "free on this day", so the negation makes the guest busy as soon as one
  // day fails.
  return !each_day(whole, [&](const DosDate& day) {
    SlotMap map = BUILD_REMOTE_BUSY_MAP(session, id, day, day).front();
    if (TEST_SLOTS_FREE(map.bits, run.first, run.count)) return true;
    if (is_new) return false;
    // On a change, the guest's map may be busy only with the item's earlier time, so those slots
    // are cleared and the run is tested again. Moving 10:00-11:00 to 10:30-11:30 clears slots 40
    // to 43; of the new run 42 to 45, only 44 and 45 can still be busy.
    const ItemRecord& previous = session.edit.previous.record;
    const SlotRun before = item_slot_run(previous, false);
    CLEAR_SLOTS(map.bits, before.first, before.count);
    if (!TEST_SLOTS_FREE(map.bits, run.first, run.count)) return false;
    // For a resource the cleared map settles it. For a person the clearing may also have hidden
    // another item in the same slots, so the published items are looked through one by one.
    if (guest.flags & kDirResource) return true;
    DayList published;
    LOAD_REMOTE_ITEMS(session, id, day, 0, kMaxDayItems, published);
    ItemRecord on_day = whole;
    on_day.date = day;
    for (int i = 0; i < published.size(); ++i) {
      const ItemRecord& p = published[i];
      // The edited item is recognised among the published ones by its earlier start and duration,
      // and does not count against itself.
      const bool this_one = p.start_hour == previous.start_hour && p.start_minute == previous.start_minute &&
                            p.duration == previous.duration;
      if (!this_one && ITEMS_OVERLAP(p, on_day)) return false;
    }
    return true;
  });
}

// The warning naming a busy remote guest, in the client's own words.
int warn_remote_guest(Session& session, const DirGuest& guest) {
  const bool resource = (guest.flags & kDirResource) != 0;
  // The DOS client has separate texts for resources and people, while the other client uses one
  // text for both.
  if (session.flavour == ClientFlavour::kDos)
    return session.ui.show_message(text_by_number(resource ? kResourceConflictText : kGuestConflictText),
                                   " " + guest.name, MessageKind::kQuestion);
  return session.ui.show_message(text_by_number(kRemoteConflictText), guest.name, MessageKind::kQuestion);
}

}  // namespace

int CHECK_GUEST_AVAILABILITY(Session& session, const ItemRecord& item, const UserSet& guests, const UserSet* ignored,
                             const AvailabilityOptions& options) {
  if (item.mark_kind & kMarkSpecialDay) return 0;
  // Used only when the caller passes no cache; its answers then last for this one call.
  FreeCache own(session, item);
  FreeCache& cache = options.cache ? *options.cache : own;
  // Pools are replaced in a copy. The caller's set keeps its pool numbers, so a later call chooses
  // members afresh.
  UserSet set = guests;
  REPLACE_POOLS_BY_MEMBERS(session, session.client.current_user, item, set, &cache);
  // A pool number still set after the replacement found no free member. Pools are looked at before
  // users, so such a pool is reported ahead of a busy user with a lower number.
  for (int pool = kFirstGroupNumber; pool <= kLastPoolNumber; ++pool)
    if (TEST_BIT(set.bits, pool) && is_pool_group(session, pool) && in_pass(session, pool, options.pass)) return pool;
  const UserSet expanded = EXPAND_GROUPS(session, session.client.current_user, set);
  for (int user = 1; user <= kLastUserNumber; ++user) {
    if (!TEST_BIT(expanded.bits, user) || !IS_NUMBER_IN_USE(session, user)) continue;
    if (user == item.owner && (item.flags2 & kItem2Fyi)) continue;
    if (ignored && TEST_BIT(ignored->bits, user)) continue;
    if (!in_pass(session, user, options.pass)) continue;
    if (!cache.is_free(user)) return user;
  }
  return 0;
}

int CHECK_CONFLICTS(Session& session, const ItemRecord& item, const ConflictOptions& options) {
  const int kind = session.client.item_kind & ~kNewItemsBit;
  if (session.client.holiday_mode || kind == kTasks || kind == kENotes) return kConflictGoOn;
  if (!options.is_new && !options.force) return kConflictGoOn;
  const int me = session.client.current_user;
  UserSet tested = session.edit.item.guests;
  if (me >= 1 && me <= kLastUserNumber && !TEST_BIT(tested.bits, me)) TOGGLE_BIT(tested.bits, me);
  // This runs after the current user is added and before groups are expanded: he drops out too if
  // he is an FYI guest, and a group number marked FYI goes before its members could come in.
  for (std::size_t i = 0; i < sizeof tested.bits; ++i)
    tested.bits[i] &= static_cast<std::uint8_t>(~session.edit.info_guests.bits[i]);
  tested = EXPAND_GROUPS(session, me, tested);
  // Groups go now that their members are in, but pools stay: each stands for a member still to be chosen.
  for (int number = kFirstGroupNumber; number < static_cast<int>(sizeof tested.bits * 8); ++number)
    if (TEST_BIT(tested.bits, number) && !is_pool_group(session, number)) TOGGLE_BIT(tested.bits, number);

  FreeTestOptions free_options;
  if (!IS_RESOURCE(session, me)) free_options.without_nonwork_for = me;
  // The cache is made with these options and shared by both passes; the one
  // CHECK_GUEST_AVAILABILITY makes for itself would not have them.
  FreeCache cache(session, item, free_options);
  const DosDate selected = session.client.selected_date;
  const bool people_untested = (session.directory.settings.options_a & kOptionPeopleNotTested) != 0;
  int result = kConflictGoOn;
  for (GuestPass pass : {GuestPass::kResources, GuestPass::kPeople}) {
    if (pass == GuestPass::kPeople && people_untested) break;
    // One busy number is handled per turn: it is taken out of the tested set, so the next call
    // finds the one after it, or the result is set and the loop ends.
    while (result == kConflictGoOn) {
      const int busy = CHECK_GUEST_AVAILABILITY(session, item, tested, nullptr, {pass, &cache});
      if (busy == 0) break;
      const bool person = !IS_RESOURCE(session, busy);
      // On a change, a guest who is busy with nothing but this item is taken out without a
      // warning.
      if ((person && people_untested) || (!options.is_new && CHECK_ITEM_ALONE(session, busy, item))) {
        take_out(tested, busy);
        continue;
      }
      // The selected day is the item's while the warning is up, and is put back after the passes
      // whatever the answer.
      session.client.selected_date = item.date;
      const int key = SHOW_CONFLICT_WARNING(session, busy);
      // No has its own result for the caller. Enter lets a person pass, and also a pool of people,
      // since that is not a resource either.
      if (key == kKeyNo) result = kConflictNoKey;
      else if (person && key == kKeyOk) take_out(tested, busy);
      else result = kConflictCancelled;
      if (result != kConflictGoOn && options.stopped_by) *options.stopped_by = pass;
    }
    if (result != kConflictGoOn) break;
  }
  session.client.selected_date = selected;
  const bool has_remote = item.remote_list_offset != 0 || session.group_files.guest_index_exists;
  if (result == kConflictGoOn && has_remote && CHECK_REMOTE_CONFLICTS(session, item, {.is_new = options.is_new})) {
    result = kConflictCancelled;
    if (options.stopped_by) *options.stopped_by = GuestPass::kPeople;
  }
  return result;
}

int CHECK_REMOTE_CONFLICTS(Session& session, const ItemRecord& item, const RemoteConflictOptions& options) {
  // Without the hook there are no keys to walk, so the remote guests count as free.
  if (!session.hooks.remote_guest_keys) return kRemoteFree;
  const bool people_untested =
      options.persons_off || (session.directory.settings.options_a & kOptionPeopleNotTested) != 0;
  const std::uint16_t skipped = session.flavour == ClientFlavour::kDos ? kRemoteKeySkipped
                                                                       : kRemoteKeySkipped | kKeyDeclined;
  for (const IndexKey& key : session.hooks.remote_guest_keys(session, item)) {
    const std::uint16_t flags = key_flags(key);
    if (flags & skipped) continue;
    auto guest = READ_DIR_GUEST(session, key.record);
    if (!guest) continue;
    const bool resource = (guest->flags & kDirResource) != 0;
    // The people option is checked first, so no busy map is built for a person who would be passed
    // over anyway.
    if ((people_untested && !resource) || !remote_guest_busy(session, key.record, *guest, item, options.is_new))
      continue;
    // The warning stands first in the condition so that it is shown for a resource too, although
    // no answer can let a resource pass.
    if (warn_remote_guest(session, *guest) != kKeyOk || resource)
      return resource ? kRemoteResourceBusy : kRemotePersonBusy;
  }
  return kRemoteFree;
}

}  // namespace mrv
