// A user's own note on his copy of another user's item, and the note a forwarder leaves on the copy of every
// user he adds ("Forwarded/Invited by:", his name, the date and time). A note is stored only on a copy: the
// owner's own record keeps its answer counters in those fields. An empty text stores nothing, and a user whose
// copy is not there gets no note.
#pragma once

#include "store/books/book_format.h"
#include "store/base/session.h"
#include "store/base/user_set.h"

namespace mrv {

// SAVE_EDITED_TEXT: the edit buffer's description lines stored as the current user's note on his copy
// `EditItem`, when an item is current. 1.
int SAVE_EDITED_TEXT(Session& session);

// FORWARD_ITEM_TO_USERS: the forward note on the copy of every user 1 to 1200 in `after` and not in `before`;
// the owner is told. 1 when a note was left.
int FORWARD_ITEM_TO_USERS(Session& session, int forwarder, const ItemRecord& item, const UserSet& after,
                          const UserSet& before);

}  // namespace mrv
