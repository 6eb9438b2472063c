// Software interrupts chosen at run time, and the mouse driver's interrupt 33h.
#pragma once

#include <cstdint>

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

struct MouseRegisters {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, es = 0, di = 0, si = 0;
};
struct MouseResult {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, es = 0;
};

// Raises the interrupt through the vector chain with the registers as they stand; they hold its results.
void RAISE_INTERRUPT(Runtime& rt, std::uint8_t number, vpc::Registers& registers);
// With no driver the vector returns at once and the registers come back as given (AX 0 to a reset: none).
void CALL_MOUSE_DRIVER(Runtime& rt, const MouseRegisters& input, MouseResult& output);

}  // namespace mrv::rt
