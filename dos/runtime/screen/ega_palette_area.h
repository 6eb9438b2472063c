// The EGA palette save area: an EGA's palette registers cannot be read, so the library makes its BIOS keep a
// copy of every palette it sets. When the BIOS save-pointer table (segment 0, offset 4A8h) names no palette
// save area, the library copies the 28-byte table into a block of its own with the previous table pointer
// behind it, gives the copy a 256-byte save area that starts with the EGA default palette and points the
// BIOS at the copy. The exit routine puts the previous pointer back while the BIOS still points at the copy.
#pragma once

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

// The adapter-specific screen-save set-up of the video initialisation: the save area, on an EGA.
void SET_UP_ADAPTER_SCREEN_SAVE(Runtime& rt);
void INSTALL_EGA_PALETTE_SAVE_AREA(Runtime& rt);
// The exit routine's step: the previous save pointer back, when the BIOS points at this program's copy.
void RESTORE_EGA_SAVE_POINTER(Runtime& rt);

}  // namespace mrv::rt
