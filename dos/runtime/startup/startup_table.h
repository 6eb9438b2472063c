// The start-up table: what start-up binds and runs once, fixed when the library is built. The links turn the
// library's call sites (function pointers of Links) into calls of their routines; the one-shot initialisers
// run in order, each replaced by a do-nothing entry before it runs, so none runs twice. A real-mode build
// also lists the call sites of the snow-sensitive screen primitives, which it patches and moves; here those
// primitives are function pointers chosen once (screen_access.h), so there is no such list and no code moves.
#pragma once

#include <array>

namespace mrv::rt {

class Runtime;
using Routine = void (*)(Runtime&);

void do_nothing(Runtime& rt);

// The library's call sites. Until start-up links them they do nothing.
struct Links {
  Routine screen_save_setup = do_nothing;      // the video initialisation, after the choice of screen accesses
  Routine video_middle_step = do_nothing;      // the video initialisation's middle step
  Routine video_initialisation = nullptr;      // captured for REDETECT_VIDEO instead of running at start-up
  Routine exit_ega_save_pointer = do_nothing;  // the exit routine's second step
  Routine move_adapter_code = do_nothing;      // going resident
  Routine move_allocated_paragraphs = do_nothing;
  Routine keep_allocated_paragraphs = do_nothing;
  Routine before_popup = do_nothing;  // around the pop-up callback
  Routine after_popup = do_nothing;
};

struct Link {
  const char* name;
  Routine Links::*call_site;
  Routine routine;
};

struct OneShot {
  const char* name;
  Routine routine;  // nullptr: the do-nothing entry
};

struct StartupTable {
  std::array<Link, 9> links;
  std::array<OneShot, 7> one_shots;
  OneShot going_resident;
};

// The table of this build. Entries whose routines this build lacks (the swap-out media, the adapter's screen
// save, the delay calibration) are do-nothing entries.
StartupTable library_startup_table();

void run_links(Runtime& rt);
void run_one_shots(Runtime& rt);
void run_going_resident_one_shot(Runtime& rt);

}  // namespace mrv::rt
