// The library's thin XMS services, for the swap-out and the screen save: finding the driver through the
// multiplex interrupt (DOS 3 or later and a multiplex vector that is not null), the free memory, allocating
// and freeing blocks in KB, and moves through the driver's entry point. Each call leaves the driver's error
// code in LastXmsError (0 on success); once no driver was found it holds 0xE4 and the calls do nothing.
#pragma once

#include <cstdint>

#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

inline constexpr std::uint8_t kNoXmsDriver = 0xE4;

// Non-zero when a driver answers.
std::uint16_t DETECT_XMS(Runtime& rt);
std::uint16_t GET_XMS_FREE(Runtime& rt);  // KB of the largest free block
std::uint16_t ALLOCATE_XMS(Runtime& rt, std::uint16_t kb);  // the handle, 0 on failure
void FREE_XMS(Runtime& rt, std::uint16_t handle);
// Function 0Bh with the 16-byte move record at `record`; 1 on success.
std::uint16_t MOVE_XMS(Runtime& rt, FarPtr record);

}  // namespace mrv::rt
