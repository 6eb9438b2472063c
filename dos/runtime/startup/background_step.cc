/*
 * Each hooked clock tick is judged in one function, which either runs the step's routine or says
 * why it held back; the handler ignores that answer and then chains to the saved vector. The
 * schedule and the running flag live in the caller's BackgroundStep. The handler captures it and
 * the Runtime by reference, so both must outlive the hook.
 */
#include "dos/runtime/startup/background_step.h"

#include "dos/runtime/services/vectors.h"
#include "platform/dos/vpc/interrupts.h"
#include "platform/dos/vpc/process_table.h"

namespace mrv::rt {

namespace {
constexpr std::uint8_t kUserTimerTick = 0x1C;

// The signed difference keeps the order right across the 32-bit wrap: tick 0xFFFFFFFF against due
// 2 gives -3, not reached. It holds while the two lie less than 2^31 ticks apart.
bool reached(std::uint32_t ticks, std::uint32_t due) { return static_cast<std::int32_t>(ticks - due) >= 0; }
}  // namespace

StepOutcome BACKGROUND_STEP_TICK(Runtime& rt, BackgroundStep& step, std::uint32_t ticks, bool foreground_in_dos) {
  if (!step.started) {
    step.started = true;
    step.next_due = ticks + step.period;
    return StepOutcome::kNotDue;
  }
  if (!reached(ticks, step.next_due)) return StepOutcome::kNotDue;
  if (step.running.load()) {
    // A skipped step loses its turn for a whole period, unlike the two waits below, which leave
    // next_due alone so the next tick tries again.
    step.next_due = ticks + step.period;
    return StepOutcome::kSkippedWhileRunning;
  }
  const std::uint8_t state = rt.header().state;
  if (!step.runs_during_popups && state != kStateRunning && (state & kStatePopUp)) return StepOutcome::kWaitingForPopUp;
  if (foreground_in_dos) return StepOutcome::kWaitingForDos;
  step.running = true;
  // Set before the routine runs, so the period counts from the start of a run, not from its end.
  step.next_due = ticks + step.period;
  if (step.routine) step.routine(rt);
  step.running = false;
  return StepOutcome::kRan;
}

bool foreground_inside_dos(Runtime& rt) {
  for (vpc::ProcessSlot& s : rt.machine.control().slots) {
    if (s.psp == rt.control.psp || vpc::slot_state(s) != vpc::SlotState::kRunning) continue;
    if (vpc::atomic_word(s.in_dos).load() != 0) return true;
  }
  return false;
}

void INSTALL_BACKGROUND_STEP(Runtime& rt, BackgroundStep& step, std::uint16_t save_slot, std::uint16_t record) {
  FarPtr handler = rt.kernel.add_interrupt_handler([&rt, &step, save_slot](vpc::InterruptFrame& f) {
    BACKGROUND_STEP_TICK(rt, step, rt.machine.bda().tick_count, foreground_inside_dos(rt));
    f.chain_to(rt.data<FarPtr>(save_slot));
  });
  rt.data<FarPtr>(save_slot) = FarPtr{0xFFFF, 0xFFFF};
  HOOK_INTERRUPT(rt, kUserTimerTick, handler, save_slot, record);
}

}  // namespace mrv::rt
