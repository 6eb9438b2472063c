// The main window's size and place kept in "Marovane.ini" between runs ("PreserveSizeAndLocation"), and the
// marker file by which an upgrade of the installation closes the clients. A saved place that lies off the
// screen is brought back onto it.
#pragma once

#include "platform/win/core/types.h"
#include "win/shell/shell.h"

namespace mrv::shell {

// The show command (3 maximised, else 1); the window moved to "MarovaneWinSize" when it holds four numbers.
void RESTORE_WINDOW_PLACEMENT(Shell& shell, win::HWND window, int* show_command);
// Only with a user open and a main window whose rectangle differs from PreviousRect.
void SAVE_WINDOW_PLACEMENT(Shell& shell);
// 1 when DataDirectory\upgrade exists and no item editor is open.
int CHECK_UPGRADE_MARKER(Shell& shell);

}  // namespace mrv::shell
