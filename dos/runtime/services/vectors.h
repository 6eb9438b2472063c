// Interrupt vectors and the DOS process: the chain of vectors the program hooked (undone by the exit
// routine), vector exchanges, the break and critical-error vectors of the PSP stubs, the current process and
// Ctrl-Break checking.
#pragma once

#include <cstdint>

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

// When the save slot (a far pointer in the data group) still holds FFFFh: installs the handler, keeps the old
// vector in the slot for the handler to chain to, links the record (in the data group) at the head of the
// chain and makes the library's exit routine the program's. A slot already used changes nothing.
void HOOK_INTERRUPT(Runtime& rt, std::uint8_t number, FarPtr handler, std::uint16_t save_slot, std::uint16_t record);
// Writes every recorded old vector back where the vector still points into this program (the kernel then
// writes the live link behind its handler); a vector another program has taken since is left linked. The
// chain stays.
void RESTORE_HOOKED_VECTORS(Runtime& rt);
// The previous vector, segment in the high word.
std::uint32_t SWAP_INTERRUPT_VECTOR(Runtime& rt, std::uint8_t number, std::uint16_t offset, std::uint16_t segment);
// The current DOS process before the call, after making this program's PSP current.
std::uint16_t SWITCH_TO_OWN_PROCESS(Runtime& rt);
void SET_CURRENT_PROCESS(Runtime& rt, std::uint16_t psp);
// The previous Ctrl-Break checking state (1 on), after switching it off.
std::uint8_t DISABLE_BREAK_CHECK(Runtime& rt);
// Exchanges the vectors of 1Bh, 23h and 24h with the library's saved set; twice restores them.
void SWAP_BREAK_AND_ERROR_VECTORS(Runtime& rt);

// The start-up one-shot: the stubs at PSP:007D (fail) and PSP:007F (return), and the saved set pointing at
// them. The bytes are what another program or a debugger sees; this machine raises no 23h or 24h itself.
void write_psp_stubs(Runtime& rt);
// The exit routine once something needs undoing.
void library_exit_routine(Runtime& rt);

}  // namespace mrv::rt
