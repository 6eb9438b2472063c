// The namestr.dat of a new installation, as the installer makes it (no client ever creates the file): a
// header with a random installation field, which salts the password hashes, the installed range from the given
// start, the current data level, and the built-in manager password in both manager fields; no users.
#pragma once

#include <cstdint>

#include "store/base/session.h"

namespace mrv {

// 0, or the DOS error of the create: 80 when the directory holds a namestr.dat already (it is left alone).
std::uint16_t create_name_file(Session& session, const DosDate& range_start, bool set_manager_passwords = true);

}  // namespace mrv
