// The kit's shell fixture over the windowed client's shell, with the client's resources beside the kit's, for
// the tests of the client's own parts.
#pragma once

#include "win/kit/kit_resources.h"
#include "win/kit/shell_test_fixture.h"
#include "win/shell/shell.h"
#include "win/shell/shell_resources.h"

namespace mrv::shell {

using kit::Posted;
using kit::posted_to_main;
using kit::windows_directory_in;
using ShellTest = kit::ShellTestOn<Shell, kit::kit_resources, shell_resources>;

}  // namespace mrv::shell
