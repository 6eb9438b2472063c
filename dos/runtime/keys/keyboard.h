// Keys through the BIOS keyboard interrupt: BIOS key words, scan code in the high byte and character in the
// low byte.
#pragma once

#include <cstdint>

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

// Waits for a key and takes it.
std::uint16_t READ_KEY(Runtime& rt);
// The next key word without taking it: 0 when none waits, 0xFFFF for a key word of 0 (Ctrl-Break). Keeps a
// copy of the BIOS shift-state word.
std::uint16_t PEEK_KEY(Runtime& rt);
// Takes keys while PEEK_KEY reports one.
void FLUSH_KEYS(Runtime& rt);

}  // namespace mrv::rt
