/*
 * Brings the books of an item's guests into line with the owner's record, by writing new day
 * records and rewriting stored ones. A changed guest list enters through DISTRIBUTE_TO_GUESTS,
 * which splits old and new lists into added, kept and removed users and passes them to
 * copy_item_to_users, UPDATE_GUEST_COPIES and NOTIFY_DESELECTED_GUESTS in that order. The last is
 * itself an UPDATE_GUEST_COPIES call on a record marked deleted for its duration. The caller's
 * record is shared along this path: rewrites lower its answer counters, so the caller must go on
 * with it as it comes back.
 */
#include "store/items/guest_copies.h"

#include <optional>

#include "store/users/access_rights.h"
#include "store/base/bitmap.h"
#include "store/books/book_writer.h"
#include "store/items/guest_fan_out.h"
#include "store/schedule/guest_sets.h"
#include "store/users/name_table.h"
#include "store/base/texts.h"

namespace mrv {

namespace {

constexpr std::size_t kNoticeLimit = 100;

bool in_set(const UserSet& set, int user) { return TEST_BIT(set.bits, user) != 0; }

// What a guest's rewrite took off the owner's answer counters: each 0 or 1, as a counter already at 0 stays.
struct CountersLowered {
  bool accepted = false;
  bool declined_people = false;
  bool declined_resources = false;
};

// Compares for a decrease and keeps no amounts, so results of separate rewrites that started from
// the same record can be applied one after another.
CountersLowered counters_lowered(const ItemRecord& before, const ItemRecord& after) {
  return {after.accepted_or_note_length < before.accepted_or_note_length,
          after.declined_people() < before.declined_people(),
          after.declined_resources() < before.declined_resources()};
}

void lower_counters(ItemRecord& r, const CountersLowered& lowered) {
  if (lowered.accepted && r.accepted_or_note_length > 0) r.accepted_or_note_length -= 1;
  if (lowered.declined_people && r.declined_people() > 0)
    r.set_declined_people(static_cast<std::uint16_t>(r.declined_people() - 1));
  if (lowered.declined_resources && r.declined_resources() > 0)
    r.set_declined_resources(static_cast<std::uint8_t>(r.declined_resources() - 1));
}

}  // namespace

int COUNT_GUESTS(Session& session, const UserSet& set, int owner) {
  // The editor's FYI set is recognised by address, not by content: a copy of it with the same bits
  // is counted without its resources.
  const bool editors_fyi = &set == &session.edit.info_guests;
  int count = 0;
  for (int user = 1; user <= kLastUserNumber; ++user) {
    if (user == owner || !in_set(set, user) || !IS_NUMBER_IN_USE(session, user)) continue;
    if (!editors_fyi && IS_RESOURCE(session, user)) continue;
    ++count;
  }
  return count;
}

UserSet FILTER_USERS_BY_ACCESS(Session& session, int user, const UserSet& set) {
  AccessTable table;
  READ_ACCESS_TABLE(session, user, table);
  UserSet out{};
  for (int n = 1; n <= kLastUserNumber; ++n) {
    if (!in_set(set, n) || !IS_NUMBER_IN_USE(session, n)) continue;
    // The table starts at user 1, hence n - 1. Toggling sets the bit here because `out` starts
    // empty and each number comes up once.
    if (n == user || (table[n - 1].get() & kRightGroupGraph)) TOGGLE_BIT(out.bits, n);
  }
  // Adds the user even when the set lacks him or his number is not in use. The in_set test
  // matters, as a second toggle would take him out again.
  if (user >= 1 && user <= kLastUserNumber && !in_set(out, user)) TOGGLE_BIT(out.bits, user);
  return out;
}

std::vector<int> local_users_of(Session& session, int owner, const UserSet& set) {
  const UserSet expanded = EXPAND_GROUPS(session, owner, set);
  std::vector<int> users;
  for (int n = 1; n <= kLastUserNumber; ++n)
    if (in_set(expanded, n) && IS_NUMBER_IN_USE(session, n)) users.push_back(n);
  return users;
}

std::vector<int> COPY_ITEM_TO_GUESTS(Session& session, const ItemRecord& record, const UserSet& guests,
                                     const UserSet* fyi, std::span<const std::uint8_t> description,
                                     bool copies_become_own) {
  return copy_item_to_users(session, record, local_users_of(session, record.owner, guests), guests, fyi,
                            description, copies_become_own);
}

std::vector<int> copy_item_to_users(Session& session, const ItemRecord& record, const std::vector<int>& users,
                                    const UserSet& slot_guests, const UserSet* fyi,
                                    std::span<const std::uint8_t> description, bool copies_become_own) {
  const int owner = record.owner;
  std::vector<int> guests;
  // When copies become own items, the former owner is passed over as well, so he gets no second
  // item.
  for (int guest : users)
    if (guest != owner && !(copies_become_own && guest == record.former_owner)) guests.push_back(guest);
  // One char per guest rather than vector<bool>, whose packed bits would make writes for
  // neighbouring guests touch the same byte.
  std::vector<char> day_full(guests.size(), 0);
  auto write = [&](Session& s, std::size_t i) {
    const int guest = guests[i];
    ItemRecord copy = record;
    PutOptions put;
    put.fyi = fyi;
    if (copies_become_own) {
      copy.owner = static_cast<std::uint16_t>(guest);
      // The copy now stands alone under its new owner, so it must not announce a guest set; none
      // is handed to the write either.
      copy.flags &= static_cast<std::uint16_t>(~kItemHasGuests);
      put.description = description;
      put.copies_become_own = true;
    } else {
      put.guests = &slot_guests;
    }
    // A negative position means the day had no room; the guest is reported and the others are
    // still written.
    day_full[i] = PUT_ITEM_IN_DAY(s, guest, copy, put).position < 0;
  };
  // Copies that become the guests' own items go into the open day list, which is the caller's alone.
  if (copies_become_own) {
    for (std::size_t i = 0; i < guests.size(); ++i) write(session, i);
  } else {
    for_each_guest(session, guests.size(), write);
  }
  std::vector<int> full;
  for (std::size_t i = 0; i < guests.size(); ++i)
    if (day_full[i]) full.push_back(guests[i]);
  return full;
}

void UPDATE_GUEST_COPIES(Session& session, int owner, ItemRecord& record, const UserSet& guests,
                         const CopyUpdate& update) {
  // The list stored behind a copy can be wider than the set being rewritten, as when just the kept
  // guests are visited.
  const UserSet* slot = update.slot_guests ? update.slot_guests : &guests;
  RewriteOptions options;
  options.identity_offset = update.identity_offset;
  // Owner 0 leaves the owner's stored record alone.
  if (owner != 0 && (owner == record.owner || in_set(guests, owner))) {
    if (update.fyi) {
      const int fyi_count = COUNT_GUESTS(session, *update.fyi, record.owner);
      // Count and flag are set before the rewrite so that they reach the book; with no FYI guests
      // left the flag has to go too.
      record.fyi_count = static_cast<std::uint16_t>(fyi_count);
      if (fyi_count > 0) record.flags2 |= kItem2HasFyiGuests;
      else record.flags2 &= static_cast<std::uint16_t>(~kItem2HasFyiGuests);
    }
    RewriteOptions own = options;
    own.merge_second_flags = false;
    REWRITE_ITEM(session, owner, record, slot, own);
  }
  // Set after `own` was copied, so the owner's rewrite neither clears an answer nor becomes a
  // notice.
  options.take_stored_answer = true;
  options.take_stored_counters = true;
  options.clear_answer = update.clear_answer;
  options.notice_text = update.notice_text;
  std::vector<int> others;
  // The record's owner is skipped even when `owner` is 0, so a set that includes him does not turn
  // his record into a guest's copy.
  for (int guest : local_users_of(session, record.owner, guests))
    if (guest != owner && guest != record.owner) others.push_back(guest);
  if (!fans_out(session, others.size())) {
    for (int guest : others) {
      RewriteOptions each = options;
      if (update.fyi) each.fyi_decision = in_set(*update.fyi, guest);
      // One after another, the rewrites work on the caller's record itself, so each
      // synchronisation call sees the counters as lowered so far.
      REWRITE_ITEM(session, guest, record, slot, each);
      if (session.hooks.queue_sync_item) session.hooks.queue_sync_item(session, guest, record);
    }
    return;
  }
  // Each rewrite is made from the record as it stands now (what it writes takes the guest's stored answer
  // and counters, never the record's), and lowers the record's counters by what the guest's copy counted in;
  // the lowerings and the synchronisation records then follow in guest order, as one loop makes them, up to
  // the guest whose rewrite failed.
  const ItemRecord before = record;
  // An empty entry means that guest's rewrite did not finish.
  std::vector<std::optional<CountersLowered>> lowered(others.size());
  const auto follow_in_order = [&] {
    for (std::size_t i = 0; i < others.size() && lowered[i]; ++i) {
      lower_counters(record, *lowered[i]);
      if (session.hooks.queue_sync_item) session.hooks.queue_sync_item(session, others[i], record);
    }
  };
  try {
    for_each_guest(session, others.size(), [&](Session& s, std::size_t i) {
      RewriteOptions each = options;
      if (update.fyi) each.fyi_decision = in_set(*update.fyi, others[i]);
      // A private copy keeps the rewrites independent. If two of them each bring 3 acceptances
      // down to 2, both report a lowering and the record ends at 1; taking over either result
      // would give 2.
      ItemRecord mine = before;
      REWRITE_ITEM(s, others[i], mine, slot, each);
      lowered[i] = counters_lowered(before, mine);
    });
  } catch (...) {
    // Rewrites already in the books still need their counters and synchronisation records before
    // the error goes on.
    follow_in_order();
    throw;
  }
  follow_in_order();
}

void NOTIFY_DESELECTED_GUESTS(Session& session, ItemRecord& record, const UserSet& removed,
                              std::span<const std::uint8_t> description, std::uint32_t identity_offset) {
  const std::string_view head = text_by_number(310);
  std::vector<std::uint8_t> notice(head.begin(), head.end());
  notice.insert(notice.end(), description.begin(), description.end());
  while (!notice.empty() && notice.back() == 0) notice.pop_back();
  // Cut after joining, so the heading counts towards the limit: 12 bytes of "DESELECTED: " leave
  // 88 of a 150-byte description.
  if (notice.size() > kNoticeLimit) notice.resize(kNoticeLimit);
  const std::uint16_t flags = record.flags;
  // The deleted flag is what turns the copies into notices. It is lent for this call and taken
  // back below, since the owner's item lives on.
  record.flags |= kItemDeleted;
  CopyUpdate update;
  update.identity_offset = identity_offset;
  update.notice_text = notice;
  UPDATE_GUEST_COPIES(session, 0, record, removed, update);
  record.flags = flags;
}

std::vector<int> DISTRIBUTE_TO_GUESTS(Session& session, int owner, ItemRecord& record, const UserSet& previous,
                                      const UserSet& guests, std::span<const std::uint8_t> description,
                                      const Distribution& distribution) {
  // Groups are expanded before comparing, so someone who moves from a group to being named singly
  // counts as kept, not as removed and added.
  UserSet before = EXPAND_GROUPS(session, owner, previous);
  UserSet after = EXPAND_GROUPS(session, owner, guests);
  CLEAR_GROUP_BITS(before, session.flavour);
  CLEAR_GROUP_BITS(after, session.flavour);
  session.edit.work_guests = after;
  UserSet added{}, kept{}, removed{};
  // With 1, 2, 3 before and 2, 3, 4 after, and another owner, 4 is added, 2 and 3 are kept and 1
  // is removed.
  for (int n = 1; n <= kLastUserNumber; ++n) {
    const bool was = in_set(before, n), is = in_set(after, n);
    if (is && !was) TOGGLE_BIT(added.bits, n);
    if (is && was) TOGGLE_BIT(kept.bits, n);
    if (was && !is && n != owner) TOGGLE_BIT(removed.bits, n);
  }
  // New copies are made first, from the record before the rewrites below lower its counters.
  std::vector<int> full = copy_item_to_users(session, record, local_users_of(session, owner, added), guests,
                                             distribution.fyi, description);
  CopyUpdate update;
  update.fyi = distribution.fyi;
  update.identity_offset = distribution.identity_offset;
  update.clear_answer = distribution.clear_answer;
  // Without this, a kept guest's copy would list just the kept guests and miss the added ones. The
  // list goes in as given, groups unexpanded.
  update.slot_guests = &guests;
  UPDATE_GUEST_COPIES(session, 0, record, kept, update);
  NOTIFY_DESELECTED_GUESTS(session, record, removed, description, distribution.identity_offset);
  return full;
}

}  // namespace mrv
