// Timers: SetTimer and KillTimer on the host's clock. A timer that is due makes one WM_TIMER when the queue
// has nothing else; its next time is one interval after the time it was due, and ticks that were missed while
// the program was busy are dropped rather than queued. With a timer procedure, DispatchMessage calls it
// instead of the window procedure (the procedure's address is in lParam).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/win/core/procs.h"
#include "platform/win/core/types.h"

namespace mrv::win {

// The id (a new one for hwnd 0); 0 on failure, also when all 32 timers of the system are taken.
UINT SetTimer(HWND hwnd, UINT id, UINT elapse_ms, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT id);

struct Timer {
  HWND hwnd;
  UINT id = 0;
  UINT elapse = 0;
  DWORD due = 0;
  TIMERPROC proc;
  std::uint64_t order = 0;  // among timers due at once, the older first
};

struct TimerTable {
  std::vector<Timer> timers;
  std::uint64_t next_order = 0;
  UINT next_free_id = 1;  // for timers without a window
};

// Helpers for the layer's own code.
std::optional<DWORD> next_timer_due();
// Makes the WM_TIMER of the first due timer within the filter; remove moves that timer to its next time.
bool take_timer_message(MSG* msg, HWND filter, bool remove);
void kill_window_timers(HWND hwnd);
std::vector<Timer> window_timers(HWND hwnd);

}  // namespace mrv::win
