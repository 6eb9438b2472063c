/*
 * Takes the kernel lock and mends the shared data when its last owner died holding it. Both
 * constructors hand repair_kernel_data to SharedLock, so the repair runs with the lock held. It
 * goes from the memory chain to the slots and then the hooks, each step relying on the one before.
 */
#include "platform/dos/vpc/kernel_lock.h"

#include "platform/dos/vpc/interrupts.h"
#include "platform/dos/vpc/memory_chain.h"
#include "platform/dos/vpc/process_table.h"

namespace mrv::vpc {

KernelLock::KernelLock(Machine& machine)
    : lock_(machine.control().kernel_lock, [&machine] { repair_kernel_data(machine); }) {}

KernelLock::KernelLock(Machine& machine, std::chrono::milliseconds patience)
    : lock_(machine.control().kernel_lock, patience, [&machine] { repair_kernel_data(machine); }) {}

void repair_kernel_data(Machine& machine) {
  // The chain must be whole first, since the walks and frees below follow it.
  bool undone = undo_unfinished_chain_change(machine);
  ChainResult chain = walk_chain(machine, [](const ChainBlock&) {});
  // The image builder owns blocks as the kernel only until the program's slot names them.
  std::vector<std::uint16_t> half_built;
  walk_chain(machine, [&](const ChainBlock& b) {
    if (b.owner == kOwnerKernel) half_built.push_back(static_cast<std::uint16_t>(b.mcb + 1));
  });
  // Freeing changes the chain, so the blocks are collected first and freed after the walk.
  for (std::uint16_t segment : half_built) free_block(machine, segment);
  int slots = 0;
  for (ProcessSlot& s : machine.control().slots) {
    // A slot that the host would never start: its image was not finished.
    if (slot_state(s) == SlotState::kStarting && s.pid == 0 && s.host_path[0] == 0) {
      if (s.psp != 0) free_blocks_of(machine, s.psp);
      set_slot_state(s, SlotState::kFree);
      ++slots;
    }
  }
  std::vector<std::uint16_t> gone;
  // Slots are freed before this, so hooks of an unfinished program count as gone too.
  for (const HookRecord& r : machine.control().hooks) {
    if (r.in_use && !find_slot(machine, r.owner_psp)) gone.push_back(r.owner_psp);
  }
  for (std::uint16_t psp : gone) unhook_program(machine, psp);
  log_event(machine, "kernel lock: its owner died holding it; " + std::string(undone ? "a chain change undone, " : "") +
                         std::to_string(half_built.size()) + " half-built blocks and " + std::to_string(slots) +
                         " unfinished slots freed, " + std::to_string(gone.size()) + " gone programs unhooked" +
                         (chain.ok() ? "" : "; the memory chain stays broken"));
}

}  // namespace mrv::vpc
