// A start password handed over on an inherited descriptor, for a starter that must not put it on a command
// line: the environment variable names the descriptor, which is read once (up to the longest the caller takes, a
// final line end dropped) and closed; the buffer is wiped.
#pragma once

#include <cstddef>
#include <string>

namespace mrv::kit {

std::string password_from_descriptor(const char* variable, std::size_t longest);

}  // namespace mrv::kit
