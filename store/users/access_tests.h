// What the logged-on user may do, read from the client's state alone: whether items may be changed at all (not
// as a guest outside holiday management; not when the system's options forbid it in the mode at hand), and
// whether the current item kind may be read under guest access (the kind's right in GuestRights).
#pragma once

#include <cstdint>

#include "store/base/session.h"
#include "store/users/access_rights.h"
#include "store/users/namestr_file.h"

namespace mrv {

bool IS_EDIT_ALLOWED(const Session& session);
bool IS_KIND_WRITABLE(const Session& session);

// Whether the current user works as a guest of another user's book whose GuestRights lack the right; never in
// the user's own book.
bool guest_lacks_right(const Session& session, std::uint16_t right);

}  // namespace mrv
