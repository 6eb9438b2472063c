// Starting the DOS client or the Tallypad calculator from the windowed client, or bringing a running DOS client
// (a top-level window titled "Marovane-DOS") to the front instead; and the hourglass around such work. The DOS
// client learns whose book to open and with which rights from its command line: "/", 0x7F and 0 for an owner,
// "/", 0x03 and the guest rights for a guest.
#pragma once

#include "platform/win/core/types.h"
#include "win/shell/start/client.h"

namespace mrv::shell {

inline constexpr int kRunDosClient = 100;
inline constexpr int kRunTallypad = 105;

void RUN_DOS_CLIENT(ClientShell& client, win::HWND window, int mode);

win::HWND FIND_DOS_CLIENT_WINDOW();
win::BOOL ENUMERATEPARENTWINDOWS(win::HWND hwnd, win::LPARAM result);

// BEGIN_WAIT_CURSOR with the cursor shown; the cursor it replaced is returned for RESTORE_CURSOR.
win::HCURSOR SHOW_WAIT_CURSOR(Shell& shell);
void RESTORE_CURSOR(win::HCURSOR previous);

}  // namespace mrv::shell
