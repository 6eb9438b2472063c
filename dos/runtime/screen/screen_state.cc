/*
 * Finds out which display adapter is present, copies the BIOS's view of the text screen into
 * ScreenState, and picks the matching screen accesses. INITIALISE_VIDEO runs these steps in order
 * and then calls two linked routines; REDETECT_VIDEO stores a routine and starts the linked
 * initialisation again. BIOS requests pass through CALL_VIDEO_BIOS, and the other screen routines
 * get their view of the page from screen_memory.
 */
#include "dos/runtime/screen/screen_state.h"

#include <algorithm>
#include <cstring>

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {
namespace {

constexpr std::uint32_t kScreenMemoryBytes = 0x8000;  // 32 KiB at B000h and at B800h
constexpr std::uint16_t kMonoStatusPort = 0x3BA;
constexpr std::uint32_t kSyncWatchTicks = 3;
constexpr std::uint32_t kSyncWatchReads = 0x10000;  // a stopped clock must not hold the watch for ever

// A Hercules card's vertical sync shows in bit 7 of the monochrome status port; an MDA's bit 7 stays put.
bool vertical_sync_changes(Runtime& rt) {
  const vpc::BiosDataArea& b = rt.machine.bda();
  std::uint32_t start = b.tick_count;
  std::uint8_t first = rt.kernel.port_in(kMonoStatusPort) & 0x80;
  // The unsigned difference counts the ticks since the start; whichever limit is reached first
  // ends the watch.
  for (std::uint32_t reads = 0; reads < kSyncWatchReads && b.tick_count - start < kSyncWatchTicks; ++reads) {
    if ((rt.kernel.port_in(kMonoStatusPort) & 0x80) != first) return true;
  }
  return false;
}

// A missing shape, one whose lines lie outside the character cell, or the colour shape on a monochrome
// screen becomes the adapter's normal shape.
void fix_cursor_shape(Runtime& rt) {
  std::uint16_t shape = rt.machine.bda().cursor_shape;
  int start = shape >> 8, end = shape & 0xFF;
  bool mono = !rt.screen.colour;
  // On a colour screen 0607h passes, while on a monochrome one it is replaced by 0B0Ch. A shape
  // such as 2000h fails because its start line, 32, is beyond 14.
  if (shape != 0 && start < 15 && end < 15 && !(mono && shape == 0x0607)) return;
  vpc::Registers r{};
  r.ax = 0x0100;
  r.cx = mono ? 0x0B0C : 0x0607;
  CALL_VIDEO_BIOS(rt, r);
}

}  // namespace

void READ_VIDEO_STATE(Runtime& rt) {
  const vpc::BiosDataArea& b = rt.machine.bda();
  ScreenState& s = rt.screen;
  s.video_mode = b.video_mode;
  s.active_page = static_cast<std::uint8_t>(b.active_page & 7);
  s.base_segment = s.video_mode == 7 ? vpc::kMonoVideoSegment : vpc::kColourVideoSegment;
  std::uint16_t page_offset = b.page_offset;
  // The page's byte offset becomes paragraphs: a page at 1000h in colour memory has segment B800h
  // + 100h = B900h.
  s.segment = static_cast<std::uint16_t>(s.base_segment + page_offset / 16);
  std::uint16_t position = b.cursor_position[s.active_page];
  s.cursor_column = static_cast<std::uint8_t>(position);
  s.cursor_row = static_cast<std::uint8_t>(position >> 8);
  s.cursor_shape = b.cursor_shape;
  // Only 9 to 70 rows are believed; a stored byte outside 8 to 69, such as 0, gives 25.
  s.rows = b.rows_minus_one >= 8 && b.rows_minus_one <= 69 ? b.rows_minus_one + 1 : 25;
  s.columns = b.columns.get() ? b.columns.get() : 80;
  s.cells = s.rows * s.columns;
  s.bytes = s.cells * 2;
  s.row_bytes = s.columns * 2;
  // A page near the end of screen memory is cut short: at offset 7800h there are 800h bytes left,
  // so page_cells is 1024 instead of 2000.
  std::uint32_t room = page_offset < kScreenMemoryBytes ? kScreenMemoryBytes - page_offset : 0;
  s.page_cells = static_cast<int>(std::min<std::uint32_t>(static_cast<std::uint32_t>(s.cells), room / 2));
  // The status port lies 6 above the CRT controller's base: 3D4h gives 3DAh, 3B4h gives 3BAh.
  s.crt_status_port = static_cast<std::uint16_t>(b.crtc_base + 6);
}

std::uint8_t GET_DISPLAY_COMBINATION(Runtime& rt) {
  vpc::Registers r{};
  r.ax = 0x1A00;
  CALL_VIDEO_BIOS(rt, r);
  // AL returns as 1Ah only when the BIOS knows the function; BL then holds the active display's
  // code.
  return (r.ax & 0xFF) == 0x1A ? static_cast<std::uint8_t>(r.bx) : 0;
}

void DETECT_VIDEO_ADAPTER(Runtime& rt) {
  ScreenState& s = rt.screen;
  std::uint8_t mode = rt.machine.bda().video_mode;
  vpc::Registers r{};
  r.ax = 0x1200;
  r.bx = 0x0010;
  CALL_VIDEO_BIOS(rt, r);
  // BL goes in as 10h and comes back unchanged from a BIOS without this call.
  bool ega_bios = (r.bx & 0xFF) != 0x10;
  std::uint8_t machine_byte = *rt.machine.at(vpc::kBiosSegment, 0xFFFE);
  if (ega_bios || machine_byte == 0xFA) {
    const std::uint8_t code = GET_DISPLAY_COMBINATION(rt);
    if (code == 0 || code == 4 || (mode == 7 && (code == 5 || code == 6)))
      s.adapter_type = kEga;
    else if (code == 1)
      s.adapter_type = kMda;
    else if (code >= 9)
      s.adapter_type = kMcga;
    else
      s.adapter_type = kVga;
  } else if (mode == 7) {
    s.adapter_type = vertical_sync_changes(rt) ? kHercules : kMda;
  } else {
    bool first_models = machine_byte == 0xFF || machine_byte == 0xFE || machine_byte == 0xFB;
    bool compaq = std::memcmp(rt.machine.at(vpc::kBiosSegment, 0xFFEA), "CO", 2) == 0;
    // The snow type needs one of the three machine bytes and no "CO" at FFEAh.
    s.adapter_type = first_models && !compaq ? kCgaSnow : kCga;
  }
  s.snow = s.adapter_type == kCgaSnow;
  // Must be set before fix_cursor_shape, which reads it to choose the normal shape.
  s.colour = mode != 7;
  fix_cursor_shape(rt);
}

const ScreenAccess& screen_access_for(std::uint8_t adapter_type) {
  return adapter_type == kCgaSnow ? kRetraceAccess : kPlainAccess;
}

void INITIALISE_VIDEO(Runtime& rt) {
  // Detection comes first: it may change the cursor shape that READ_VIDEO_STATE then copies, and
  // it sets the adapter type that selects the accesses.
  DETECT_VIDEO_ADAPTER(rt);
  READ_VIDEO_STATE(rt);
  rt.screen.access = &screen_access_for(rt.screen.adapter_type);
  rt.links.video_middle_step(rt);
  rt.links.screen_save_setup(rt);
}

void REDETECT_VIDEO(Runtime& rt, Routine routine) {
  // Stored before the initialisation runs, so that its middle step can already call the new
  // routine.
  rt.screen.redetect_routine = routine;
  if (rt.links.video_initialisation) rt.links.video_initialisation(rt);
}

void run_redetect_routine(Runtime& rt) {
  if (rt.screen.redetect_routine) rt.screen.redetect_routine(rt);
}

void CALL_VIDEO_BIOS(Runtime& rt, vpc::Registers& registers) { registers = rt.kernel.raise(0x10, registers); }

ScreenMemory screen_memory(Runtime& rt) {
  // Built afresh from the current state; a copy kept across READ_VIDEO_STATE could still point at
  // the former page.
  return ScreenMemory{rt.machine.at(rt.screen.segment), &rt.kernel, rt.screen.crt_status_port};
}

}  // namespace mrv::rt
