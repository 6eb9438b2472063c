/*
 * Implements int 10h text output on three pieces of shared state: the BIOS data area, the CRT
 * controller registers and video memory. Positions are computed from the BIOS data area, and the
 * setters copy what the hardware would need into the registers, so both have to change together.
 * video_bios unpacks the registers, lets the adapter's own BIOS answer first and then calls the
 * function for AH. Teletype output is built from the same cell, scroll and cursor functions.
 */
#include "platform/dos/vpc/bios_video.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/vpc/ports.h"
#include "platform/dos/vpc/video_adapter.h"

namespace mrv::vpc {
namespace {

constexpr int kRows = 25;

// Finds a cell's character byte; its attribute follows. The offset wraps at 32 KB, so with 4 KB
// pages page 8 lands on page 0, in step with the "& 7" used for cursor positions. Page 1, row 2,
// column 3 gives 4096 + (2 * 80 + 3) * 2 = 4422. Just the starting offset is wrapped, not what a
// caller adds to the pointer.
std::uint8_t* cell(Machine& m, std::uint8_t page, int row, int column) {
  const BiosDataArea& b = m.bda();
  std::uint32_t offset = page * b.page_bytes.get() + static_cast<std::uint32_t>((row * b.columns + column) * 2);
  return m.at(video_segment(m)) + offset % 0x8000;
}

// The controller keeps a 16-bit value in two neighbouring registers, high byte first: 0Ch and 0Dh
// hold the display start, 0Eh and 0Fh the cursor.
void set_crtc_word(Machine& m, std::uint8_t high_register, std::uint16_t value) {
  m.control().crtc[high_register] = static_cast<std::uint8_t>(value >> 8);
  m.control().crtc[high_register + 1] = static_cast<std::uint8_t>(value);
}

// The controller counts cells, not bytes, from the start of video memory, hence the halved page
// offset. Page 1 at byte 4096, row 2, column 3 gives 2048 + 163 = 2211, or 08A3h. It reads the
// active page, page offset and columns, so callers update those first.
void update_hardware_cursor(Machine& m) {
  BiosDataArea& b = m.bda();
  std::uint16_t pos = b.cursor_position[b.active_page & 7];
  int row = pos >> 8, column = pos & 0xFF;
  set_crtc_word(m, 0x0E, static_cast<std::uint16_t>(b.page_offset / 2 + row * b.columns + column));
}

std::uint8_t columns(const Machine& m) { return static_cast<std::uint8_t>(m.bda().columns.get()); }

}  // namespace

std::uint16_t video_segment(const Machine& machine) {
  return machine.bda().video_mode == 7 ? kMonoVideoSegment : kColourVideoSegment;
}

bool is_graphics_mode(std::uint8_t mode) { return (mode >= 4 && mode <= 6) || (mode >= 0x0D && mode <= 0x13); }

// The graphics modes each adapter's BIOS sets; the monochrome adapters have none.
bool adapter_has_mode(AdapterProfile p, std::uint8_t mode) {
  if (mode >= 4 && mode <= 6) return p != AdapterProfile::kMda && p != AdapterProfile::kHercules;
  if (mode >= 0x0D && mode <= 0x10) return p == AdapterProfile::kEga || p == AdapterProfile::kVga;
  if (mode == 0x11 || mode == 0x13) return p == AdapterProfile::kVga || p == AdapterProfile::kMcga;
  // Text modes, 7 included, also end up false here, which is why set_video_mode tests for 7
  // itself.
  return mode == 0x12 && p == AdapterProfile::kVga;
}

void set_video_mode(Machine& machine, std::uint8_t mode) {
  BiosDataArea& b = machine.bda();
  bool keep = mode & 0x80;
  mode &= 0x7F;
  // Text modes other than 7 fail both tests and become 3, as does a graphics mode the adapter
  // lacks, such as 13h on an EGA.
  if (mode != 7 && !(is_graphics_mode(mode) && adapter_has_mode(adapter_profile(machine), mode))) mode = 3;
  // The BIOS data is filled in before the calls below, because update_hardware_cursor and
  // video_segment work from it.
  b.video_mode = mode;
  b.columns = 80;
  b.page_bytes = kPageBytes;
  b.page_offset = 0;
  b.active_page = 0;
  b.rows_minus_one = kRows - 1;
  for (auto& p : b.cursor_position) p = 0;
  b.crtc_base = mode == 7 ? 0x3B4 : 0x3D4;
  b.mode_control = mode == 7 ? 0x29 : 0x29;
  machine.control().mode_control_port = b.mode_control;
  set_crtc_word(machine, 0x0C, 0);
  set_cursor_shape(machine, mode == 7 ? 0x0B0C : 0x0607);
  update_hardware_cursor(machine);
  if (keep) return;
  // Modes from 0Dh up use 64 KB at A000h, and modes 4 to 6 share the colour text memory. Text
  // memory is filled with spaces in attribute 07h, since zero bytes would give black on black.
  if (mode >= 0x0D) {
    std::memset(machine.at(0xA000), 0, 0x10000);
  } else if (is_graphics_mode(mode)) {
    std::memset(machine.at(kColourVideoSegment), 0, 0x8000);
  } else {
    std::uint8_t* v = machine.at(video_segment(machine));
    for (std::uint32_t i = 0; i < 0x8000; i += 2) {
      v[i] = ' ';
      v[i + 1] = 0x07;
    }
  }
}

void set_cursor_shape(Machine& machine, std::uint16_t shape) {
  machine.bda().cursor_shape = shape;
  machine.control().crtc[0x0A] = static_cast<std::uint8_t>(shape >> 8);
  machine.control().crtc[0x0B] = static_cast<std::uint8_t>(shape);
}

void set_cursor_position(Machine& machine, std::uint8_t page, std::uint8_t row, std::uint8_t column) {
  BiosDataArea& b = machine.bda();
  b.cursor_position[page & 7] = static_cast<std::uint16_t>((row << 8) | column);
  // A hidden page just remembers its position; the hardware cursor moves there once select_page
  // shows that page.
  if ((page & 7) == b.active_page) update_hardware_cursor(machine);
}

void select_page(Machine& machine, std::uint8_t page) {
  BiosDataArea& b = machine.bda();
  b.active_page = page & 7;
  // The offset is stored before the hardware is updated, since the cursor address is computed from
  // it. The start address counts cells, so a page at byte 4096 is sent as 0800h.
  b.page_offset = static_cast<std::uint16_t>(b.active_page * b.page_bytes);
  set_crtc_word(machine, 0x0C, static_cast<std::uint16_t>(b.page_offset / 2));
  update_hardware_cursor(machine);
}

void scroll_window(Machine& machine, bool up, std::uint8_t lines, std::uint8_t attr, std::uint8_t top,
                   std::uint8_t left, std::uint8_t bottom, std::uint8_t right) {
  std::uint8_t page = machine.bda().active_page;
  right = std::min<std::uint8_t>(right, static_cast<std::uint8_t>(columns(machine) - 1));
  bottom = std::min<std::uint8_t>(bottom, kRows - 1);
  // The top and left edges are not clamped, so a window starting beyond the screen is caught here
  // and nothing changes.
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  // With lines equal to the height the copy loop runs zero times, and the second loop blanks the
  // whole window.
  if (lines == 0 || lines > height) lines = static_cast<std::uint8_t>(height);
  int width = (right - left + 1) * 2;
  // Rows are copied starting at the edge they move towards, so none is overwritten before it has
  // been read. Scrolling rows 0 to 3 up by one copies 1 to 0, 2 to 1 and 3 to 2, then blanks row
  // 3.
  for (int i = 0; i < height - lines; ++i) {
    int to = up ? top + i : bottom - i;
    int from = up ? to + lines : to - lines;
    std::copy_n(cell(machine, page, from, left), width, cell(machine, page, to, left));
  }
  for (int i = 0; i < lines; ++i) {
    int row = up ? bottom - i : top + i;
    std::uint8_t* p = cell(machine, page, row, left);
    for (int k = 0; k < width; k += 2) {
      p[k] = ' ';
      p[k + 1] = attr;
    }
  }
}

std::uint16_t read_cell(Machine& machine, std::uint8_t page) {
  std::uint16_t pos = machine.bda().cursor_position[page & 7];
  std::uint8_t* p = cell(machine, page, pos >> 8, pos & 0xFF);
  return static_cast<std::uint16_t>((p[1] << 8) | p[0]);
}

void write_cells(Machine& machine, std::uint8_t page, std::uint8_t ch, std::uint8_t attr, std::uint16_t count,
                 bool keep_attr) {
  std::uint16_t pos = machine.bda().cursor_position[page & 7];
  int start = (pos >> 8) * columns(machine) + (pos & 0xFF);
  // The run continues over line ends but stops at the end of the page: from row 24, column 78, a
  // count of 10 covers cells 1998 and 1999. The cursor does not move.
  int end = std::min(start + count, kRows * columns(machine));
  for (int i = start; i < end; ++i) {
    std::uint8_t* p = cell(machine, page, i / columns(machine), i % columns(machine));
    p[0] = ch;
    if (!keep_attr) p[1] = attr;
  }
}

void teletype(Machine& machine, std::uint8_t ch) {
  BiosDataArea& b = machine.bda();
  std::uint8_t page = b.active_page;
  std::uint16_t pos = b.cursor_position[page];
  int row = pos >> 8, column = pos & 0xFF;
  switch (ch) {
    case '\r': column = 0; break;
    case '\n': ++row; break;
    // Backspace moves left without erasing and stops at column 0.
    case '\b':
      if (column > 0) --column;
      break;
    case 0x07: speaker_beep(machine); break;
    default:
      // Only the character is written; the cell keeps the attribute it had.
      cell(machine, page, row, column)[0] = ch;
      if (++column >= columns(machine)) {
        column = 0;
        ++row;
      }
  }
  if (row >= kRows) {
    // The new bottom line takes the attribute of the old one's first cell, so it is read before
    // the scroll moves that row away.
    std::uint8_t attr = cell(machine, page, kRows - 1, 0)[1];
    scroll_window(machine, true, 1, attr, 0, 0, kRows - 1, static_cast<std::uint8_t>(columns(machine) - 1));
    row = kRows - 1;
  }
  set_cursor_position(machine, page, static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column));
}

// Changes the BIOS copy first and then the port value from it, keeping the two equal. A mode set
// writes 29h, which contains this bit, so blinking starts switched on.
void set_blink(Machine& machine, bool blink) {
  BiosDataArea& b = machine.bda();
  b.mode_control = static_cast<std::uint8_t>(blink ? (b.mode_control | 0x20) : (b.mode_control & ~0x20));
  machine.control().mode_control_port = b.mode_control;
}

void video_bios(Machine& machine, Registers& r) {
  BiosDataArea& b = machine.bda();
  auto ah = static_cast<std::uint8_t>(r.ax >> 8), al = static_cast<std::uint8_t>(r.ax);
  auto bh = static_cast<std::uint8_t>(r.bx >> 8), bl = static_cast<std::uint8_t>(r.bx);
  auto ch = static_cast<std::uint8_t>(r.cx >> 8), cl = static_cast<std::uint8_t>(r.cx);
  auto dh = static_cast<std::uint8_t>(r.dx >> 8), dl = static_cast<std::uint8_t>(r.dx);
  // A true result means the adapter has handled the call, and the switch below is skipped.
  if (adapter_bios(machine, r)) return;
  switch (ah) {
    case 0x00: set_video_mode(machine, al); break;
    case 0x01: set_cursor_shape(machine, r.cx); break;
    case 0x02: set_cursor_position(machine, bh, dh, dl); break;
    case 0x03:
      // Each page has its own cursor position, but the shape is shared.
      r.dx = b.cursor_position[bh & 7];
      r.cx = b.cursor_shape;
      break;
    case 0x05: select_page(machine, al); break;
    case 0x06:
    case 0x07: scroll_window(machine, ah == 0x06, al, bh, ch, cl, dh, dl); break;
    case 0x08: r.ax = read_cell(machine, bh); break;
    case 0x09: write_cells(machine, bh, al, bl, r.cx, false); break;
    case 0x0A: write_cells(machine, bh, al, bl, r.cx, true); break;
    case 0x0B:
      if (bh == 0) {
        // Replaces the low five bits and keeps the top three: 20h with BL = 04h becomes 24h.
        b.colour_select = static_cast<std::uint8_t>((b.colour_select & 0xE0) | (bl & 0x1F));
        machine.control().colour_select_port = b.colour_select;
      }
      break;
    case 0x0E: teletype(machine, al); break;
    case 0x0F:
      r.ax = static_cast<std::uint16_t>((b.columns << 8) | b.video_mode);
      // BL is handed back unchanged, as the active page is returned in BH alone.
      r.bx = static_cast<std::uint16_t>((b.active_page << 8) | bl);
      break;
    default: break;
  }
}

}  // namespace mrv::vpc
