// The guest's refusal before he drops his copy of somebody else's item: the copy is declined as if he had
// answered it (counters, notice to the owner, forwarding address, laptop record), and the refusal of a copy
// from another server, or of any copy by a user who forwards his mail, also goes to the mail addresses. The
// deletes of the editor, the views, the series walk and a resource's bumped bookings all decline through it.
#pragma once

#include "store/base/engine_hooks.h"
#include "store/base/session.h"
#include "store/books/book_format.h"

namespace mrv {

// DECLINE_BEFORE_DELETE: nothing for e-notes, entry-form and FYI copies, originator-only items, done tasks,
// cancellation notices, copies already declined and the user's own local items; nothing either where a
// holiday-mode write is not allowed. Otherwise DECLINE_COPY.
void DECLINE_BEFORE_DELETE(Session& session, ItemRecord& copy);

// Gives the deletes below the answers (a resource's bumped bookings) the same refusal.
void install_answer_hooks(EngineHooks& hooks);

}  // namespace mrv
