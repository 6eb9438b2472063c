// The palette of an EGA or VGA colour screen: 16 palette registers, the overscan register and the colour-plane
// enable value. A VGA is read through the video BIOS and the attribute controller; an EGA's registers cannot
// be read, so its palette comes from the BIOS palette save area (the default EGA palette when the BIOS keeps
// none). Other adapters and monochrome displays leave the caller's palette as it was.
#pragma once

#include <cstdint>

#include "dos/runtime/runtime.h"

namespace mrv::rt {

struct Palette {
  std::uint8_t registers[16];
  std::uint8_t overscan;
  std::uint8_t plane_enable;
};
static_assert(sizeof(Palette) == 18);

inline constexpr std::uint8_t kDefaultEgaPalette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                        0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// The palette record lies in the program's memory.
void GET_PALETTE(Runtime& rt, FarPtr palette);
void SET_PALETTE(Runtime& rt, FarPtr palette);

}  // namespace mrv::rt
