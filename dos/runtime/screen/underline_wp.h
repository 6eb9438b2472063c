// A word processor whose program name ends in "WP" (before the extension, either case) draws its own
// underline on a monochrome screen: while the library pops up over it on an MDA or a Hercules card in text
// mode, the CRT controller's underline location is set to 0, and set back to the library's restore value
// afterwards. Colour adapters and graphics modes are left alone.
#pragma once

#include <cstdint>
#include <string>

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

// The program's file name, the path behind its environment strings; "" when none can be found.
std::string program_path_of(Runtime& rt, std::uint16_t psp);
void SET_UNDERLINE_FOR_WP(Runtime& rt, std::uint16_t interrupted_psp);
void RESTORE_UNDERLINE_FOR_WP(Runtime& rt);

}  // namespace mrv::rt
