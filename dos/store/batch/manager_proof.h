// A batch run works as the system manager without asking anybody, so the modes that remove or change items or
// accounts run only on the manager's proof: his trusted marker file "\S\S\S" (while the installation allows
// marker files), or his password, which the starter hands over on an inherited descriptor (never on the
// command line) and which is checked as his log-on checks it. An installation whose manager has no password
// needs neither, as Enter opens his menus there anyway. The modes that change only the /U user's own books
// take that user's own log-on password as well (not his guest password): he could do the same at his own
// log-on. Rebuilds, imports and publishing need no proof.
#pragma once

#include "store/base/session.h"
#include "store/users/passwords.h"

namespace mrv::dos {

// True for the modes that remove or change items or accounts: 32, 66, 513 to 518, 4096 to 8194.
bool batch_mode_needs_proof(int mode);

// True for the modes among them that change the /U user's own books and nothing else: 516 (his dates
// skewed), 517 (a day of his cleared), 518 (his oldest month emptied).
bool batch_mode_on_own_books(int mode);

enum class ManagerProof {
  kProven,
  kMissing,        // no trusted marker and no password handed over
  kWrongPassword,  // a password was handed over and it is not the manager's (nor the /U user's, where it counts)
};

// Whether the run may go on as the system manager; `handed` is the password from the descriptor, empty when
// none was handed over.
ManagerProof HAS_MANAGER_PROOF(Session& session, const ClearPassword& handed);

// The proof the mode needs: the manager's, or for a mode on the /U user's own books also that user's own
// password, read as his log-on reads it (upper-cased; an account without a password takes an empty one).
// `user` is the /U user, 0 when none was named.
ManagerProof HAS_BATCH_PROOF(Session& session, int mode, int user, const ClearPassword& handed);

}  // namespace mrv::dos
