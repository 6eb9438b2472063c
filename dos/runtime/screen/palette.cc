/*
 * Moves palettes, colour registers and font choices between the program's memory and the adapter.
 * The video BIOS does the bulk of it; the plane-enable value and the display-on bit go through the
 * attribute controller's ports. Those port sequences hold rt.interrupts, because index and data
 * accesses depend on each other.
 */
#include "dos/runtime/screen/palette.h"

#include <cstring>

#include "dos/runtime/screen/screen_state.h"
#include "platform/dos/vpc/ports.h"

namespace mrv::rt {

namespace {

constexpr std::uint16_t kSavePointerTable = 0x04A8;  // in segment 0
constexpr std::uint16_t kAttributeController = 0x3C0;
constexpr std::uint8_t kPlaneEnableIndex = 0x12;
constexpr std::uint8_t kDisplayOn = 0x20;
constexpr std::uint16_t kSequencer = 0x3C4;
constexpr std::uint8_t kCharacterMapSelect = 3;

bool ega_or_vga_colour(const Runtime& rt) {
  return rt.screen.colour && (rt.screen.adapter_type == kEga || rt.screen.adapter_type == kVga);
}

// An index write to the attribute controller, its flip-flop reset first by a status read.
void attribute_index(Runtime& rt, std::uint8_t index) {
  // One port takes index and data by turns, so without this read the index could be stored as data
  // in whichever register was chosen last.
  vpc::port_in(rt.machine, rt.screen.crt_status_port);
  vpc::port_out(rt.machine, kAttributeController, index);
}

// Follows two far pointers, the BIOS save pointer and the second entry of the table it names. A
// null at either step gives nullptr, and the caller falls back on the default palette.
const std::uint8_t* ega_save_area(Runtime& rt) {
  const FarPtr table = rt.machine.record_at<FarPtr>(0, kSavePointerTable);
  if (table.segment == 0 && table.offset == 0) return nullptr;
  const FarPtr area = rt.machine.record_at<FarPtr>(table.segment, static_cast<std::uint16_t>(table.offset + 4));
  if (area.segment == 0 && area.offset == 0) return nullptr;
  return rt.machine.at(area.segment, area.offset);
}

void dac_block(Runtime& rt, std::uint16_t function, FarPtr table, std::uint16_t first, std::uint16_t count) {
  // Leaves the caller's table untouched below a VGA.
  if (rt.screen.adapter_type < kVga) return;
  vpc::Registers r{};
  r.ax = function;
  r.bx = first;
  r.cx = count;
  r.es = table.segment;
  r.dx = table.offset;
  CALL_VIDEO_BIOS(rt, r);
}

std::uint8_t character_map_select(Runtime& rt) {
  // An interrupt between the two accesses could choose another sequencer register, and the read
  // would return that one.
  std::lock_guard<std::mutex> hold(rt.interrupts);
  vpc::port_out(rt.machine, kSequencer, kCharacterMapSelect);
  return vpc::port_in(rt.machine, kSequencer + 1);
}

void load_font_select(Runtime& rt, std::uint8_t value) {
  vpc::Registers r{};
  r.ax = 0x1103;
  r.bx = value;
  CALL_VIDEO_BIOS(rt, r);
}

}  // namespace

void GET_PALETTE(Runtime& rt, FarPtr palette) {
  if (!ega_or_vga_colour(rt)) return;
  // Refers to the same memory the BIOS fills: its call stores the 16 registers and the overscan,
  // and plane_enable is added afterwards.
  Palette& out = rt.machine.record_at<Palette>(palette.segment, palette.offset);
  if (rt.screen.adapter_type == kVga) {
    vpc::Registers r{};
    r.ax = 0x1009;
    r.es = palette.segment;
    r.dx = palette.offset;
    CALL_VIDEO_BIOS(rt, r);
    std::lock_guard<std::mutex> hold(rt.interrupts);
    attribute_index(rt, kPlaneEnableIndex);
    out.plane_enable = vpc::port_in(rt.machine, kAttributeController + 1);
    // Index 12h has bit 5 clear, which blanks the screen; this write turns it on again.
    attribute_index(rt, kDisplayOn);
    return;
  }
  const std::uint8_t* saved = ega_save_area(rt);
  if (saved) {
    std::memcpy(out.registers, saved, 17);
  } else {
    std::memcpy(out.registers, kDefaultEgaPalette, 16);
    out.overscan = 0;
  }
  // An EGA cannot report this value, so all four planes are given as enabled.
  out.plane_enable = 0x0F;
}

void SET_PALETTE(Runtime& rt, FarPtr palette) {
  if (rt.screen.adapter_type != kEga && rt.screen.adapter_type != kVga) return;
  const Palette& in = rt.machine.record_at<Palette>(palette.segment, palette.offset);
  vpc::Registers r{};
  r.ax = 0x1002;
  r.es = palette.segment;
  r.dx = palette.offset;
  CALL_VIDEO_BIOS(rt, r);
  std::lock_guard<std::mutex> hold(rt.interrupts);
  // The BIOS call takes 17 bytes, without the plane-enable value, which therefore follows by port:
  // index, data, then the display on again.
  attribute_index(rt, kPlaneEnableIndex);
  vpc::port_out(rt.machine, kAttributeController, in.plane_enable);
  attribute_index(rt, kDisplayOn);
}

void READ_DAC_BLOCK(Runtime& rt, FarPtr table, std::uint16_t first, std::uint16_t count) {
  dac_block(rt, 0x1017, table, first, count);
}

void WRITE_DAC_BLOCK(Runtime& rt, FarPtr table, std::uint16_t first, std::uint16_t count) {
  dac_block(rt, 0x1012, table, first, count);
}

std::uint16_t RESET_FONT_SELECT(Runtime& rt) {
  if (rt.screen.adapter_type != kVga) return 0;
  const std::uint8_t value = character_map_select(rt);
  // Map A in bits 0, 1 and 4, map B in bits 2, 3 and 5.
  const int map_a = (value & 0x03) | ((value >> 2) & 0x04);
  // For 04h map A is 0 and map B is 1, so they differ; for 05h both are 1.
  const int map_b = ((value >> 2) & 0x03) | ((value >> 3) & 0x04);
  // A value of 0 has equal maps and ends here, so a value returned below is never 0, and 0 can
  // mean that there is nothing to restore.
  if (map_a == map_b) return 0;
  load_font_select(rt, 0);
  return value;
}

void RESTORE_FONT_SELECT(Runtime& rt, std::uint16_t value) {
  if (value != 0) load_font_select(rt, static_cast<std::uint8_t>(value));
}

void UNBLANK_GRAPHICS_SCREEN(Runtime& rt) {
  std::lock_guard<std::mutex> hold(rt.interrupts);
  // Chooses index 0 with bit 5 set; no data follows, so no palette register changes.
  attribute_index(rt, kDisplayOn);
}

}  // namespace mrv::rt
