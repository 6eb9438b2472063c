/*
 * Looks up, claims and signals the slots that the host and the programs share. State, flags and
 * process id are read and written as atomic words, and a move to a new state also wakes the
 * waiters on its futex. The searches differ in strictness: one takes a PSP's present holder, one
 * also matches the process id, one also wants the program able to respond.
 */
#include "platform/dos/vpc/process_table.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace mrv::vpc {

SlotState slot_state(ProcessSlot& slot) {
  return static_cast<SlotState>(atomic_word(slot.state).load(std::memory_order_acquire));
}

void set_slot_state(ProcessSlot& slot, SlotState state) {
  // Release here pairs with the acquire in slot_state: whoever sees the new state also sees what
  // was written to the slot before it.
  atomic_word(slot.state).store(static_cast<std::uint32_t>(state), std::memory_order_release);
  futex_wake_all(slot.state);
}

// Compares and stores in one step, so a late kStarting to kRunning cannot bring back a slot
// already at kEnded.
bool advance_slot_state(ProcessSlot& slot, SlotState from, SlotState to) {
  auto expected = static_cast<std::uint32_t>(from);
  if (!atomic_word(slot.state)
           .compare_exchange_strong(expected, static_cast<std::uint32_t>(to), std::memory_order_acq_rel)) {
    return false;
  }
  futex_wake_all(slot.state);
  return true;
}

ProcessSlot* find_slot(Machine& machine, std::uint16_t psp) {
  for (ProcessSlot& s : machine.control().slots) {
    const SlotState st = slot_state(s);
    // An ended, dead or departed program's memory is free and its PSP may be a newer program's already.
    const bool gone = st == SlotState::kEnded || (atomic_word(s.flags).load() & (kSlotGone | kSlotLeft));
    if (st != SlotState::kFree && !gone && s.psp == psp) return &s;
  }
  return nullptr;
}

// Ended and gone slots count here too; the process id tells apart two slots naming the same PSP.
ProcessSlot* find_process_slot(Machine& machine, std::uint16_t psp, std::uint32_t pid) {
  for (ProcessSlot& s : machine.control().slots) {
    if (slot_state(s) != SlotState::kFree && s.psp == psp && atomic_word(s.pid).load() == pid) return &s;
  }
  return nullptr;
}

ProcessSlot* find_live_slot(Machine& machine, std::uint16_t psp) {
  ProcessSlot* s = find_slot(machine, psp);
  if (!s) return nullptr;
  SlotState st = slot_state(*s);
  if (st != SlotState::kRunning && st != SlotState::kResident) return nullptr;
  // The state can lag behind a program that was killed, so the process itself is checked as well.
  if ((atomic_word(s->flags).load() & kSlotHeld) || !task_alive(atomic_word(s->pid).load())) return nullptr;
  return s;
}

ProcessSlot* claim_slot(Machine& machine) {
  for (ProcessSlot& s : machine.control().slots) {
    // Testing and taking are separate steps; without the kernel lock two callers could get the
    // same slot.
    if (slot_state(s) == SlotState::kFree) {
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

bool signal_program(ProcessSlot& slot, int signal) {
  std::uint32_t pid = atomic_word(slot.pid).load();
  if (pid == 0) return false;
  // The order matters: the pidfd pins whatever process has the id, and only then is the slot read
  // again to confirm that it is still this program.
  int fd = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
  if (fd < 0) return false;
  SlotState st = slot_state(slot);
  bool same = atomic_word(slot.pid).load() == pid && (st == SlotState::kRunning || st == SlotState::kResident) &&
              !(atomic_word(slot.flags).load() & kSlotGone);
  bool sent = same && syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0) == 0;
  close(fd);
  return sent;
}

std::uint16_t resume_held_by(Machine& machine, std::uint16_t holder) {
  std::uint16_t resumed = 0;
  for (ProcessSlot& s : machine.control().slots) {
    if (slot_state(s) == SlotState::kFree || !(atomic_word(s.flags).load() & kSlotHeld) || s.held_by != holder)
      continue;
    // The mark goes before the signal, so the program does not wake to find itself still held. It
    // stays cleared even if the signal fails.
    s.held_by = 0;
    atomic_word(s.flags).fetch_and(static_cast<std::uint16_t>(~kSlotHeld));
    if (signal_program(s, SIGCONT)) resumed = s.psp;
  }
  return resumed;
}

}  // namespace mrv::vpc
