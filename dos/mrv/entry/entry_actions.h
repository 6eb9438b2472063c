// The day view's Enter and Ins: an entry created, or the highlighted one changed: the user's own (an appointment,
// a task, an e-note, a day mark in its own view) locked for the change, a received one changed in the guest's
// form (his alarm and his own note on his copy, the owner told), and a reply note written after an answer. The
// lock, the scratch set and the remote-guest index are owned by scope objects, so Ctrl-X anywhere in the entry
// screens leaves none behind. An entry that asked for repeated copies hands over to the REPEAT PERIOD menu.
#pragma once

#include "dos/mrv/dayview/day_actions.h"
#include "dos/mrv/entry/edit_loop.h"
#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

// CREATE_TASK: a task due on the current date, its due date, priority and repeat answer asked, then edited and
// stored. CREATE_E_NOTE: an e-note of today, edited and stored.
EntryEdit CREATE_TASK(Client& client);
EntryEdit CREATE_E_NOTE(Client& client);
// CHANGE_TASK: the loaded task's due date, priority and repeat answer asked again, then its text; a new date
// moves it (saved anew in place of the task as it was). The edit's results.
EntryEdit CHANGE_TASK(Client& client);

// Modify (Enter on an entry) and Create (Ins, Enter on an empty row) of the day view.
ActionResult MODIFY_HIGHLIGHTED_ENTRY(Client& client);
ActionResult CREATE_NEW_ENTRY(Client& client);

// EDIT_REPLY_NOTE: the user's note on his copy of the entry, written in the guest's-change form; true when saved.
bool EDIT_REPLY_NOTE(Client& client, ItemRecord& entry);

// The day view's entry screens wired into its seams.
void install_entry_screens(Client& client);

}  // namespace mrv::dos::ui
