/*
 * Holds the library's start-up bindings as data and walks them in two ways. Links are copied into
 * the function pointers of rt.links and may be bound again without harm, while one-shots are used
 * up as they run. The table sits in the Runtime, so a used entry stays used for that program. The
 * going-resident entry is kept apart because go_resident triggers it, not start-up.
 */
#include "dos/runtime/startup/startup_table.h"

#include "dos/runtime/services/delay_sound.h"
#include "dos/runtime/memory/dos_memory.h"
#include "dos/runtime/screen/ega_palette_area.h"
#include "dos/runtime/base/runtime.h"
#include "dos/runtime/screen/screen_state.h"
#include "dos/runtime/services/vectors.h"
#include "dos/runtime/memory/xms.h"

namespace mrv::rt {
namespace {

// Stores the routine's address without calling it, so the video initialisation does not run at
// this point.
void capture_video_initialisation(Runtime& rt) { rt.links.video_initialisation = INITIALISE_VIDEO; }

void run_entry(Runtime& rt, OneShot& entry) {
  Routine routine = entry.routine;
  // Cleared before the call, so a routine that walks the table again cannot start itself a second
  // time.
  entry.routine = nullptr;
  if (routine) routine(rt);
}

}  // namespace

void do_nothing(Runtime&) {}

StartupTable library_startup_table() {
  // A null routine means different things in the two lists: a link keeps the call site's default,
  // a one-shot does nothing.
  return StartupTable{
      {{
          {"adapter screen-save set-up after the snow patch", &Links::screen_save_setup, SET_UP_ADAPTER_SCREEN_SAVE},
          {"middle step of the video initialisation", &Links::video_middle_step, run_redetect_routine},
          {"video initialisation captured for REDETECT_VIDEO", &Links::video_initialisation, nullptr},
          {"exit: the EGA save pointer", &Links::exit_ega_save_pointer, RESTORE_EGA_SAVE_POINTER},
          {"going resident: the adapter's screen-save code", &Links::move_adapter_code, do_nothing},
          {"going resident: the allocated paragraphs", &Links::move_allocated_paragraphs, prepare_allocated_move},
          {"going resident: keep the allocated paragraphs", &Links::keep_allocated_paragraphs,
           keep_allocated_paragraphs},
          {"before the pop-up callback", &Links::before_popup, do_nothing},
          {"after the pop-up callback", &Links::after_popup, do_nothing},
      }},
      {{
          {"register the extended-memory medium for screen saves", nullptr},
          {"DETECT_XMS", [](Runtime& rt) { DETECT_XMS(rt); }},
          {"register the expanded-memory version hook of the screen save", nullptr},
          {"capture the video initialisation for REDETECT_VIDEO", capture_video_initialisation},
          {"initialise ALLOCATE_PARAGRAPHS", init_allocate_paragraphs},
          {"write the PSP stubs and point the saved break vectors at them", write_psp_stubs},
          {"check the video BIOS interrupt for a known EGA driver", nullptr},
      }},
      {"CALIBRATE_DELAY", CALIBRATE_DELAY},
  };
}

void run_links(Runtime& rt) {
  for (const Link& link : rt.startup.links) {
    // The entry for video_initialisation is null, so that pointer stays null here until the
    // capture one-shot fills it.
    if (link.routine) rt.links.*link.call_site = link.routine;
  }
}

void run_one_shots(Runtime& rt) {
  // Taken by reference, since run_entry must clear the entry in the table itself and not in a
  // copy.
  for (OneShot& entry : rt.startup.one_shots) run_entry(rt, entry);
}

// go_resident calls this before it takes the interrupt lock, so the routine runs with the lock
// free.
void run_going_resident_one_shot(Runtime& rt) { run_entry(rt, rt.startup.going_resident); }

}  // namespace mrv::rt
