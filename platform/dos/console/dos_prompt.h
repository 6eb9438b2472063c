// A tiny DOS-style prompt, the first program of an interactive session: "X:" changes the drive, CD the
// directory, EXIT ends the session, anything else runs a program (from the current directory or the
// directories of PATH). Given commands, it runs them in turn and ends; given first commands, it runs them as
// if typed and goes on reading the terminal.
#pragma once

#include <string>
#include <vector>

#include "platform/dos/vpc/kernel.h"

namespace mrv::vpc {

int run_prompt(Kernel& kernel, const std::vector<std::string>& commands, const std::vector<std::string>& first = {});

}  // namespace mrv::vpc
