// The printed logo: "\logo.bmp" in the data directory when it is a sound bitmap file, else the bitmap resource
// "PRINTLOGO". Any user may place the file, so it is taken only within bounds: at most 1 MiB, the "BM" type, a
// 40- or 12-byte header of 1 to 4096 pixels a side in 1, 4, 8 or 24 bits, uncompressed, a colour count the bits
// allow, and the table and bits inside the file; anything else is passed over silently.
#pragma once

#include "win/accessories/print/print_job.h"

namespace mrv::accessories {

inline constexpr std::uint32_t kLogoFileLimit = 1 << 20;

// The logo's bitmap (its packed picture kept in job.logo_block until the job ends), or 0.
win::HBITMAP LOAD_PRINT_LOGO(kit::Shell& shell, PrintJob& job);
// The logo stretched into the page rectangle from (5500, 4850) of 1872 x 900 page units.
void PRINT_LOGO(PrintJob& job);

}  // namespace mrv::accessories
