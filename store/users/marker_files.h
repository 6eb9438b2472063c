// The manager's marker files: while system option 0x0040 is on, a file "\S\S\S" (type 1), "\S\R\R" (type 2) or
// "\S\A\A" (any other type) in the data directory opens the matching manager function without a password.
// Since anyone who can write the data directory could make one, a marker counts only when it is a regular file
// (not a link) owned by root or a configured administrator account and not writable by others; any other is
// ignored, with a line in the journal.
#pragma once

#include <string>

#include "store/base/session.h"
#include "store/users/namestr_file.h"

namespace mrv {

// The marker file's DOS path for the type.
std::string marker_file_path(const Session& session, int type);

// HAS_MARKER_FILE: true when the option is on and the type's marker is there, can be opened and is trusted.
bool HAS_MARKER_FILE(Session& session, int type);

}  // namespace mrv
