// The palette of an EGA or VGA colour screen: 16 palette registers, the overscan register and the colour-plane
// enable value. A VGA is read through the video BIOS and the attribute controller; an EGA's registers cannot
// be read, so its palette comes from the BIOS palette save area (the default EGA palette when the BIOS keeps
// none). Other adapters and monochrome displays leave the caller's palette as it was.
#pragma once

#include <cstdint>

#include "dos/runtime/base/runtime.h"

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
// The VGA colour registers (three bytes each) from the first one given; nothing below a VGA.
void READ_DAC_BLOCK(Runtime& rt, FarPtr table, std::uint16_t first, std::uint16_t count);
void WRITE_DAC_BLOCK(Runtime& rt, FarPtr table, std::uint16_t first, std::uint16_t count);
// On a VGA whose character-map select chooses two different fonts: font 0 for both, and the previous value
// returned for RESTORE_FONT_SELECT; else 0, and the restore does nothing.
std::uint16_t RESET_FONT_SELECT(Runtime& rt);
void RESTORE_FONT_SELECT(Runtime& rt, std::uint16_t value);
// The display on again after palette work in a graphics pop-up.
void UNBLANK_GRAPHICS_SCREEN(Runtime& rt);

}  // namespace mrv::rt
