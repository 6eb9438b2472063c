// The printer ports LPT1 to LPT3 as the files of Windows 3.1's _lopen, _lwrite and _lclose.
//
// Each port is the destination named in the section [Ports] of "Marovane.ini", as the DOS programs' LPT ports
// are: "LPT1=/dev/usb/lp0", a file that keeps appending, a named pipe a spooler reads, or "cups:QUEUE"
// (platform/printer). A port without a key, or whose destination cannot be opened, does not open
// (HFILE_ERROR), with a journal line naming the port and the reason. Only the port names open here; the
// programs' data files go through dosfs.
#pragma once

#include "platform/win/core/types.h"
#include "platform/win/services/program.h"

namespace mrv::win {

using HFILE = int;  // HFILE_ERROR as OpenFile gives it

// _lopen's access modes.
inline constexpr int READ = 0, WRITE = 1, READ_WRITE = 2;

HFILE _lopen(LPCSTR name, int mode);
// The count written, or HFILE_ERROR (as UINT) when the port took nothing within its wait.
UINT _lwrite(HFILE file, const void* data, UINT count);
// 0, or HFILE_ERROR for a handle that is not open.
HFILE _lclose(HFILE file);

}  // namespace mrv::win
