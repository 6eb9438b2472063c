// The kernel lock: one process at a time changes the memory chain, the process table, the hook records and
// the drive map. A program may be killed at any moment, also holding it; the next process to take the lock
// then first undoes the chain change cut short, frees the blocks and the slot of a program image left half
// built, and unlinks the hooks of programs that are gone, so that nothing half updated is trusted.
#pragma once

#include <chrono>

#include "platform/dos/vpc/machine.h"

namespace mrv::vpc {

class KernelLock {
 public:
  explicit KernelLock(Machine& machine);
  KernelLock(Machine& machine, std::chrono::milliseconds patience);
  bool owns() const { return lock_.owns(); }
  bool owner_died() const { return lock_.owner_died(); }

 private:
  SharedLock lock_;
};

// The checks and repairs, for a lock whose last owner died. Kernel lock held.
void repair_kernel_data(Machine& machine);

}  // namespace mrv::vpc
