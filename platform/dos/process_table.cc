/*
 * Keeps the life cycle of program slots in shared memory, with the state word as the point of
 * coordination. Readers load it with acquire order and writers publish it with release order, then
 * wake futex waiters. Lookups skip free slots, and the live lookup further demands a running or
 * resident state, no hold flag and an existing process.
 */
#include "platform/dos/process_table.h"

namespace mrv::vpc {

SlotState slot_state(ProcessSlot& slot) {
  return static_cast<SlotState>(atomic_word(slot.state).load(std::memory_order_acquire));
}

void set_slot_state(ProcessSlot& slot, SlotState state) {
  atomic_word(slot.state).store(static_cast<std::uint32_t>(state), std::memory_order_release);
  futex_wake_all(slot.state);
}

// Moves the state only if it is still `from`; when several callers try the same step, one succeeds
// and the others get false without waking anybody.
bool advance_slot_state(ProcessSlot& slot, SlotState from, SlotState to) {
  auto expected = static_cast<std::uint32_t>(from);
  if (!atomic_word(slot.state).compare_exchange_strong(expected, static_cast<std::uint32_t>(to),
                                                      std::memory_order_acq_rel)) {
    return false;
  }
  futex_wake_all(slot.state);
  return true;
}

ProcessSlot* find_slot(Machine& machine, std::uint16_t psp) {
  for (ProcessSlot& s : machine.control().slots) {
    if (slot_state(s) != SlotState::kFree && s.psp == psp) return &s;
  }
  return nullptr;
}

ProcessSlot* find_live_slot(Machine& machine, std::uint16_t psp) {
  ProcessSlot* s = find_slot(machine, psp);
  if (!s) return nullptr;
  SlotState st = slot_state(*s);
  if (st != SlotState::kRunning && st != SlotState::kResident) return nullptr;
  if ((atomic_word(s->flags).load() & kSlotHeld) || !task_alive(atomic_word(s->pid).load())) return nullptr;
  return s;
}

ProcessSlot* claim_slot(Machine& machine) {
  for (ProcessSlot& s : machine.control().slots) {
    if (slot_state(s) == SlotState::kFree) {
      // Clears what the previous user left, such as pid and flags, before the slot is marked
      // kStarting.
      s = ProcessSlot{};
      atomic_word(s.state).store(static_cast<std::uint32_t>(SlotState::kStarting));
      return &s;
    }
  }
  return nullptr;
}

std::uint16_t slot_index(const Machine& machine, const ProcessSlot& slot) {
  return static_cast<std::uint16_t>(&slot - machine.control().slots);
}

}  // namespace mrv::vpc
