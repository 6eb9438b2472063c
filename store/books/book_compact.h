// Compacting a book: its days copied one after the other into a new book, without the free chain and
// without the days that hold no items. The new book is built under a temporary name and committed before it
// takes the book's name, and the old book stays as the backup (the file name with "B" for its dot); on any
// failure the book is left as it was and the failure is reported.
#pragma once

#include "store/base/session.h"

namespace mrv {

// COMPACT_BOOK: the user's book of the item kind. True when the compacted book took its place.
bool COMPACT_BOOK(Session& session, int user, int item_kind);

// COMPACT_USER_BOOKS: the appointment, task and e-note books in turn.
void COMPACT_USER_BOOKS(Session& session, int user);

}  // namespace mrv
