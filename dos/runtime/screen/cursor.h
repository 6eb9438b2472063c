// The cursor, blinking and the border: the cursor shape through the BIOS, its position straight into the CRT
// controller (and the BIOS's copy), nested saves of both around windows and pop-ups, attribute bit 7 as blink
// or bright background, the border colour.
#pragma once

#include <cstdint>

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

void HIDE_CURSOR(Runtime& rt);
void MOVE_CURSOR(Runtime& rt, int column, int row);
void MOVE_CURSOR_TO_OUTPUT(Runtime& rt);
void SET_CURSOR_SHAPE(Runtime& rt, std::uint16_t shape);  // start line high byte, end line low byte
std::uint16_t GET_CURSOR_SHAPE(Runtime& rt);
// Only the outermost push reads the shape and position, only the matching pop sets them back.
void PUSH_CURSOR(Runtime& rt);
void POP_CURSOR(Runtime& rt);
// The same, also saving CRT controller registers 0Eh and 0Fh (around a pop-up over another program).
void SAVE_HARDWARE_CURSOR(Runtime& rt);
void RESTORE_HARDWARE_CURSOR(Runtime& rt);
// Bit 7 blinks (1) or selects bright backgrounds (0); returns 0x20 when blinking was on before, else 0.
std::uint8_t SET_BLINK_MODE(Runtime& rt, bool blink);
// Returns the previous colour (0-7) from the BIOS copy of the colour-select value.
std::uint8_t SET_BORDER_COLOUR(Runtime& rt, std::uint8_t colour);

}  // namespace mrv::rt
