// The main window "Mrvw3" as far as this client has it: it keeps MainWindow and MainMenu, shows whose book is
// open, ends the loop when it goes, and carries out the commands of the shell's services (Change and Restore
// User, the DOS client and Tallypad, the Quick Alarm, Exit). The views and the other commands belong to the frame
// that comes later; until then opening a view, and every command and message the frame does not carry out, is
// recorded among the client's stand-ins.
#pragma once

#include "platform/win/core/types.h"
#include "win/shell/start/client.h"

namespace mrv::shell {

// The frame is made with its client in the creation parameter (a reference, param_ref.h) and holds it until it
// goes (client_of).
win::LRESULT WNDPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// The exit steps' first step: every open view destroyed, the list view, navigator and panel first.
void close_views(ClientShell& client);

}  // namespace mrv::shell
