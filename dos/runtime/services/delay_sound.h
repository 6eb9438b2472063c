// Delays in milliseconds and the PC speaker. A delay watches the keyboard ring's head and tail pointers and
// stops with the milliseconds left when a key waits, unless key watching is off: CALIBRATE_DELAY (which
// measures the delay speed once, against the BIOS tick) turns it off for good when the delay speed it finds
// in place is odd, the way a program asks for delays that ignore keys. The millisecond itself is kept by the
// host's clock, so delays last as long on any host. The speaker is timer channel 2 in mode 3 behind the gate
// bits of port 61h; its tones go to the machine's speaker log.
#pragma once

#include <cstdint>

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

// The milliseconds left: 0 when the whole delay ran, else a key arrived.
std::uint16_t DELAY_OR_KEY(Runtime& rt, std::uint16_t milliseconds);
void CALIBRATE_DELAY(Runtime& rt);
// Frequencies below 19 Hz program divisor 0, the timer's lowest tone.
void SPEAKER_ON(Runtime& rt, std::uint16_t hertz);
void SPEAKER_OFF(Runtime& rt);
void SOUND_TONE(Runtime& rt, std::uint16_t hertz, std::uint16_t milliseconds);

}  // namespace mrv::rt
