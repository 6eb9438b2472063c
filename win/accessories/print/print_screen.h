// Print Screen: the active window as the user sees it, taken from the screen into a device-independent bitmap
// with the screen's palette, and printed on one page as large as the printable area allows, its proportions
// kept, inside the usual print run. A window partly off the screen is taken as far as it is on it.
#pragma once

#include "platform/win/core/global_memory.h"
#include "platform/win/core/types.h"
#include "win/accessories/print/print_job.h"

namespace mrv::accessories {

// PRINT_DIB's results.
inline constexpr int kPrintDone = 0;
inline constexpr int kPrintNoLock = 3;
inline constexpr int kPrintNoContext = 6;
inline constexpr int kPrintStretchFailed = 9;
inline constexpr int kPrintPageFailed = 15;
inline constexpr int kPrintNoBitmap = 20;

void PRINT_SCREEN(kit::Shell& shell, PrintJob& job);
// A packed DIB (header, colour table, bits) in a moveable block; 0 for an empty rectangle or a failure.
win::HGLOBAL CAPTURE_SCREEN_DIB(const win::RECT& r);
// Mode 1: the whole printable width, or height where the picture is taller than the page's shape; mode 3: the
// picture's size times the factors x and y at (0, 0). Ends the page. A result code.
int PRINT_DIB(PrintJob& job, win::HGLOBAL block, int mode, int x, int y, int width, int height);
// The part of the picture that falls in the band; false when StretchDIBits fails.
bool STRETCH_DIB_BAND(win::HDC dc, const void* packed, const win::RECT& destination, const win::RECT& band);
int FREE_GLOBAL_BLOCK(win::HGLOBAL block);
win::HPALETTE CREATE_SYSTEM_PALETTE();  // 0 where the screen has no palette
int GET_PALETTE_SIZE(win::HDC dc);      // SIZEPALETTE, else NUMCOLORS; below 1: none

}  // namespace mrv::accessories
