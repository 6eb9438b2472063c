// The I/O ports a DOS program of the system touches: the CRT controller (index and data), the adapter's
// mode-control, colour-select and status ports, the attribute controller's mode register, the keyboard data
// and control ports, the interrupt controller, and timer channel 2 with the speaker gate, whose tones go to
// the machine's speaker log; the serial and printer ports' registers (port_devices.h). Any other port reads
// 0xFF, as an empty bus does.
#pragma once

#include <cstdint>

#include "platform/dos/vpc/machine.h"

namespace mrv::vpc {

std::uint8_t port_in(Machine& machine, std::uint16_t port);
void port_out(Machine& machine, std::uint16_t port, std::uint8_t value);
// Notes a tone in the speaker log (0 Hz: silence).
void log_speaker(Machine& machine, std::uint32_t hertz);
// A short beep, as the BIOS gives for BEL.
void speaker_beep(Machine& machine);

}  // namespace mrv::vpc
