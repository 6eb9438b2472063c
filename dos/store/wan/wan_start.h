// The WAN settings taken when a session starts (and at a batch start): wancfg.dat's names stored in the
// header, the WAN flag on while wancfg.dat is there, the restriction file opened and closed again, and the
// mail directories made when missing. With option 0x0010 of the installation's option word (an index rebuild
// is running, or WAN exchange is off) an interactive start leaves the WAN files alone and works without WAN.
#pragma once

#include "dos/store/files/dos_files.h"

namespace mrv::dos {

// RUN_SESSION's first step; `batch` for a batch start, which reads the settings whatever the option says.
void TAKE_WAN_CONFIG(DosFiles& files, bool batch);

}  // namespace mrv::dos
