// Guest sets with their groups: a copy of a set with the members of every group in it added.
#pragma once

#include "store/base/session.h"
#include "store/base/user_set.h"

namespace mrv {

// EXPAND_GROUPS: the set with the members of every group 1201 to 1345 in it ORed in, except the directory group
// 1265 and pools (which stand for one member); the group bits stay. Members are read from the groups of `owner`.
UserSet EXPAND_GROUPS(Session& session, int owner, const UserSet& set);

// Is the number a group that is a pool (any one free member will do).
bool is_pool_group(Session& session, int group);

}  // namespace mrv
