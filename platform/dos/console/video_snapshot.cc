/*
 * Copies the visible text screen out of a machine's memory and registers, and prints such copies
 * as text or hex. take_snapshot derives size, cells and cursor from the BIOS data area and the CRT
 * controller registers; the two printing functions work on the snapshot alone.
 */
#include "platform/dos/console/video_snapshot.h"

#include <algorithm>
#include <cstdio>

#include "platform/dos/vpc/bios_video.h"
#include "platform/dos/vpc/cp437.h"

namespace mrv::vpc {

namespace {

// A terminal cannot show the picture of a graphics mode: a blank screen with a line saying which mode it is.
void show_graphics_placeholder(ScreenSnapshot& s, std::uint8_t mode) {
  std::fill(s.cells.begin(), s.cells.end(), Cell{});
  char text[64];
  int n = std::snprintf(text, sizeof text, "[graphics mode %02Xh: not shown in a terminal]", mode);
  // The 44 characters start at column 18 of 80. On 40 columns the start is held at 0 and the loop
  // cuts the end off.
  int row = s.rows / 2, column = std::max(0, (s.columns - n) / 2);
  for (int i = 0; i < n && column + i < s.columns; ++i)
    s.cells[static_cast<std::size_t>(row * s.columns + column + i)] = Cell{static_cast<std::uint8_t>(text[i]), 0x07};
  s.cursor_visible = false;
}

}  // namespace

ScreenSnapshot take_snapshot(const Machine& machine) {
  const BiosDataArea& b = machine.bda();
  const ControlArea& c = machine.control();
  ScreenSnapshot s;
  s.mono = b.video_mode == 7;
  // The limits keep the size usable whatever the program stored; the largest screen, 132 by 50,
  // takes 13200 bytes and fits in video memory.
  s.columns = std::clamp<int>(b.columns.get(), 40, 132);
  s.rows = std::clamp<int>(b.rows_minus_one + 1, 25, 50);
  s.blink = (c.mode_control_port & 0x20) != 0;
  std::uint32_t video = linear_address(s.mono ? kMonoVideoSegment : kColourVideoSegment, 0);
  constexpr std::uint32_t kVideoBytes = 0x8000;
  // The registers count cells of two bytes: 0x08 and 0x00 mean cell 0x800, byte 0x1000.
  std::uint32_t start = ((static_cast<std::uint32_t>(c.crtc[0x0C]) << 8) | c.crtc[0x0D]) * 2 % kVideoBytes;
  s.cells.resize(static_cast<std::size_t>(s.columns * s.rows));
  for (std::size_t i = 0; i < s.cells.size(); ++i) {
    std::uint32_t off = (start + static_cast<std::uint32_t>(i) * 2) % kVideoBytes;
    s.cells[i] = Cell{machine.memory()[video + off], machine.memory()[video + off + 1]};
  }
  // The cursor address counts from the start of video memory, not of the page: 0x855 with the page
  // at 0x800 is 85, row 1, column 5 of 80.
  int position = ((c.crtc[0x0E] << 8) | c.crtc[0x0F]) - static_cast<int>(start / 2);
  bool on_screen = position >= 0 && position < s.columns * s.rows;
  s.cursor_row = on_screen ? position / s.columns : 0;
  s.cursor_column = on_screen ? position % s.columns : 0;
  std::uint8_t first = c.crtc[0x0A], last = c.crtc[0x0B] & 0x1F;
  // Bit 5 of the start line hides the cursor, and so does a start line below the end line.
  s.cursor_visible = on_screen && !(first & 0x20) && (first & 0x1F) <= last;
  // Programs give CGA lines (0 to 7) as often as the adapter's own (0 to the character height less one).
  int cell_lines = last < 8 ? 8 : std::max<int>(b.char_height.get(), last + 1);
  s.cursor_block = (last - (first & 0x1F) + 1) * 2 >= cell_lines;
  // Comes last, since it overwrites the cells and the cursor visibility set above.
  if (is_graphics_mode(b.video_mode)) show_graphics_placeholder(s, b.video_mode);
  return s;
}

std::string snapshot_text(const ScreenSnapshot& screen) {
  std::string out;
  for (int r = 0; r < screen.rows; ++r) {
    std::string line;
    for (int col = 0; col < screen.columns; ++col) append_utf8(line, cp437_to_unicode(screen.at(r, col).ch));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
  }
  return out;
}

std::string snapshot_cells(const ScreenSnapshot& screen) {
  std::string out;
  char buf[8];
  for (int r = 0; r < screen.rows; ++r) {
    for (int col = 0; col < screen.columns; ++col) {
      const Cell& cell = screen.at(r, col);
      // A blank, five characters and the final zero take 7 of the 8 bytes.
      std::snprintf(buf, sizeof buf, "%s%02x/%02x", col ? " " : "", cell.ch, cell.attr);
      out += buf;
    }
    out += '\n';
  }
  return out;
}

}  // namespace mrv::vpc
