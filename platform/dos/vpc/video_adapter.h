// The display adapter the machine profile names, as programs find it: the video BIOS answers the EGA query
// (12h, BL = 10h) on an EGA or VGA and the display-combination call (1A00h) on a VGA or MCGA only; MDA and
// Hercules start in monochrome mode 7, and a Hercules's vertical sync shows in bit 7 of its status port. The
// palette calls (10h: one register, the overscan, all 17, and on a VGA reading them back; the colour
// registers one at a time or in blocks, VGA and MCGA) and the font select (1103h) act on the machine's
// registers. An EGA BIOS keeps the palette it sets in the palette save area that the BIOS save-pointer table
// names, since its registers cannot be read.
#pragma once

#include <cstdint>

#include "platform/dos/vpc/machine.h"

namespace mrv::vpc {

// Sets the adapter at power-on: the registers' defaults, mode 7 and the monochrome equipment bits on MDA and
// Hercules.
void apply_adapter_profile(Machine& machine, AdapterProfile profile);
AdapterProfile adapter_profile(const Machine& machine);

// Int 10h functions 10h, 11h (font select), 12h (BL = 10h) and 1Ah; false for any other function.
bool adapter_bios(Machine& machine, Registers& registers);

// The attribute controller, sequencer, graphics controller and DAC ports (3C0h-3CFh); false for others.
bool adapter_port_in(Machine& machine, std::uint16_t port, std::uint8_t& value);
bool adapter_port_out(Machine& machine, std::uint16_t port, std::uint8_t value);

}  // namespace mrv::vpc
