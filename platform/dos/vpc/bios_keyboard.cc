/*
 * Turns one keyboard byte per call into shift state and stored keys. A prefix byte is only
 * remembered in kbd_flags3, and the next call takes it from there to tell left from right keys and
 * grey from keypad ones. Modifier and lock keys update their flags and return; other makes, Insert
 * among them, reach the end, where the word the host supplied is pushed.
 */
#include "platform/dos/vpc/bios_keyboard.h"

#include "platform/dos/vpc/key_table.h"
#include "platform/dos/vpc/keyboard_ring.h"

namespace mrv::vpc {
namespace {

void set_bits(std::uint8_t& byte, std::uint8_t bits, bool on) {
  byte = static_cast<std::uint8_t>(on ? byte | bits : byte & ~bits);
}

// A lock key: held while down; its state turns over on the first make (not on the keyboard's repeats).
void lock_key(std::uint8_t& flags, std::uint8_t& flags2, std::uint8_t active, std::uint8_t down, bool release) {
  if (release) {
    set_bits(flags2, down, false);
    return;
  }
  // The down bit tells a first make from a repeat, so it has to be tested before the next line
  // sets it. It stays set until the release, and repeats in between leave the lock state alone.
  if (!(flags2 & down)) flags = static_cast<std::uint8_t>(flags ^ active);
  set_bits(flags2, down, true);
}

// Flips bit 20h of the character, so 61h 'a' becomes 41h 'A', and a letter typed with Shift turns
// lower case. The high byte is untouched, and words made with Ctrl or Alt pass unchanged.
std::uint16_t with_caps_lock(std::uint16_t word, std::uint8_t flags) {
  auto ch = static_cast<std::uint8_t>(word);
  bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
  if (!(flags & kCapsActive) || !letter || (flags & (kCtrl | kAlt))) return word;
  return static_cast<std::uint16_t>(word ^ 0x20);
}

}  // namespace

void keyboard_interrupt_bios(Machine& machine) {
  ControlArea& c = machine.control();
  BiosDataArea& b = machine.bda();
  std::uint8_t data = c.keyboard_data;
  if (data == 0xE0 || data == 0xE1) {
    set_bits(b.kbd_flags3, data == 0xE0 ? kLastE0 : kLastE1, true);
    return;
  }
  bool e0 = b.kbd_flags3 & kLastE0;
  bool e1 = b.kbd_flags3 & kLastE1;
  // A prefix applies to one byte, so both bits are cleared before any of the returns below.
  set_bits(b.kbd_flags3, kLastE0 | kLastE1, false);
  bool release = data & 0x80;
  auto scan = static_cast<std::uint8_t>(data & 0x7F);
  // The 1D byte arms the prefix again, so the 45 after it also ends here and does not toggle Num
  // Lock, which has the same scan code.
  if (e1) {
    // Pause is E1 1D 45 (and E1 9D C5): two bytes behind the prefix, and nothing stored.
    if (scan == kCtrlScan) set_bits(b.kbd_flags3, kLastE1, true);
    return;
  }
  switch (scan) {
    case kLeftShiftScan:
    case kRightShiftScan:
      if (!e0) set_bits(b.kbd_flags, scan == kLeftShiftScan ? kLeftShift : kRightShift, !release);
      return;
    case kCtrlScan:
      if (e0)
        set_bits(b.kbd_flags3, kRightCtrlDown, !release);
      else
        set_bits(b.kbd_flags2, kLeftCtrlDown, !release);
      // The common Ctrl bit is worked out from both keys: letting go of one while the other is
      // held keeps it set.
      set_bits(b.kbd_flags, kCtrl, (b.kbd_flags2 & kLeftCtrlDown) || (b.kbd_flags3 & kRightCtrlDown));
      return;
    case kAltScan:
      if (e0)
        set_bits(b.kbd_flags3, kRightAltDown, !release);
      else
        set_bits(b.kbd_flags2, kLeftAltDown, !release);
      set_bits(b.kbd_flags, kAlt, (b.kbd_flags2 & kLeftAltDown) || (b.kbd_flags3 & kRightAltDown));
      return;
    case 0x3A: lock_key(b.kbd_flags, b.kbd_flags2, kCapsActive, kCapsDown, release); return;
    case 0x45: lock_key(b.kbd_flags, b.kbd_flags2, kNumActive, kNumDown, release); return;
    case 0x46:
      if (e0) {  // Ctrl+Break
        if (!release) {
          b.break_flag = 0x80;
          // Pushed directly, because the last line of this function takes a zero word to mean that
          // there is nothing to store.
          push_key(machine, 0x0000);
        }
        return;
      }
      lock_key(b.kbd_flags, b.kbd_flags2, kScrollActive, kScrollDown, release);
      return;
    case 0x52: {
      // Insert: the grey key, or the keypad's with Num Lock off (or on with Shift held)
      bool shifted = b.kbd_flags & (kLeftShift | kRightShift);
      bool numbers = ((b.kbd_flags & kNumActive) != 0) != shifted;
      if (e0 || !numbers) lock_key(b.kbd_flags, b.kbd_flags2, kInsertActive, kInsertDown, release);
      // Unlike the lock keys, Insert goes on to the end, so its word is stored as well.
      break;
    }
    default: break;
  }
  if (!release && c.keyboard_word != 0) push_key(machine, with_caps_lock(c.keyboard_word, b.kbd_flags));
}

}  // namespace mrv::vpc
