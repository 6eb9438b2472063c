// The session's process table: a slot per DOS program (a Linux process), found by its PSP segment. Slot states
// move kStarting -> kRunning -> kEnded (collected by the parent) or kResident; a resident's slot is freed once
// it has died and its parent has collected it. Changes of state wake whoever waits on the slot. The host and the
// program both move a slot on, so a step that may come late (the host's kRunning after the program started) only moves
// it from the state it expects.
#pragma once

#include <cstdint>

#include "platform/dos/vpc/machine.h"

namespace mrv::vpc {

SlotState slot_state(ProcessSlot& slot);
void set_slot_state(ProcessSlot& slot, SlotState state);
// Moves the slot from `from` to `to`; false (and no change) when it holds another state.
bool advance_slot_state(ProcessSlot& slot, SlotState from, SlotState to);
// The slot of the program that holds the PSP (starting, running or resident, not gone); nullptr when none.
// A slot that waits for its parent after its program ended or died keeps the PSP it had, which a later
// program may hold by then.
ProcessSlot* find_slot(Machine& machine, std::uint16_t psp);
// The slot of the process with that id, started at that PSP: a program finding its own at its start.
ProcessSlot* find_process_slot(Machine& machine, std::uint16_t psp, std::uint32_t pid);
// A slot whose program can answer interrupts now: running or resident, alive, not held.
ProcessSlot* find_live_slot(Machine& machine, std::uint16_t psp);
// A free slot, cleared and marked kStarting; nullptr when all are taken. The caller holds the kernel lock.
ProcessSlot* claim_slot(Machine& machine);
std::uint16_t slot_index(const Machine& machine, const ProcessSlot& slot);
// Sends a signal to the slot's program through a pidfd, while the slot still says the program runs: the host
// moves a slot on before it reaps the program, so the id cannot name a successor meanwhile. False when the
// slot's program is gone.
bool signal_program(ProcessSlot& slot, int signal);
// Resumes the programs that the pop-up of `holder` holds and clears their marks (the holder died, or the
// session ends); the PSP of the one resumed, 0 when none was held.
std::uint16_t resume_held_by(Machine& machine, std::uint16_t holder);

}  // namespace mrv::vpc
