/*
 * Sets the cursor's shape through the video BIOS, but moves the cursor by writing the CRT
 * controller itself and then updating the BIOS data area, so both hold the same position. Saves
 * share one counting scheme, yet the plain and the hardware pair each keep their own record in the
 * screen state and nest independently. Blink and border calls change the setting and return the
 * one before.
 */
#include "dos/runtime/screen/cursor.h"

namespace mrv::rt {
namespace {

constexpr std::uint8_t kCursorHigh = 0x0E;
constexpr std::uint8_t kCursorLow = 0x0F;
constexpr std::uint16_t kAttributeController = 0x3C0;

// The index port lies six below the status port, 3DAh giving 3D4h, and the data port is one above
// the index port.
std::uint16_t crtc_port(const Runtime& rt) { return static_cast<std::uint16_t>(rt.screen.crt_status_port - 6); }

std::uint8_t read_crtc(Runtime& rt, std::uint8_t index) {
  rt.kernel.port_out(crtc_port(rt), index);
  return rt.kernel.port_in(static_cast<std::uint16_t>(crtc_port(rt) + 1));
}

void write_crtc(Runtime& rt, std::uint8_t index, std::uint8_t value) {
  rt.kernel.port_out(crtc_port(rt), index);
  rt.kernel.port_out(static_cast<std::uint16_t>(crtc_port(rt) + 1), value);
}

vpc::Registers bios(Runtime& rt, std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
  vpc::Registers r{};
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  CALL_VIDEO_BIOS(rt, r);
  return r;
}

void push(Runtime& rt, CursorNesting& n, bool hardware) {
  // The depth rests at -1 while nothing is saved, so only the push that brings it to 0 reads the
  // cursor; inner pushes just count.
  if (++n.depth != 0) return;
  vpc::Registers r = bios(rt, 0x0300, static_cast<std::uint16_t>(rt.screen.active_page << 8));
  n.shape = r.cx;
  n.position = r.dx;
  if (hardware) {
    n.crtc_high = read_crtc(rt, kCursorHigh);
    n.crtc_low = read_crtc(rt, kCursorLow);
  }
}

void pop(Runtime& rt, CursorNesting& n, bool hardware) {
  // A surplus pop leaves the depth at -1, so the next push still counts as the outermost.
  if (n.depth < 0) return;
  // The test sees the depth before the decrement: after two pushes it is 1, so the first pop
  // returns here and the second restores.
  if (n.depth-- != 0) return;
  bios(rt, 0x0100, 0, n.shape);
  bios(rt, 0x0200, static_cast<std::uint16_t>(rt.screen.active_page << 8), 0, n.position);
  // The registers come last because the BIOS position call above programs the same two.
  if (hardware) {
    write_crtc(rt, kCursorHigh, n.crtc_high);
    write_crtc(rt, kCursorLow, n.crtc_low);
  }
}

}  // namespace

// Bit 5 of the start line byte turns the cursor off.
void HIDE_CURSOR(Runtime& rt) { SET_CURSOR_SHAPE(rt, 0x2000); }

void MOVE_CURSOR(Runtime& rt, int column, int row) {
  const ScreenState& s = rt.screen;
  // Segments count 16-byte paragraphs and a cell takes two bytes: a page 1000h bytes in starts at
  // cell 800h, so its row 1, column 0 is cell 850h.
  auto page_offset = static_cast<std::uint32_t>((s.segment - s.base_segment) * 16);
  auto position = static_cast<std::uint16_t>(row * s.columns + column + page_offset / 2);
  write_crtc(rt, kCursorHigh, static_cast<std::uint8_t>(position >> 8));
  write_crtc(rt, kCursorLow, static_cast<std::uint8_t>(position));
  rt.machine.bda().cursor_position[s.active_page] =
      static_cast<std::uint16_t>((static_cast<std::uint8_t>(row) << 8) | static_cast<std::uint8_t>(column));
}

void MOVE_CURSOR_TO_OUTPUT(Runtime& rt) { MOVE_CURSOR(rt, rt.screen.column, rt.screen.row); }

void SET_CURSOR_SHAPE(Runtime& rt, std::uint16_t shape) { bios(rt, 0x0100, 0, shape); }

std::uint16_t GET_CURSOR_SHAPE(Runtime& rt) {
  return bios(rt, 0x0300, static_cast<std::uint16_t>(rt.screen.active_page << 8)).cx;
}

void PUSH_CURSOR(Runtime& rt) { push(rt, rt.screen.cursor, false); }
void POP_CURSOR(Runtime& rt) { pop(rt, rt.screen.cursor, false); }
void SAVE_HARDWARE_CURSOR(Runtime& rt) { push(rt, rt.screen.hardware_cursor, true); }
void RESTORE_HARDWARE_CURSOR(Runtime& rt) { pop(rt, rt.screen.hardware_cursor, true); }

std::uint8_t SET_BLINK_MODE(Runtime& rt, bool blink) {
  std::uint8_t& copy = rt.machine.bda().mode_control;
  std::uint8_t before = copy & 0x20;
  if (rt.screen.adapter_type >= kEga) {
    if (rt.screen.adapter_type >= kVga) {
      rt.kernel.port_in(rt.screen.crt_status_port);    // the attribute controller takes an index next
      rt.kernel.port_out(kAttributeController, 0x30);  // the mode register, display kept on
      // Blinking is bit 3 in this register but bit 5 in the BIOS copy, so it is mapped to 20h to
      // give callers one form.
      before = (rt.kernel.port_in(kAttributeController + 1) & 0x08) ? 0x20 : 0;
      rt.kernel.port_out(kAttributeController, 0x20);
    }
    bios(rt, 0x1003, blink ? 1 : 0);
  } else {
    // This port is only written, so the other mode bits have to come from the BIOS copy.
    auto port = static_cast<std::uint16_t>(rt.screen.crt_status_port - 2);
    rt.kernel.port_out(port, static_cast<std::uint8_t>(blink ? (copy | 0x20) : (copy & ~0x20)));
  }
  // The next call relies on this copy, below a VGA even for the previous state.
  copy = static_cast<std::uint8_t>(blink ? (copy | 0x20) : (copy & ~0x20));
  return before;
}

std::uint8_t SET_BORDER_COLOUR(Runtime& rt, std::uint8_t colour) {
  // Read before the BIOS call, which replaces it; a stored 0Ch comes back as 4.
  std::uint8_t before = rt.machine.bda().colour_select & 7;
  bios(rt, 0x0B00, colour);
  return before;
}

}  // namespace mrv::rt
