/*
 * Keeps the registers of the emulated display adapter and lets programs reach them by BIOS call
 * and by I/O port. apply_adapter_profile stores the profile and resets the registers; adapter_bios
 * then reads that profile back on each call to decide which functions answer. The port functions
 * do not look at the profile. Both routes work on the same VideoRegisters in the machine's control
 * area, so a colour set through int 10h can be read at port 3C9h.
 */
#include "platform/dos/vpc/video_adapter.h"

#include <cstring>

#include "platform/dos/vpc/bios_video.h"

namespace mrv::vpc {
namespace {

constexpr std::uint8_t kEgaPalette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                          0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
// Indexes into the attribute registers. The 16 palette entries come first and 10h is the mode
// control, so the overscan does not directly follow the palette.
constexpr std::uint8_t kOverscan = 0x11;
constexpr std::uint8_t kPlaneEnable = 0x12;
constexpr std::uint16_t kSavePointerTable = 0x04A8;  // in segment 0: the BIOS data area's word at A8h
constexpr std::uint16_t kBiosSaveTable = 0x1000;      // in the BIOS segment, clear of the handlers' offsets
constexpr std::uint16_t kBiosSaveTableBytes = 28;
constexpr std::uint16_t kBiosParameterTable = 0x1100;

// The MCGA has colour registers but is not counted here, so the palette calls 00h to 02h leave it
// unchanged while the DAC calls work.
bool ega_class(AdapterProfile p) { return p == AdapterProfile::kEga || p == AdapterProfile::kVga; }
bool has_dac(AdapterProfile p) { return p == AdapterProfile::kVga || p == AdapterProfile::kMcga; }

// The 64 colours of the EGA's 6-bit palette values as DAC colours: bits 0-2 two-thirds, 3-5 one third of
// blue, green and red.
void default_dac(VideoRegisters& v) {
  for (int i = 0; i < 64; ++i) {
    for (int c = 0; c < 3; ++c) {
      int bit = 2 - c;  // red, green, blue
      // Bits 0-2 add 2Ah and bits 3-5 add 15h, so both together give the 6-bit maximum 3Fh. For i
      // = 14h, bit 2 gives red 2Ah, bit 4 gives green 15h and blue stays 0.
      v.dac[i][c] = static_cast<std::uint8_t>(((i >> bit) & 1) * 0x2A + ((i >> (bit + 3)) & 1) * 0x15);
    }
  }
}

// The EGA BIOS's copy of the palette it set, when the save-pointer table names a save area.
void keep_in_save_area(Machine& m) {
  // Two pointers are followed: the BIOS data area names the table, and the table's second far
  // pointer, at offset 4, names the palette area. Either being 0:0 means there is nothing to keep.
  const FarPtr table = m.record_at<FarPtr>(0, kSavePointerTable);
  if (table.segment == 0 && table.offset == 0) return;
  const FarPtr area = m.record_at<FarPtr>(table.segment, static_cast<std::uint16_t>(table.offset + 4));
  if (area.segment == 0 && area.offset == 0) return;
  std::uint8_t* saved = m.at(area.segment, area.offset);
  // The area takes 17 bytes in the layout that call 02h reads: the 16 palette entries, then the
  // overscan.
  std::memcpy(saved, m.control().video.attribute, 16);
  saved[16] = m.control().video.attribute[kOverscan];
}

std::uint8_t high(std::uint16_t w) { return static_cast<std::uint8_t>(w >> 8); }
std::uint8_t low(std::uint16_t w) { return static_cast<std::uint8_t>(w); }

// The cases that change the palette or overscan leave the switch by break and reach the save-area
// copy at the end; the others return at once. A call the adapter lacks returns with the registers
// untouched.
void palette_bios(Machine& m, Registers& r, AdapterProfile p) {
  VideoRegisters& v = m.control().video;
  std::uint8_t al = low(r.ax), bl = low(r.bx), bh = high(r.bx);
  bool vga = p == AdapterProfile::kVga;
  switch (al) {
    case 0x00:
      if (!ega_class(p)) return;
      v.attribute[bl & 0x0F] = bh;
      break;
    case 0x01:
      if (!ega_class(p)) return;
      v.attribute[kOverscan] = bh;
      break;
    case 0x02:
      if (!ega_class(p)) return;
      std::memcpy(v.attribute, m.at(r.es, r.dx), 16);
      // The 17th byte goes to register 11h, not 10h; copying 17 bytes in one piece would overwrite
      // the mode control.
      v.attribute[kOverscan] = m.at(r.es, r.dx)[16];
      break;
    case 0x03: set_blink(m, bl != 0); return;
    case 0x07:
      // The value comes back in BH and BL keeps the index: entry 5 holding 3Ah gives BX 3A05h.
      if (vga) r.bx = static_cast<std::uint16_t>((v.attribute[bl & 0x1F] << 8) | bl);
      return;
    case 0x08:
      if (vga) r.bx = static_cast<std::uint16_t>((v.attribute[kOverscan] << 8) | bl);
      return;
    case 0x09:
      if (!vga) return;
      std::memcpy(m.at(r.es, r.dx), v.attribute, 16);
      m.at(r.es, r.dx)[16] = v.attribute[kOverscan];
      return;
    case 0x10:
      if (has_dac(p)) {
        std::uint8_t* c = v.dac[r.bx & 0xFF];
        // Red comes in DH, green in CH and blue in CL. The mask keeps the 6 bits a DAC component
        // has.
        c[0] = high(r.dx) & 0x3F;
        c[1] = high(r.cx) & 0x3F;
        c[2] = low(r.cx) & 0x3F;
      }
      return;
    case 0x12:
    case 0x17:
      if (!has_dac(p)) return;
      // The block stops at the last colour register: BX = 250 with CX = 10 handles 250 to 255
      // only, and BX above 255 handles none. Each entry's offset is cut to 16 bits, so it wraps
      // within ES.
      for (std::uint32_t i = 0; i < r.cx && r.bx + i < 256; ++i) {
        std::uint8_t* table = m.at(r.es, static_cast<std::uint16_t>(r.dx + 3 * i));
        std::uint8_t* c = v.dac[r.bx + i];
        if (al == 0x12) {
          for (int k = 0; k < 3; ++k) c[k] = table[k] & 0x3F;
        } else {
          std::memcpy(table, c, 3);
        }
      }
      return;
    case 0x15:
      if (has_dac(p)) {
        const std::uint8_t* c = v.dac[r.bx & 0xFF];
        // Red goes into DH with DL kept; green and blue fill CX.
        r.dx = static_cast<std::uint16_t>((c[0] << 8) | low(r.dx));
        r.cx = static_cast<std::uint16_t>((c[1] << 8) | c[2]);
      }
      return;
    default: return;
  }
  if (p == AdapterProfile::kEga) keep_in_save_area(m);
}

}  // namespace

void apply_adapter_profile(Machine& machine, AdapterProfile profile) {
  ControlArea& c = machine.control();
  c.adapter_profile = static_cast<std::uint8_t>(profile);
  VideoRegisters& v = c.video;
  // Clears everything first, so nothing of an earlier profile remains; the defaults below must
  // follow it.
  v = VideoRegisters{};
  std::memcpy(v.attribute, kEgaPalette, 16);
  v.attribute[0x10] = 0x0C;
  v.attribute[kPlaneEnable] = 0x0F;
  v.sequencer[2] = 0x0F;
  default_dac(v);
  BiosDataArea& b = machine.bda();
  bool mono = profile == AdapterProfile::kMda || profile == AdapterProfile::kHercules;
  // Only bits 4 and 5, the initial display type, are replaced; the other equipment bits stay.
  b.equipment = static_cast<std::uint16_t>((b.equipment & ~0x0030) | (mono ? 0x0030 : 0x0020));
  // A monochrome adapter is put in mode 7, and a colour one leaves mode 7 for mode 3. A colour
  // adapter in any other mode keeps that mode.
  if (mono || b.video_mode == 7) set_video_mode(machine, mono ? 7 : 3);
  // A PS/2 model 30 carries the MCGA; its machine byte leads programs to the display-combination call.
  *machine.at(kBiosSegment, 0xFFFE) = profile == AdapterProfile::kMcga ? 0xFA : 0xFC;
  // The BIOS's save-pointer table, in the BIOS segment: the video parameter table and no save areas.
  std::memset(machine.at(kBiosSegment, kBiosSaveTable), 0, kBiosSaveTableBytes);
  // Only the first pointer is filled in. The one at offset 4 stays 0:0, so keep_in_save_area
  // copies nothing until a program names an area of its own.
  machine.record_at<FarPtr>(kBiosSegment, kBiosSaveTable) = FarPtr{kBiosParameterTable, kBiosSegment};
  b.video_save_table = ega_class(profile) ? FarPtr{kBiosSaveTable, kBiosSegment} : FarPtr{};
  if (!ega_class(profile)) {
    b.ega_info = 0;
    b.ega_switches = 0;
    b.vga_flags = 0;
  }
}

AdapterProfile adapter_profile(const Machine& machine) {
  return static_cast<AdapterProfile>(machine.control().adapter_profile);
}

// True means the function number is handled here, not that the adapter supports it. An unsupported
// query leaves the registers as they came, and a program recognises that by BL still being 10h or
// AL not being 1Ah.
bool adapter_bios(Machine& machine, Registers& r) {
  AdapterProfile p = adapter_profile(machine);
  BiosDataArea& b = machine.bda();
  switch (high(r.ax)) {
    case 0x10: palette_bios(machine, r, p); return true;
    case 0x11:
      if (low(r.ax) == 0x03 && ega_class(p)) machine.control().video.sequencer[3] = low(r.bx);
      return true;
    case 0x12:
      // BH 1 on a monochrome display, BL 3 for 256 KB.
      if (low(r.bx) == 0x10 && ega_class(p)) r.bx = static_cast<std::uint16_t>((b.video_mode == 7 ? 0x0100 : 0) | 0x03);
      return true;
    case 0x1A:
      if (low(r.ax) != 0x00) return true;
      if (p == AdapterProfile::kVga) {
        r.ax = 0x001A;
        r.bx = b.video_mode == 7 ? 0x0007 : 0x0008;
      } else if (p == AdapterProfile::kMcga) {
        r.ax = 0x001A;
        r.bx = 0x000C;
      }
      return true;
    default: return false;
  }
}

bool adapter_port_in(Machine& machine, std::uint16_t port, std::uint8_t& value) {
  ControlArea& c = machine.control();
  VideoRegisters& v = c.video;
  switch (port) {
    case 0x3C1: {
      // For index 10h, bit 5 of mode_control_port takes the place of the stored bit 3: 20h shifted
      // right by two is 08h.
      std::uint8_t index = c.attribute_index & 0x1F;
      // The mode-control register's bit 3 is the adapter's blink bit.
      value = index == 0x10 ? static_cast<std::uint8_t>((v.attribute[0x10] & ~0x08) | ((c.mode_control_port & 0x20) >> 2))
                            : v.attribute[index];
      return true;
    }
    case 0x3C0: value = c.attribute_index; return true;
    case 0x3C4: value = v.sequencer_index; return true;
    case 0x3C5: value = v.sequencer[v.sequencer_index & 7]; return true;
    case 0x3CE: value = v.graphics_index; return true;
    case 0x3CF: value = v.graphics[v.graphics_index & 0x0F]; return true;
    case 0x3C9:
      value = v.dac[v.dac_read_index][v.dac_component];
      // After blue the index moves on, so a program can read successive colours without naming
      // each. Reads and writes have separate indexes but share this component counter.
      if (++v.dac_component == 3) {
        v.dac_component = 0;
        ++v.dac_read_index;
      }
      return true;
    default: return false;
  }
}

bool adapter_port_out(Machine& machine, std::uint16_t port, std::uint8_t value) {
  ControlArea& c = machine.control();
  VideoRegisters& v = c.video;
  switch (port) {
    case 0x3C0:
      // Port 3C0h takes index and data in turn; attribute_data_next says which is due and flips
      // after every write.
      if (v.attribute_data_next)
        v.attribute[c.attribute_index & 0x1F] = value;
      else
        c.attribute_index = value;
      v.attribute_data_next ^= 1;
      return true;
    // Indexes are stored whole and masked only when used: 0Ah reads back as 0Ah but selects
    // sequencer register 2.
    case 0x3C4: v.sequencer_index = value; return true;
    case 0x3C5: v.sequencer[v.sequencer_index & 7] = value; return true;
    case 0x3CE: v.graphics_index = value; return true;
    case 0x3CF: v.graphics[v.graphics_index & 0x0F] = value; return true;
    case 0x3C7:
      // Setting either DAC index starts again at red, dropping a triple left half done.
      v.dac_read_index = value;
      v.dac_component = 0;
      return true;
    case 0x3C8:
      v.dac_write_index = value;
      v.dac_component = 0;
      return true;
    case 0x3C9:
      v.dac[v.dac_write_index][v.dac_component] = value & 0x3F;
      if (++v.dac_component == 3) {
        v.dac_component = 0;
        ++v.dac_write_index;
      }
      return true;
    default: return false;
  }
}

}  // namespace mrv::vpc
