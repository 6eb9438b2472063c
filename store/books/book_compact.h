// Compacting a book: its days copied one after the other into a new book, without the free chain and
// without the days that hold no items. The new book is built under a temporary name (the file name with "N"
// for its dot) and committed, a copy of the old book is kept as the backup ("B" for the dot), and the new
// book replaces the old one in one rename while the old one is held open exclusively; on any failure the book
// is left as it was and the failure is reported.
#pragma once

#include "store/base/session.h"

namespace mrv {

// COMPACT_BOOK: the user's book of the item kind. True when the compacted book took its place.
bool COMPACT_BOOK(Session& session, int user, int item_kind);

// COMPACT_USER_BOOKS: the appointment, task and e-note books in turn.
void COMPACT_USER_BOOKS(Session& session, int user);

}  // namespace mrv
