/*
 * Swaps each pool in a guest set for one free member. REPLACE_POOLS_BY_MEMBERS goes through the
 * pools in number order and changes the set as it goes, which is how PICK_POOL_MEMBER knows to
 * pass over members chosen for earlier pools.
 */
#include "store/schedule/pools.h"

#include <vector>

#include "store/base/bitmap.h"
#include "store/users/groups.h"
#include "store/schedule/guest_sets.h"

namespace mrv {

namespace {
constexpr int kLastPoolNumber = 1345;
}  // namespace

int PICK_POOL_MEMBER(Session& session, const ItemRecord& item, const UserSet& guests, const UserSet& members,
                     FreeCache* cache) {
  std::vector<int> free;
  for (int user = 1; user <= kLastUserNumber; ++user) {
    if (!TEST_BIT(members.bits, user) || TEST_BIT(guests.bits, user)) continue;
    const bool is_free = cache ? cache->is_free(user) : CHECK_USER_FREE(session, user, item);
    if (!is_free) continue;
    if (session.flavour == ClientFlavour::kDos) return user;
    free.push_back(user);
  }
  if (free.empty()) return 0;
  const DosDate today = session.clock.now().date;
  // On 6 March with 4 members free, (6 + 3) mod 4 is 1, the second of them. The empty list was
  // dealt with above, so the divisor is not 0.
  return free[(today.day + today.month) % free.size()];
}

int REPLACE_POOLS_BY_MEMBERS(Session& session, int owner, const ItemRecord& item, UserSet& guests, FreeCache* cache) {
  int unfilled = 0;
  for (int pool = kFirstGroupNumber; pool <= kLastPoolNumber; ++pool) {
    if (!TEST_BIT(guests.bits, pool) || !is_pool_group(session, pool)) continue;
    UserSet members{};
    READ_GROUP_MEMBERS(session, owner, pool, members);
    const int member = PICK_POOL_MEMBER(session, item, guests, members, cache);
    if (member == 0) {
      // Only the first failure is kept, but the loop goes on to fill the later pools.
      if (unfilled == 0) unfilled = pool;
      continue;
    }
    TOGGLE_BIT(guests.bits, pool);
    if (!TEST_BIT(guests.bits, member)) TOGGLE_BIT(guests.bits, member);
  }
  return unfilled;
}

}  // namespace mrv
