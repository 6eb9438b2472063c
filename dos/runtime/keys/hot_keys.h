// Hot keys: key-and-shift combinations the program catches in the keyboard interrupt before any other
// program sees them. The HotKeyTable in the PSP holds up to two shift masks per scan code; the handler on
// interrupt 9 swallows a matching key, stores it in the pending hot-key word and, when the program is not
// busy and its pop-up stack has room, starts the program's callback with the interrupted program held and
// the screen lent to it (popup_runner.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

// Hot-key word: scan code in the low byte, shift mask (1 right Shift, 2 left Shift, 4 Ctrl, 8 Alt) in the high.
inline constexpr std::uint16_t hot_key(std::uint8_t scan, std::uint8_t shift_mask) {
  return static_cast<std::uint16_t>(scan | (shift_mask << 8));
}

// Empties the table and enters the list (ended by a word whose low byte is 0 or 0x80 and above, or by its
// end), sets the busy mask to the flag byte with bit 7, keeps the callback (none: the program only gets
// the pending word) and its stack need, and hooks interrupt 9. Returns the data-group offset of the
// callback record.
std::uint16_t INSTALL_HOT_KEYS(Runtime& rt, std::span<const std::uint16_t> list, PopupCallback callback,
                               std::uint16_t stack_need, std::uint8_t flag_byte);
// The first slot of a free scan code, else the second (replacing what it held).
void ADD_HOT_KEY(Runtime& rt, std::uint16_t word);
// Frees the slot that holds this mask (the first when both do); nothing when neither does.
void REMOVE_HOT_KEY(Runtime& rt, std::uint16_t word);

// The pending hot-key word: 0 when none waits. The program takes it and sets it back to 0.
std::uint16_t pending_hot_key(Runtime& rt);
std::uint16_t take_pending_hot_key(Runtime& rt);

// The pop-up stack: data-group offsets of its floor and top, inside the program's kept data.
void set_popup_stack(Runtime& rt, std::uint16_t floor, std::uint16_t top);

// A pop-up the handler admitted: the key, and the state byte and stack top to put back when it ends.
struct PopupRequest {
  std::uint16_t key = 0;
  std::uint8_t kept_state = 0;
  std::uint16_t kept_top = 0;
};

struct KeyboardOutcome {
  bool swallowed = false;  // false: the key goes on to the previous handler
  std::optional<PopupRequest> popup;
};

// The handler's steps for the byte at port 60h: prefixes and releases, the exact shift match, the
// acknowledgement of a caught key, the pending word, the busy mask and the pop-up stack's admission (which
// reserves the stack and ORs the callback's state bits into the header's state byte). Interrupts held off.
KeyboardOutcome KEYBOARD_HANDLER(Runtime& rt);
// The admission alone, for a word the handler caught or a pop-up the program starts itself. Interrupts held off.
std::optional<PopupRequest> admit_popup(Runtime& rt, std::uint16_t word);
// A pop-up the program starts from its background (a notice): admitted as a hot key would be and run by the
// program's runner with the callback's key word set to `word`; false when busy or without room.
bool START_POPUP(Runtime& rt, std::uint16_t word);
// After the callback: the state byte and the stack top as they were. Interrupts held off.
void end_popup(Runtime& rt, const PopupRequest& request);

}  // namespace mrv::rt
