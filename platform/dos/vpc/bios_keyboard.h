// The BIOS's own keyboard interrupt handler, at the end of the interrupt 9 chain: it reads the byte at port
// 60h as the keyboard sent it (E0 and E1 prefixes, make codes, release codes with bit 7) and keeps the shift
// state per key, press and release: 40:17 (Shift keys, Ctrl, Alt, the lock states and Insert), 40:18 (left
// Ctrl and Alt, and the lock keys while held) and 40:96 (right Ctrl and Alt, the prefix last seen). A make
// code of any other key stores the word the host gave it (Caps Lock turning the case of a letter);
// Ctrl+Break stores 0000h and sets the break flag. Keys without a word (Ctrl+1, the Windows keys) store none.
#pragma once

#include "platform/dos/vpc/machine.h"

namespace mrv::vpc {

// 40:17 beyond the Shift, Ctrl and Alt bits (key_table.h): the lock states.
enum LockStateBits : std::uint8_t { kScrollActive = 0x10, kNumActive = 0x20, kCapsActive = 0x40, kInsertActive = 0x80 };
// 40:18: keys held down.
enum KeyDownBits : std::uint8_t {
  kLeftCtrlDown = 0x01,
  kLeftAltDown = 0x02,
  kScrollDown = 0x10,
  kNumDown = 0x20,
  kCapsDown = 0x40,
  kInsertDown = 0x80
};
// 40:96: the prefix last seen and the right Ctrl and Alt.
enum KeyboardStatusBits : std::uint8_t { kLastE1 = 0x01, kLastE0 = 0x02, kRightCtrlDown = 0x04, kRightAltDown = 0x08 };

void keyboard_interrupt_bios(Machine& machine);

}  // namespace mrv::vpc
