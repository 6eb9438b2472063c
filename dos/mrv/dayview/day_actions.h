// What the day view's keys do to the highlighted entry: delete it (with its guests' copies and notices when it
// is the user's own; a guest's copy declined first), delete only the user's copy quietly, show its text, answer
// it (for the whole series when asked), mark a task done or open again, and change its people or resources. A
// guest of the schedule is held to the owner's guest rights: answers need 0x20, changes 0x40 (0x10 refuses
// them), deletion 0x80. The item lock a deletion takes is held until the removal is over, and every lock, kind
// and set an action changes comes back however the action ends.
#pragma once

#include <cstdint>

#include "dos/ui/client/client.h"
#include "store/books/book_format.h"

namespace mrv::dos::ui {

// What an action asks of the view afterwards.
enum class ActionResult { kStay, kListChanged, kEndView };

// Under guest access without the right (or, for changes, with the restricted bit): the refusal shown, true.
bool refuse_to_guest(Client& client, std::uint16_t right);

// The day-mark view a mark belongs in: 16 vacation, 4 special day, 8 multi-day, 1 holiday.
int mark_mode_of(const ItemRecord& entry);

// An entry that came in from another server, in the user's own book until he keeps or discards it.
bool imported(const ItemRecord& entry);

// An imported entry kept: its mark cleared in the user's book (the stored second flags are not merged back).
bool keep_imported(Session& session, int user, ItemRecord& entry);
// KEEP_ENTRY: the entry kept as an imported one is (its mark cleared, rewritten), its notice removed and the
// entry taken out of the list.
ActionResult KEEP_ENTRY(Client& client, ItemRecord& entry);

// CONFIRM_DELETE: Enter confirms (13); a changed or cancelled notice passes without a question; 0 refused.
int CONFIRM_DELETE(Client& client, const ItemRecord& entry);

ActionResult DELETE_ENTRY(Client& client, bool confirmed);
ActionResult QUIET_DELETE_ENTRY(Client& client);
ActionResult SHOW_ENTRY_DETAILS(Client& client);
// The typed character: Y or y accepts, N or n declines.
ActionResult ANSWER_ENTRY(Client& client, std::uint8_t answer);
ActionResult TOGGLE_TASK_DONE(Client& client);
// CHANGE_ENTRY_PEOPLE (F8 people, F9 resources): the entry's guests picked again and, once the conflict test
// passes, saved; in the day-mark view on each later day of the mark too. Another owner's entry changes only
// with the owner's grant, as the owner: the people a guest adds find who forwarded it on their copy, and the
// guest who forwarded with F8 is asked whether he takes part himself (the answer is his Y or N).
ActionResult CHANGE_ENTRY_PEOPLE(Client& client, bool resources);
// FORWARD_AS_GUEST: another owner's entry, its people (or resources) picked again and saved as the owner with
// his grant once the conflict test passes; the people added find the forward line, and the owner's copy is
// marked read. `before`: the guests as they were. True when the new selection was saved.
bool FORWARD_AS_GUEST(Client& client, const ItemRecord& entry, const UserSet& before, bool resources);

// ANSWER_REPEATED_COPIES: the user's copy accepted or declined and, when he asks for it, every later copy of the
// series.
void ANSWER_REPEATED_COPIES(Client& client, bool accept, ItemRecord& entry);

}  // namespace mrv::dos::ui
