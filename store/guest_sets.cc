/*
 * Answers which numbers are pool groups or resources and widens a set of users by the members of
 * its groups. The session's links do the lookups; a link that is not set counts as "no".
 */
#include "store/guest_sets.h"

#include "store/bitmap.h"

namespace mrv {

namespace {
constexpr int kLastExpandedGroup = 1345;
constexpr int kDirectoryGroup = 1265;
}  // namespace

bool is_pool_group(Session& session, int group) {
  return group >= kFirstGroupNumber && session.links.is_pool && session.links.is_pool(session, group);
}

bool is_resource_number(Session& session, int number) {
  if (number > kLastUserNumber)
    return session.links.is_resource_group && session.links.is_resource_group(session, number);
  return session.users && session.users->is_resource(number);
}

UserSet EXPAND_GROUPS(Session& session, int owner, const UserSet& set) {
  UserSet out = set;
  if (!session.links.read_group_members) return out;
  for (int group = kFirstGroupNumber; group <= kLastExpandedGroup; ++group) {
    // Tests the set passed in, not the growing result, so a group that arrives as a member is not
    // expanded in turn.
    if (group == kDirectoryGroup || !TEST_BIT(set.bits, group) || is_pool_group(session, group)) continue;
    UserSet members{};
    session.links.read_group_members(session, owner, group, members);
    for (std::size_t i = 0; i < sizeof out.bits; ++i) out.bits[i] |= members.bits[i];
  }
  return out;
}

}  // namespace mrv
