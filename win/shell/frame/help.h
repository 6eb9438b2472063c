// The client's help file: opened by any help request in the normal or the ">status" window, closed only when
// this client opened it. While it is open the help mode is 2, and Esc in the frame clears it.
#pragma once

#include "platform/win/core/types.h"
#include "win/shell/start/client.h"

namespace mrv::shell {

void SHOW_HELP(ClientShell& client, win::HWND window, bool status_window, win::UINT command, win::DWORD data);
void CLEAR_HELP_MODE(ClientShell& client);

}  // namespace mrv::shell
