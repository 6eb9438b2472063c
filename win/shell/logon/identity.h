// Who is at the workstation: the network shell's connection and log-in name, the VINES name from its library,
// and the start-up's search for the user in its order (/U, MRVNAME, [Mrvwin] "UserName", the network name),
// then the name prompt when none of them names a user. A name is cut at its first ":" ("SMITH:OFFICE" is
// SMITH) before it is looked up.
#pragma once

#include <string>
#include <string_view>

#include "win/shell/start/client.h"

namespace mrv::shell {

// The connection number, asked once; 0 without NetWare.
int GET_NETWARE_CONNECTION(ClientShell& client);
// 1 with the log-in name in NetworkLogInName (16 characters at most, upper-cased), 0 without a connection.
int GET_NETWARE_LOGIN_NAME(ClientShell& client);
// The StreetTalk name from VNSAPI.DLL up to its first "@"; empty without the library or its entry.
void GET_VINES_LOGIN_NAME(win::HINSTANCE program, std::string& buffer);

// The start-up's name sources and lookup: the user's number with CurrentUserName set to his stored name, or 0
// when no user is found (the prompt cancelled or its name unknown).
int identify_user(ClientShell& client, std::string_view command_line, std::string_view environment);

}  // namespace mrv::shell
