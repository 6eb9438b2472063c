// The live records of one day of a user's book, read once: the import looks for
// copies, duplicates and old records of a synchronised item among them.
#pragma once

#include <vector>

#include "store/base/session.h"
#include "store/books/book_format.h"

namespace mrv {

// The day's live records (with their guest sets) of the user's book of the
// kind; none for a day outside the range or without blocks.
std::vector<ItemSlot> day_records(Session &session, int user, int item_kind, const DosDate &date);

}  // namespace mrv
