/*
 * Asks the pool choice for a member, with an empty set beside the candidates, and tests user sets
 * for content, null counting as empty.
 */
#include "dos/store/maintenance/member_choice.h"

#include <algorithm>

#include "store/schedule/pools.h"

namespace mrv::dos {

int FIND_FREE_MEMBER(Session& session, const ItemRecord& item, const UserSet& members) {
  return PICK_POOL_MEMBER(session, item, UserSet{}, members);
}

bool HAS_BUSY_SLOT(const UserSet* set) {
  return set && std::any_of(std::begin(set->bits), std::end(set->bits), [](std::uint8_t b) { return b != 0; });
}

}  // namespace mrv::dos
