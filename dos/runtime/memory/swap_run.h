// Swapping the program out to run another one: after the plan (swap_plan.h), the free gap is closed by moving
// the part of the program above it down onto the end of the used data; when that is not enough, the planned
// paragraphs are written to the caller's medium (extended memory through the XMS driver's moves, expanded
// memory a 16 KB logical page at a time through physical page 3 with the page map kept around it, or a DOS
// file at its offset in pieces of 0xFC00 bytes), the program's hooked vectors are given back, the swap
// kernel's records take the low part behind the first image paragraph with the caller's carried area behind
// them, and the program's DOS block is cut to what it keeps while the child runs. Afterwards everything comes back in the opposite order. The library also keeps
// a private copy of the program's block for the time of the run: a medium that cannot be read back is
// repaired from it rather than ending the program.
#pragma once

#include <cstdint>

#include "dos/runtime/memory/swap_medium.h"
#include "dos/runtime/memory/swap_plan.h"

namespace mrv::rt {


// The child's exit code (0-255) when it ended, its whole return word when it stayed resident, minus the DOS
// error when DOS refused to start it; -1 when the plan fails or grew beyond word 11, or the medium cannot be
// written (the child is not run).
std::int32_t SWAP_AND_RUN(Runtime& rt, SwapRunBlock& block);

}  // namespace mrv::rt
