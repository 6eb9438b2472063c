// A change of an entry carried to the other copies of its series, or the entry taken out of its series: the
// question " Affect repeated copies Y/[N]", then the engine's change path, which tests every refusal before an
// old copy goes and puts it back when the new one cannot be saved. An entry whose date moved is saved anew in
// place of the entry as it was (the edit buffer's previous item).
#pragma once

#include "dos/ui/client/client.h"
#include "store/books/book_format.h"

namespace mrv::dos::ui {

// A copy of a series: repeat marks and the series' serial number.
bool in_series(const ItemRecord& entry);

// The edit entry stored as a change of the entry as it was: saved anew on its new date when it moved. True
// when it was saved.
bool SAVE_ENTRY_CHANGE(Client& client, bool moved);

// CHANGE_REPEATED_COPIES: with `all` the change goes to the edit entry and every later copy of its series (from
// the entry's date); without, the entry leaves its series (no repeat marks, no serial number) and is saved alone.
bool CHANGE_REPEATED_COPIES(Client& client, bool all, bool moved);
// ASK_CHANGE_REPEATED_COPIES: " Affect repeated copies Y/[N]", then CHANGE_REPEATED_COPIES with the answer.
bool ASK_CHANGE_REPEATED_COPIES(Client& client, bool moved);

}  // namespace mrv::dos::ui
