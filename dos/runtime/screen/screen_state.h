// The text screen as the library sees it (ScreenState): the output position and current attribute that every
// writing routine uses, the page in screen memory and its size from the BIOS data area, the adapter and the
// screen accesses chosen for it, and the video initialisation that REDETECT_VIDEO runs again.
#pragma once

#include <cstdint>

#include "dos/runtime/screen/screen_access.h"
#include "dos/runtime/startup/startup_table.h"
#include "platform/dos/vpc/machine_layout.h"

namespace mrv::rt {

enum VideoAdapterType : std::uint8_t { kMda = 0, kHercules = 1, kCgaSnow = 2, kCga = 3, kEga = 4, kVga = 5, kMcga = 6 };

// Nested saves of the cursor: only the outermost push reads, only the matching pop sets back.
struct CursorNesting {
  int depth = -1;
  std::uint16_t shape = 0;
  std::uint16_t position = 0;  // row high byte, column low byte, as the BIOS keeps it
  std::uint8_t crtc_high = 0;  // CRT controller registers 0Eh and 0Fh (the hardware cursor only)
  std::uint8_t crtc_low = 0;
};

struct ScreenState {
  int column = 0;
  int row = 0;
  std::uint8_t attribute = 0x07;
  std::uint16_t segment = vpc::kColourVideoSegment;  // the active page
  std::uint16_t base_segment = vpc::kColourVideoSegment;
  std::uint8_t video_mode = 3;
  std::uint8_t active_page = 0;
  std::uint8_t cursor_column = 0;  // the BIOS cursor of the active page
  std::uint8_t cursor_row = 0;
  std::uint16_t cursor_shape = 0x0607;
  int rows = 25;
  int columns = 80;
  int cells = 2000;
  int bytes = 4000;
  int row_bytes = 160;
  int page_cells = 2000;  // cells of the page that lie inside screen memory
  std::uint16_t crt_status_port = 0x3DA;
  std::uint8_t adapter_type = kVga;
  bool snow = false;
  bool colour = true;
  const ScreenAccess* access = &kPlainAccess;
  Routine redetect_routine = nullptr;  // the routine handed to REDETECT_VIDEO
  CursorNesting cursor;
  CursorNesting hardware_cursor;
  bool underline_moved = false;        // SET_UNDERLINE_FOR_WP acted
  std::uint8_t underline_restore = 5;  // what RESTORE_UNDERLINE_FOR_WP writes back
  std::uint16_t ega_save_copy = 0;     // the block of the EGA save-pointer table's copy, 0 when none
};

class Runtime;

void READ_VIDEO_STATE(Runtime& rt);
// The adapter type and its flags, from the video BIOS's answers and the machine's identification bytes (a
// Hercules by its vertical sync, watched for three clock ticks); then the cursor shape made the adapter's
// normal one when it is missing or cannot be right.
void DETECT_VIDEO_ADAPTER(Runtime& rt);
// The active display's code from the video BIOS's display combination (10h, 1A00h); 0 when it has none.
std::uint8_t GET_DISPLAY_COMBINATION(Runtime& rt);
// Adapter detection, READ_VIDEO_STATE, the choice of screen accesses, the middle step, the adapter's
// screen-save set-up.
void INITIALISE_VIDEO(Runtime& rt);
void REDETECT_VIDEO(Runtime& rt, Routine routine);
// What start-up links the middle step to: the routine handed to REDETECT_VIDEO.
void run_redetect_routine(Runtime& rt);
// Interrupt 10h with the given registers; they hold its results afterwards.
void CALL_VIDEO_BIOS(Runtime& rt, vpc::Registers& registers);

// The screen accesses for an adapter: waiting for the retrace only on the CGA with snow.
const ScreenAccess& screen_access_for(std::uint8_t adapter_type);
// The active page as the primitives reach it.
ScreenMemory screen_memory(Runtime& rt);

}  // namespace mrv::rt
