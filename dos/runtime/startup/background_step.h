// The background step of a resident program: a routine of its own called at a fixed number of clock ticks
// from the timer interrupt (1Ch), only when DOS may be called (the foreground program is not inside a DOS
// service) and no pop-up of the program is active. A due step waits for such a moment at the next tick; a
// step due while the previous one still runs is skipped, never run inside it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

struct BackgroundStep {
  std::uint32_t period = 18;  // clock ticks
  std::function<void(Runtime&)> routine;
  std::uint32_t next_due = 0;
  bool started = false;
  bool runs_during_popups = false;  // the routine looks after its own pop-ups (a notifier while its client runs)
  std::atomic<bool> running{false};
};

enum class StepOutcome { kNotDue, kRan, kSkippedWhileRunning, kWaitingForDos, kWaitingForPopUp };

// One clock tick at the given tick count.
StepOutcome BACKGROUND_STEP_TICK(Runtime& rt, BackgroundStep& step, std::uint32_t ticks, bool foreground_in_dos);
// Whether a running program of the session other than this one is inside a DOS service.
bool foreground_inside_dos(Runtime& rt);
// Hooks 1Ch (the save slot, a far pointer, and the hook record lie at the given data-group offsets).
void INSTALL_BACKGROUND_STEP(Runtime& rt, BackgroundStep& step, std::uint16_t save_slot, std::uint16_t record);

}  // namespace mrv::rt
