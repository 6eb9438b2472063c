// Pools: a group of people or resources of which any one free member will do. A pool in a guest set is
// replaced by one member who is free at the item's time before the item is saved or tested.
#pragma once

#include "store/books/book_format.h"
#include "store/schedule/user_free.h"
#include "store/base/session.h"
#include "store/base/user_set.h"

namespace mrv {

// PICK_POOL_MEMBER: of the pool's members (users 1 to 1200) not yet in the guest set, those free at the item's
// time; of k left, the ((day + month) mod k + 1)-th in number order by today's date (the DOS client: the first).
// 0 when none is free.
int PICK_POOL_MEMBER(Session& session, const ItemRecord& item, const UserSet& guests, const UserSet& members,
                     FreeCache* cache = nullptr);

// REPLACE_POOLS_BY_MEMBERS: every pool 1201 to 1345 of the set gives way to its chosen member, whose bit is set;
// a member picked for one pool is not picked for the next. A pool with no free member stays in the set; the
// first such pool is returned (0 when every pool was replaced).
int REPLACE_POOLS_BY_MEMBERS(Session& session, int owner, const ItemRecord& item, UserSet& guests,
                             FreeCache* cache = nullptr);

}  // namespace mrv
