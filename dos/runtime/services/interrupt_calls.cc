/*
 * Raises interrupts through the kernel and replaces the caller's registers with those that come
 * back; the mouse call copies its fields into a full set and uses the same path.
 */
#include "dos/runtime/services/interrupt_calls.h"

namespace mrv::rt {

void RAISE_INTERRUPT(Runtime& rt, std::uint8_t number, vpc::Registers& registers) {
  registers = rt.kernel.raise(number, registers);
}

void CALL_MOUSE_DRIVER(Runtime& rt, const MouseRegisters& input, MouseResult& output) {
  vpc::Registers r{};
  r.ax = input.ax;
  r.bx = input.bx;
  r.cx = input.cx;
  r.dx = input.dx;
  r.es = input.es;
  r.di = input.di;
  r.si = input.si;
  RAISE_INTERRUPT(rt, 0x33, r);
  // DI and SI are input only, so their values after the call are dropped.
  output = MouseResult{r.ax, r.bx, r.cx, r.dx, r.es};
}

}  // namespace mrv::rt
