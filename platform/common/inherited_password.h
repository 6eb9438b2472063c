// A password handed over on an inherited descriptor, for a starter that must put it neither on a command line
// nor in the environment: the environment variable names the descriptor, which is read once (up to the
// longest the caller takes, a final line end dropped) and closed, so that no program started later inherits
// it; the read buffer is wiped. The windowed programs take their start password this way, the DOS client's
// batch runs the proof of the manager or of the /U user.
#pragma once

#include <cstddef>
#include <string>

namespace mrv {

// The text read; empty when the variable is unset, names no descriptor, or nothing could be read.
std::string password_from_descriptor(const char* variable, std::size_t longest);

}  // namespace mrv
