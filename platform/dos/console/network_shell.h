// The session's NetWare shell, when the session is started with one: connection 1, the drives before the first
// mapped drive as local, and as the connection's log-in name this process's Linux account, read from the
// password database (never from the environment, which anyone starting a program can set). Without it the
// shell is absent and every program finds no network name.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/dos/vpc/machine.h"

namespace mrv::vpc {

// The account's name upper-cased and cut to 16 characters; empty when the account has no entry.
std::string network_login_name();

// False (and no shell) when the account cannot be named.
bool start_network_shell(Machine& machine, const std::vector<std::pair<char, std::string>>& drives);

}  // namespace mrv::vpc
