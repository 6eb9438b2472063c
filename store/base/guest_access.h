// Guest access: a user logged on with a guest password may look but not change what belongs to the owner.
// The refused operations all show the one refusal and do nothing else.
#pragma once

#include "store/base/session.h"

namespace mrv {

// SHOW_GUEST_DENIED: "Function not allowed if logged on" / "with a GUEST password".
void SHOW_GUEST_DENIED(Session& session);

// Under guest access (and outside the manager's holiday mode when `holiday_allows`): the refusal shown, true.
bool refused_to_guest(Session& session, bool holiday_allows = false);

}  // namespace mrv
