// Two small helpers of the DOS client's book code: the member of a resource pool that an item books (the first
// free one, over the engine's pool choice), and whether a 192-byte user set has any member at all.
#pragma once

#include "store/base/session.h"
#include "store/base/user_set.h"
#include "store/books/book_format.h"

namespace mrv::dos {

// FIND_FREE_MEMBER: the first member of the set free at the item's time; 0 when none is.
int FIND_FREE_MEMBER(Session& session, const ItemRecord& item, const UserSet& members);

// HAS_BUSY_SLOT: true when any of the set's 96 words is not zero; false for none.
bool HAS_BUSY_SLOT(const UserSet* set);

}  // namespace mrv::dos
