// Running a windowed program headless from a terminal or a script: whenever the program waits, the whole
// screen is written as a PNG (screen-001.png, screen-002.png, ... in the given directory, each path told on
// standard error), and one line is read from standard input, typed into the window with the focus and ended
// with Enter. A terminal does not echo the lines, since one may be a password. At the end of the input the
// program is asked to close: Escape for a dialog, then WM_CLOSE to its top-level windows.
#pragma once

#include <functional>
#include <string>

#include "platform/win/headless/headless.h"

namespace mrv::win {

int run_with_input_lines(HeadlessDesktop& desk, std::function<int()> program, const std::string& screen_directory);

}  // namespace mrv::win
