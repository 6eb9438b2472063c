// What a windowed program of the system takes from the Linux process that runs it: its settings from the
// environment, the Unix account as the network log-in name, its arguments as one command line, and the screen
// and services it asks of the windowing layer (VINES only when its <PREFIX>_VINES setting is "on").
#pragma once

#include <string>

#include "platform/win/win16.h"

namespace mrv::kit {

std::string host_setting(const std::string& name);  // "" when unset
std::string unix_account();
std::string command_line(int argc, char** argv);
win::SystemOptions windowed_program_options(const std::string& prefix);

}  // namespace mrv::kit
