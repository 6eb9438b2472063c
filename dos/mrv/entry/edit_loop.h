// The entry editing loop under the entry form: the description editor runs, and the key that ends it decides
// what follows. F10 stores (after the invitation question and the conflict test), F8 and F9 pick people and
// resources, F5 stores a task or e-note and starts the next one, any other key asks whether to abort. In the
// guest's-change form the text is the note a guest keeps on his own copy of an entry he received.
//
// Only F10 stores: Enter at the abort question goes on editing, as its prompt says. A new entry with a text is
// stored even when the text is its form template as it stood.
#pragma once

#include "dos/ui/client/client.h"
#include "store/base/user_set.h"
#include "store/books/book_format.h"

namespace mrv::dos::ui {

// What one run of the loop is told and what it tells its caller.
struct EntryEdit {
  bool modify = false;        // an existing appointment or a day mark: the caller tests and stores it
  bool guest_change = false;  // the guest's-change form
  bool stored_once = false;   // the change has been stored once already
  ItemRecord old_entry{};     // the entry as it was when the change began
  // Results.
  bool stored = false;          // stored, or (modify) to be stored by the caller
  bool abandoned = false;       // modify: Esc at the abort question
  bool text_changed = false;
  bool guests_changed = false;
  bool repeat_wanted = false;   // the entry asks for repeated copies: the repeat screens come next
  UserSet stored_guests{};      // with repeat_wanted: the guests the entry was stored with (old_entry its record)
};

// RUN_ENTRY_EDIT_LOOP: false when the entry was abandoned in the ordinary form (an empty description, or Esc at
// the abort question), true otherwise.
bool RUN_ENTRY_EDIT_LOOP(Client& client, EntryEdit& edit);

// The people (F8) or resource (F9) picker over the edit entry's guests; true when a selection was made. The
// guests-follow flag follows the set.
bool PICK_ENTRY_GUESTS(Client& client, bool resources);

}  // namespace mrv::dos::ui
