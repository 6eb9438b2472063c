// A batch run works as the system manager without asking anybody, so the modes that remove or change items or
// accounts run only on the manager's proof: his trusted marker file "\S\S\S" (while the installation allows
// marker files), or an installation whose manager has no password (where Enter opens his menus anyway).
// Rebuilds, imports and publishing need none.
#pragma once

#include "store/base/session.h"

namespace mrv::dos {

// True for the modes that remove or change items or accounts: 32, 66, 513 to 518, 4096 to 8194.
bool batch_mode_needs_proof(int mode);

// True when the run may go on as the system manager.
bool HAS_MANAGER_PROOF(Session& session);

}  // namespace mrv::dos
