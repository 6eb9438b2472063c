// The monitor's command line. A switch begins with "/" at the start of the line or after a blank; its key is
// read as written (the letters in either case). Directories, the user file, the password and the override
// letters end at the next blank; a user name and the text for the clients run to the next switch, blanks kept
// and trimmed, since the names of the shared data hold blanks ("/UAnna Berg").
#pragma once

#include <string_view>

#include "monitor/program/monitor_state.h"

namespace mrv::monitor {

MonitorSwitches parse_monitor_switches(std::string_view line);

// A name written as "%NAME%" becomes the value of that environment variable (empty when it is not set).
std::string expand_environment_name(const std::string& name);

}  // namespace mrv::monitor
