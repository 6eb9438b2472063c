// A foreground test program of the run-time library: a running clock, and a hot key (Ctrl+Shift+D) with no
// callback that it picks up from the pending hot-key word. Esc ends it.
#include <chrono>
#include <cstdio>
#include <thread>

#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/keys/hot_keys.h"
#include "dos/runtime/services/interrupt_calls.h"
#include "dos/runtime/keys/keyboard.h"
#include "dos/runtime/text/number_conversions.h"
#include "dos/runtime/screen/screen_blocks.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/runtime/startup/startup.h"

namespace {

using namespace mrv::rt;

// Moves the library's current position and writes in its current attribute, so callers set the
// colour first.
void write_at(Runtime& rt, int column, int row, const char* text) {
  rt.screen.column = column;
  rt.screen.row = row;
  WRITE_TEXT(rt, text);
}

int run(Runtime& rt) {
  REDETECT_VIDEO(rt, nullptr);
  HIDE_CURSOR(rt);
  rt.screen.attribute = 0x07;
  CLEAR_SCREEN(rt);
  write_at(rt, 2, 1, "RTCLOCK: the time below runs; Ctrl+Shift+D is caught, Esc ends");
  rt.screen.column = 33;
  rt.screen.row = 9;
  rt.screen.attribute = 0x0A;
  // The box covers columns 33 to 44, leaving one blank on either side of the eight-character time
  // at column 35.
  DRAW_SCREEN_BOX(rt, 12, 3, 0x0100, nullptr);
  const std::uint16_t keys[] = {hot_key(0x20, 6), 0};
  // With no callback, a press waits in the pending word until the loop below takes it; the 0 ends
  // the key list.
  INSTALL_HOT_KEYS(rt, keys, nullptr, 0, 0);
  // No time of day gives -1, so the first pass draws the clock at once.
  int shown = -1;
  for (;;) {
    mrv::vpc::ClockTime t = rt.kernel.get_time();
    // Seconds since midnight: 01:02:03 gives 3723.
    int now = (t.hour * 60 + t.minute) * 60 + t.second;
    if (now != shown) {
      char text[16];
      std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
      rt.screen.attribute = 0x0E;
      write_at(rt, 35, 10, text);
      shown = now;
    }
    if (std::uint16_t key = take_pending_hot_key(rt)) {
      char text[24] = "pending ";
      *FORMAT_WORD_HEX(key, text + 8) = 0;
      rt.screen.attribute = 0x07;
      write_at(rt, 2, 20, text);
    }
    // Peeking first keeps READ_KEY from holding up the clock; keys other than Esc are read and
    // dropped.
    if (PEEK_KEY(rt) != 0 && (READ_KEY(rt) & 0xFF) == 0x1B) break;
    mrv::vpc::Registers idle{};
    // Interrupt 28h is the DOS idle call, which lets resident programs work while this one waits.
    RAISE_INTERRUPT(rt, 0x28, idle);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  rt.screen.attribute = 0x07;
  CLEAR_SCREEN(rt);
  SET_CURSOR_SHAPE(rt, 0x0607);
  MOVE_CURSOR(rt, 0, 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return run_library_program(argc, argv, ProgramImage{0, 0x800, run}); }
