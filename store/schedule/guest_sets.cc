/*
 * Adds the members of plain groups to a copy of a guest set and tells pools from plain groups.
 */
#include "store/schedule/guest_sets.h"

#include "store/base/bitmap.h"
#include "store/users/groups.h"
#include "store/users/name_table.h"

namespace mrv {

namespace {
constexpr int kLastExpandedGroup = 1345;
constexpr int kDirectoryGroup = 1265;
}  // namespace

bool is_pool_group(Session& session, int group) {
  return group >= kFirstGroupNumber && IS_POOL_GROUP(session, group);
}

UserSet EXPAND_GROUPS(Session& session, int owner, const UserSet& set) {
  UserSet out = set;
  for (int group = kFirstGroupNumber; group <= kLastExpandedGroup; ++group) {
    // Looks in the given set, not in the growing copy, so a group bit that came in with the
    // members is not expanded in its turn.
    if (group == kDirectoryGroup || !TEST_BIT(set.bits, group) || is_pool_group(session, group)) continue;
    UserSet members{};
    READ_GROUP_MEMBERS(session, owner, group, members);
    for (std::size_t i = 0; i < sizeof out.bits; ++i) out.bits[i] |= members.bits[i];
  }
  return out;
}

}  // namespace mrv
