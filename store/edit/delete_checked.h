// Deleting an item as the views and the editor ask it: the guest's right to delete, the confirmation, the test
// that nobody else has the item open (its lock), a guest's decline before his copy goes, and then a day mark
// over its whole range, a series from this copy on, or the one item.
#pragma once

#include "store/books/book_format.h"
#include "store/base/session.h"

namespace mrv {

enum DeleteResult : int { kNothingDeleted = 0, kItemDeleted1 = 1, kCopiesDeleted = 2 };

// DELETE_ITEM_CHECKED: 0 nothing deleted, 1 the item (or the day mark over its range) deleted, 2 the item was a
// member of a series and went through DELETE_REPEATED_COPIES (with_copies). `ask` confirms first (never for a
// cancellation notice). Refused with a message: a guest password without the delete right, a system-wide mark
// outside holiday mode, an item that another user holds. The lock of an item this client holds (its editor) is
// kept until the item is gone, then dropped.
int DELETE_ITEM_CHECKED(Session& session, ItemRecord& item, bool ask, bool with_copies);

}  // namespace mrv
