// Replacing a changed item: the edited version of an item (the edit buffer) takes the place of the item as it
// was (PreviousItem) when the change moved it or changed more than its guest list. Every refusal the new save
// can give is tested while the old record still stands; the old record then goes with "CHANGED: " notices to
// its guests, the new one is saved, and when that save fails all the same the old one is put back with its
// guests and text, so the item never leaves the books. The item lock the edit holds stays held until the old
// record is gone, so no other client can begin changing a record about to go.
#pragma once

#include <functional>

#include "store/base/session.h"
#include "store/books/book_format.h"
#include "store/items/save_item.h"

namespace mrv {

struct ReplaceOptions {
  bool tell_guests = true;  // the guests get "CHANGED: " notices (a member of a series: none)
  SaveOptions save;         // the options of the new version's save
  // How the new version is saved; empty: SAVE_ITEM with `save`. True when saved.
  std::function<bool()> save_new;
};

// replace_allowed: the refusals of saving the edited item as new, each told to the user: the manager's
// password in holiday mode, the originator, the duration, a date outside the installed range, room on a new
// day (the previous item's own place counts on its own day), and a day mark overlapping another mark.
bool replace_allowed(Session& session, const ItemRecord& previous);

// REPLACE_CHANGED_ITEM: PreviousItem replaced by the edit buffer's item, saved as new (the edit record is then
// the new one). kRefused: the books as they were, the lock still held; kPutBack: the new save failed all the
// same and the old item is back in every book (as a new record: the lists' copies of it are stale).
enum class ReplaceResult { kReplaced, kRefused, kPutBack };
ReplaceResult REPLACE_CHANGED_ITEM(Session& session, const ReplaceOptions& options = {});

}  // namespace mrv
