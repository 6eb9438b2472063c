// The system manager's holiday mode writes every user's book, so the engine's writing entry points take it
// only from a session that proved the System Manager's password.
#pragma once

#include "store/users/passwords.h"
#include "store/base/session.h"

namespace mrv {

// PROVE_MANAGER_PASSWORD: the typed System Manager password is checked; a match marks the session as the
// manager's for its lifetime. A wrong password leaves the mark as it was.
bool PROVE_MANAGER_PASSWORD(Session& session, const ClearPassword& typed);

// True unless the session is in holiday mode without the manager's password proved; that refusal beeps and
// shows text 163.
bool holiday_write_allowed(Session& session);

}  // namespace mrv
