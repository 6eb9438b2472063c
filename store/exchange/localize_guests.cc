/*
 * Splits an item's remote-guest keys into people who are local users here and those who stay
 * remote. Each key's directory entry is read and matched to a user number; matches go into the
 * caller's sets, the others into a new key list. Only when somebody matched is the stored list
 * freed or replaced and the guest flag worked out again.
 */
#include "store/exchange/localize_guests.h"

#include <algorithm>
#include <vector>

#include "store/base/bitmap.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dirstr.h"
#include "store/exchange/guest_chain.h"
#include "store/exchange/import_incoming.h"
#include "store/exchange/remote_guest_index.h"
#include "store/users/user_records.h"

namespace mrv {
namespace {

constexpr std::size_t kGatewayCompared = 10;

std::string_view cut(std::string_view text, std::size_t n) { return text.substr(0, std::min(text.size(), n)); }

// The local user an entry of the list stands for, 0 when it stays remote.
int local_user_of(Session& session, const DirEntry& entry, const OriginatorBlock& block, bool laptop) {
  // A user number in the entry settles it; the name and server are compared only for entries
  // without one.
  if (entry.user != 0) return entry.user;
  if (!(laptop || IS_PRIMARY_USER(session)) || !(entry.flags & kDirPeerUser)) return 0;
  UserRecord me{};
  READ_USER_NAME(session, session.client.current_user, &me, false);
  if (field_text(entry.name) != field_text(me.name)) return 0;
  // Server names that differ only after the tenth character count as the same.
  if (cut(field_text(entry.gateway), kGatewayCompared) != cut(field_text(block.gateway_name), kGatewayCompared))
    return 0;
  return session.client.current_user;
}

}  // namespace

int LOCALIZE_REMOTE_GUESTS(Session& session, ItemRecord& item, const OriginatorBlock& block, UserSet& guests,
                           UserSet& fyi, bool laptop) {
  if (item.remote_list_offset == 0) return 0;
  DISCARD_GUEST_INDEX(session);
  std::vector<IndexKey> remote;
  bool any_local = false;
  for (const IndexKey& key : remote_guest_keys(session, item)) {
    DirEntry entry{};
    READ_DIR_ENTRY(session, 0, key.record, entry, nullptr, {kDirEntryHalf});
    const int user = local_user_of(session, entry, block, laptop);
    // The range check comes before any bit is touched; 0 and numbers the sets have no place for
    // keep the guest remote.
    if (user < 1 || user > 1200) {
      remote.push_back(key);
      continue;
    }
    any_local = true;
    if ((key_flags(key) & kKeyInformationOnly) && !TEST_BIT(fyi.bits, user)) {
      TEST_AND_SET_BIT(fyi, user);
      if (user == session.client.current_user) item.flags2 = static_cast<std::uint16_t>(item.flags2 | kItem2Fyi);
    } else if (item.moved > 0) {
      // The test above keeps the count from going below zero.
      --item.moved;
    }
    TEST_AND_SET_BIT(guests, user);
  }
  // Nobody matched, so the stored list and the item's flags are already right and stay untouched.
  if (!any_local) return static_cast<int>(remote.size());
  if (remote.empty()) {
    FREE_TEXT_CHAIN(session, item.owner, item.remote_list_offset, item.remote_list_length);
    // A zero offset marks the item as having no list, so a second call returns at once and the
    // freed chain is not used again.
    item.remote_list_offset = 0;
    item.remote_list_length = 0;
  } else if (!store_remote_guest_keys(session, item, remote)) {
    return static_cast<int>(remote.size());  // the copy keeps its whole list rather than lose the remote guests
  }
  // The copy's own owner among its guests is no guest: an item of his alone keeps no guest mark.
  bool others = !remote.empty();
  // Users already in the set before the call count too; the loop is skipped when a remote guest is
  // left.
  for (int n = 1; n <= 1200 && !others; ++n) others = n != item.owner && TEST_BIT(guests.bits, n);
  if (others)
    item.flags = static_cast<std::uint16_t>(item.flags | kItemHasGuests);
  else
    item.flags = static_cast<std::uint16_t>(item.flags & ~kItemHasGuests);
  return static_cast<int>(remote.size());
}

}  // namespace mrv
