// A program's Linux arguments, once it holds them in its own memory, overwritten in place, so that a password
// given on its command line no longer shows in the process list (/proc/PID/cmdline) for other users. The
// program's name stays.
#pragma once

namespace mrv::vpc {

void hide_program_arguments(int argc, char** argv);

}  // namespace mrv::vpc
