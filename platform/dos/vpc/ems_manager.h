// The expanded-memory manager (EMS 4.0, int 67h) of the virtual PC, as far as programs of the system use it:
// status (40h), the page frame (41h, at D000h), free and total pages (42h), allocating (43h) and freeing
// (45h) handles of 16 KB pages, mapping a logical page of a handle into one of the four physical pages (44h),
// the version (46h), and saving and restoring the page map of a handle (47h, 48h). AH answers the status:
// 0 on success. Programs find the manager by opening the device "EMMXXXX0".
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos/vpc/machine.h"

namespace mrv::vpc {

enum EmsStatus : std::uint8_t {
  kEmsOk = 0x00,
  kEmsBadHandle = 0x83,
  kEmsBadFunction = 0x84,
  kEmsNoHandles = 0x85,
  kEmsMapSaved = 0x86,     // freeing a handle whose page map is saved
  kEmsTooFewPages = 0x88,
  kEmsBadLogicalPage = 0x8A,
  kEmsBadPhysicalPage = 0x8B,
  kEmsMapAlreadySaved = 0x8D,
  kEmsNoSavedMap = 0x8E,
};

inline constexpr std::string_view kEmsDeviceName = "EMMXXXX0";

// Every page unmapped, every handle free.
void reset_ems(Machine& machine);
// Int 67h. Takes the kernel lock.
void ems_manager(Machine& machine, Registers& registers);

}  // namespace mrv::vpc
