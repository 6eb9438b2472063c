/*
 * Turns BIOS interrupt 16h, functions 00h and 01h, into calls that read, peek at and flush key
 * words, with 0 reserved for an empty buffer.
 */
#include "dos/runtime/keys/keyboard.h"

namespace mrv::rt {
namespace {

constexpr std::uint16_t kZeroFlag = 0x0040;

vpc::Registers keyboard_bios(Runtime& rt, std::uint16_t ax) {
  vpc::Registers r{};
  r.ax = ax;
  return rt.kernel.raise(0x16, r);
}

}  // namespace

std::uint16_t READ_KEY(Runtime& rt) { return keyboard_bios(rt, 0x0000).ax; }

std::uint16_t PEEK_KEY(Runtime& rt) {
  vpc::Registers r = keyboard_bios(rt, 0x0100);
  const vpc::BiosDataArea& b = rt.machine.bda();
  rt.keyboard.shift_word = static_cast<std::uint16_t>(b.kbd_flags | (b.kbd_flags2 << 8));
  // The zero flag must be tested first: ax holds no key when none waits.
  if (r.flags & kZeroFlag) return 0;
  return r.ax == 0 ? 0xFFFF : r.ax.get();
}

void FLUSH_KEYS(Runtime& rt) {
  while (PEEK_KEY(rt) != 0) READ_KEY(rt);
}

}  // namespace mrv::rt
