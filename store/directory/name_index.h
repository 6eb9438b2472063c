// The directory's name index as the directory routines open it: cname.idx, sname.idx while the sname selector
// is on, or the file of the list selected for the name index (the opener's file type 7), and the index
// failure that abandons a change of the directory.
#pragma once

#include <string_view>

#include "store/index/btree.h"
#include "store/directory/dir_lock.h"
#include "store/base/session.h"

namespace mrv {

// OPEN_NAME_INDEX: the given index as it is, else the name index opened into `record` (duplicates allowed);
// none when it cannot be opened (the opener has shown its message).
BTreeIndex* OPEN_NAME_INDEX(Session& session, BTreeIndex* given, BTreeIndex& record);

// SHOW_INDEX_ERROR: text 1126 "EC05 Error: Cannot access file CNAME.IDX".
void SHOW_INDEX_ERROR(Session& session);

// A change of the directory whose index cannot be opened: the lock is released, the error shown, and the
// operation abandoned (the file closes on the way out).
[[noreturn]] void abandon_for_index(Session& session, DirLock& lock);
// The same for the changes whose DOS client copies go on: there the lock is released, the error shown, and the
// caller gives 0; the Windows client abandons.
void fail_for_index(Session& session, DirLock& lock);
// OPEN_NAME_INDEX for a change held under the directory lock: on failure the failure above is reported and
// the result is null.
BTreeIndex* open_name_index_locked(Session& session, DirLock& lock, BTreeIndex* given, BTreeIndex& record);

// The first key of that text that the user sees, copied into `key`; false when there is none.
bool find_visible_key(Session& session, BTreeIndex& index, std::string_view text, IndexKey& key);

}  // namespace mrv
