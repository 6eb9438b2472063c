// The copies of a repeated series, found by the owner and serial number they share: deleting a copy with every
// later one, and carrying a change of one copy to the later ones. The copies before the one the user works on
// are never touched. A change reaches a later copy only when that copy's new version passes the conflict test:
// a refused copy keeps its old version (it is not deleted first), the walk goes on with the next, and every
// copy keeps its own last-copy mark.
#pragma once

#include <functional>
#include <optional>

#include "store/books/book_format.h"
#include "store/base/session.h"

namespace mrv {

// FIND_ITEM_BY_SERIAL: the first record of the current user's book (current kind) from `from` to `to` with the
// pattern's owner and serial, walked day by day in list order, copied over the pattern. False at once for a
// pattern that is the last copy of its series, that has no serial or that belongs to no series, so such a
// pattern never matches an unrelated item.
bool FIND_ITEM_BY_SERIAL(Session& session, const DosDate& from, const DosDate& to, ItemRecord& pattern);

// The copies of the pattern's series from `from` to the end of the installed range, one after the other as
// FIND_ITEM_BY_SERIAL finds them, each handed to `visit`; the next is looked for from the day after the copy
// (as visit leaves it), and the walk ends after the series' last copy. Gives how many copies were visited.
int for_each_series_copy(Session& session, ItemRecord pattern, DosDate from,
                         const std::function<void(ItemRecord& copy)>& visit);

// DELETE_REPEATED_COPIES: asks "Affect repeated copies?" (not for a remote item's local copy or the last copy);
// Enter deletes the item and every later copy, each declined first where a guest's answer is due; any other
// answer the item alone. When no copy is found from the item's date on, the item itself goes.
void DELETE_REPEATED_COPIES(Session& session, ItemRecord& item);

// APPLY_TO_REPEATED_COPIES: the edit buffer's changed item (the pattern: normally its record) saved, and on
// Enter at "Affect repeated copies?" each later copy replaced by the edited version at the copy's own date,
// its guests told of the change. With remove_previous the item before the change (PreviousItem, which a
// drag moved to another day) is taken out first and the edited item saved as new; the save's refusals are
// tested before it is taken out, and it is put back when the save still fails. True when the edited item
// was saved. A client that asked the question its own way gives the answer (`all`), and it is not asked again.
bool APPLY_TO_REPEATED_COPIES(Session& session, const ItemRecord& pattern, bool remove_previous,
                              std::optional<bool> all = std::nullopt);

}  // namespace mrv
