// The name a printed report gives a user: the display name of his directory entry when it has one, else his
// name from namestr.dat in "First Last" order; without a directory entry, or when dirstr.dat cannot be read,
// the name as stored. The DOS and the windowed reports print the same name.
#pragma once

#include <string>

#include "store/base/session.h"
#include "store/users/namestr_file.h"

namespace mrv {

std::string GET_PRINTED_USER_NAME(Session& session, const UserRecord& user);

}  // namespace mrv
